/*
 * Registers a mask on its RectNode while enabled, and works out the screen rectangle that its
 * descendants are clipped to.
 */
#include "platform/ui/RectMask.h"

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"

namespace cubeisles {

UiClip RectMask::Inside(const UiClip& outer, const UiNodeFrame& frame) {
    const UiRect own = frame.ToScreen.Bounds(frame.LocalRect());
    // With no active outer clip there is nothing to intersect with, so the node's own bounds stand
    // alone.
    return {true, outer.Active ? outer.Rect.Intersect(own) : own};
}

void RectMask::OnEnable() {
    _node = GetGameObject()->GetComponent<RectNode>();
    if (!_node) {
        PlatformLog::Write(LogKind::Error, "RectMask on " + GetGameObject()->Name() +
                                               " has no RectNode on its object; it clips nothing");
        return;
    }
    _node->_mask = this;
}

void RectMask::OnDisable() {
    // Another mask on the same node may have taken the link since; that one must stay.
    if (_node && _node->_mask == this) _node->_mask = nullptr;
    _node = nullptr;
}

}  // namespace cubeisles
