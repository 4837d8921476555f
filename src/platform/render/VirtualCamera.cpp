/*
 * Keeps one list of the enabled virtual cameras and picks the one that should be live. Enabling
 * appends a camera and notes its index, disabling fills its place with the last entry, and Highest
 * scans the list. A shared counter stamps each enable and priority change, which settles ties.
 */
#include "platform/render/VirtualCamera.h"

#include "platform/core/GameObject.h"

namespace cubeisles {
namespace {
std::vector<VirtualCamera*>& Registry() {
    // Never destroyed: cameras still unregister while the scene is torn down at exit.
    static auto* cameras = new std::vector<VirtualCamera*>();
    return *cameras;
}
std::uint64_t NextOrder() {
    static std::uint64_t order = 0;
    return ++order;
}
}  // namespace

void VirtualCamera::SetPriority(int priority) {
    _priority = priority;
    _state->Order = NextOrder();
}

CameraPose VirtualCamera::Pose() const {
    GameObject* o = GetGameObject();
    return {o ? o->Position() : Vector3{}, o ? o->Rotation() : Quaternion{}, FieldOfView};
}

const std::vector<VirtualCamera*>& VirtualCamera::Enabled() {
    return Registry();
}

VirtualCamera* VirtualCamera::Highest() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Registry())
        if (!best || c->_priority > best->_priority ||
            (c->_priority == best->_priority && c->_state->Order > best->_state->Order))
            best = c;
    return best;
}

void VirtualCamera::OnEnable() {
    auto& cams = Registry();
    _state->Order = NextOrder();
    _state->Slot = static_cast<std::int32_t>(cams.size());
    cams.push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& cams = Registry();
    std::int32_t slot = _state->Slot;
    if (slot < 0) return;
    VirtualCamera* last = cams.back();
    // Removing B from A, B, C moves C to index 1.
    cams[static_cast<std::size_t>(slot)] = last;
    last->_state->Slot = slot;
    cams.pop_back();
    // Comes last because the moved camera may be this one, whose Slot was just rewritten.
    _state->Slot = -1;
}

}  // namespace cubeisles
