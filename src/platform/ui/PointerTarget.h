#pragma once
// Base of the components that take pointer input on a UI node (buttons, input blockers, draggable
// tiles). A node with a live target catches presses whatever its graphic says; the press, the drag
// that follows it and the release all go to the targets that caught the press, with one exception: a
// drag that begins under a target that claims drags (a scroll view) moves to that target, and the
// targets that had the press get their release without a click, so a swipe across a button never
// presses it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

/// One pointer event as UI targets and world input see it. Positions are screen pixels, origin at the
/// bottom left, y up (the camera's screen convention).
struct PointerEventData {
    int PointerId = 0;
    Vector2 Position;       ///< where the pointer is now
    Vector2 PressPosition;  ///< where it went down
    Vector2 Delta;          ///< movement since the previous event of this pointer
    bool Dragging = false;  ///< moved past the drag threshold since it went down
};

class PointerTarget : public Component {
public:
    /// The node on the same object (none when it has none).
    RectNode* Node() const { return _node; }

protected:
    PointerTarget() = default;
    // A target without a record of its own (a blocker) is copied member by member: the copy must still
    // start without the original's node, which it finds when it is enabled.
    PointerTarget(const PointerTarget& other) : Component(other) {}

    void OnEnable() override;
    void OnDisable() override;

    /// The pointer went down on this node (or on a node under it that no other target took).
    virtual void OnPointerDown(const PointerEventData& /*e*/) {}
    /// The pointer that went down here moved.
    virtual void OnPointerDrag(const PointerEventData& /*e*/) {}
    /// It moved past the drag threshold for the first time.
    virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
    /// It was released after a drag.
    virtual void OnEndDrag(const PointerEventData& /*e*/) {}
    /// It was released, wherever it is now.
    virtual void OnPointerUp(const PointerEventData& /*e*/) {}
    /// It was released over this node again: a click.
    virtual void OnPointerClick(const PointerEventData& /*e*/) {}
    /// A graphic came alive on the node (a button shows its state on it).
    virtual void OnGraphicChanged() {}
    /// Takes over the drags that begin on the nodes under it: it then hears the begin, the drag and
    /// the release (never the press) in place of the target that was pressed.
    virtual bool ClaimsDrags() const { return false; }

private:
    friend class UiInput;
    friend class RectNode;
    friend class UiGraphic;
    RectNode* _node = nullptr;
};

}  // namespace cubeisles
