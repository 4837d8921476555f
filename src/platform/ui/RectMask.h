#pragma once
// Clips a node's descendants to the node's rectangle: what lies outside it is not drawn and takes no
// press (the viewport of a scroll view or pager). Drawing and hit tests use the same rectangle, the
// node's bounds on screen, so a tile is pressable exactly where it can be seen; a turned mask clips to
// the upright box round it. Masks inside masks clip to what both let through. A nested canvas under a
// mask draws in its own turn and is not clipped by it.

#include "platform/core/Component.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiDrawList.h"

namespace cubeisles {

class RectMask : public Component {
    CUBEISLES_COMPONENT(RectMask)
public:
    RectMask() = default;
    // A copy starts without the original's node; it finds its own when it is enabled.
    RectMask(const RectMask& other) : Component(other) {}

    /// The node it clips to (none when it has none, an authoring mistake).
    RectNode* Node() const { return _node; }

    /// The clip for the descendants of a node placed at `frame` under the clip `outer` (screen pixels).
    static UiClip Inside(const UiClip& outer, const UiNodeFrame& frame);
    /// Whether nothing at all gets through a clip.
    static bool Empty(const UiClip& clip) {
        return clip.Active && (clip.Rect.Width() <= 0 || clip.Rect.Height() <= 0);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectNode;
    RectNode* _node = nullptr;
};

}  // namespace cubeisles
