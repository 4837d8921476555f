#pragma once
// Base of what a UI node draws (an image or a text): a colour, whether it catches presses, and the one
// operation the UI renderer calls while walking a canvas: put your quads in the frame's draw list.
// A node carries at most one graphic, on the same object as its RectNode.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiDrawList.h"

namespace cubeisles {

/// What a graphic needs to know while it fills the draw list.
struct UiDrawContext {
    UiDrawList& List;
    float CanvasScale = 1;  ///< screen pixels per canvas unit
};

/// The authored look of a graphic, with its defaults; a copy of the graphic takes this and nothing else.
struct UiGraphicSettings {
    Color _color{1, 1, 1, 1};     ///< fill or text colour
    bool _raycastTarget = false;  ///< whether a press on the graphic stops there
};

class UiGraphic : public Component, public UiGraphicSettings {
public:
    using Settings = UiGraphicSettings;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    /// Whether a press on this graphic stops there (and does not reach the world). Off by default, so
    /// that decorations over the world never eat the player's drags; buttons and blockers catch presses
    /// whatever this says.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    /// The node on the same object (none when it has none, which is an authoring mistake).
    RectNode* Node() const { return _node; }

    /// Natural size of the content, which layout groups use when they size their children (none by
    /// default).
    virtual Vector2 PreferredSize() const;
    /// Adds this graphic's quads for a node placed at `frame`.
    virtual void Populate(UiDrawContext& context, const UiNodeFrame& frame) = 0;

    /// Set by a button on its target graphic: a colour multiplier and how far to grey it (0..1).
    void SetStateTint(Color multiply, float grey);
    /// The colour after the state tint, with `alpha` multiplied in.
    Color Shade(Color c, float alpha) const;

protected:
    UiGraphic() = default;

    void OnEnable() override;
    void OnDisable() override;

    Color _stateTint{1, 1, 1, 1};
    float _grey = 0;

private:
    friend class RectNode;
    RectNode* _node = nullptr;
};

}  // namespace cubeisles
