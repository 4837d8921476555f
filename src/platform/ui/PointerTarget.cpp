/*
 * Links a pointer target to the RectNode on its own object while it is enabled, by entering it in
 * that node's target list and erasing it again.
 */
#include "platform/ui/PointerTarget.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"

namespace cubeisles {

void PointerTarget::OnEnable() {
    _node = GetGameObject()->GetComponent<RectNode>();
    if (!_node) {
        PlatformLog::Write(LogKind::Error, std::string(TypeName()) + " on " + GetGameObject()->Name() +
                                               " has no RectNode on its object; it takes no input");
        return;
    }
    _node->_targets.push_back(this);
}

void PointerTarget::OnDisable() {
    // A node destroyed earlier has already cleared this pointer, so there is no list left to edit.
    if (_node) std::erase(_node->_targets, this);
    _node = nullptr;
}

}  // namespace cubeisles
