/*
 * Swaps an object's physics layer on entry and restores it on exit, using a table indexed by the
 * object's handle slot. The name is resolved to a layer number on waking and on each SetLayerName;
 * while that number is negative, entries are ignored.
 */
#include "game/world/LayerChangeVolume.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "runtime/QorLog.h"

namespace cubeisles {

namespace {
const QorLog& Log() {
    static const QorLog log{"LayerChangeVolume", DebugLevels::Warning};
    return log;
}
}  // namespace

void LayerChangeVolume::SetLayerName(std::string name) {
    _layerName = std::move(name);
    ResolveLayer();
}

void LayerChangeVolume::ResolveLayer() {
    _layer = PhysicsLayers::NameToLayer(_layerName);
    if (_layer < 0) Log().Warning("Unknown layer name: " + _layerName);
}

void LayerChangeVolume::Awake() {
    ResolveLayer();
}

void LayerChangeVolume::OnVolumeEnter(Collider& other) {
    GameObject* object = other.GetGameObject();
    if (!object || _layer < 0) return;
    // Only the layer it came with counts: a second collider of the same object must not record _layer.
    const std::uint32_t slot = object->Handle().Index;
    // Growth at least doubles, so a run of rising slots rarely reallocates: with 8 entries, slot 8
    // gives 16 and slot 40 gives 41.
    if (slot >= _previousLayers.size())
        _previousLayers.resize(std::max<std::size_t>(slot + 1, 2 * _previousLayers.size()));
    // The whole handle is compared, not just the slot, so an entry belonging to a different object
    // is overwritten.
    if (_previousLayers[slot].first != object->Handle())
        _previousLayers[slot] = {object->Handle(), PhysicsLayers::LayerOf(*object)};
    PhysicsLayers::SetLayer(*object, _layer);
}

void LayerChangeVolume::OnVolumeExit(Collider& other) {
    GameObject* object = other.GetGameObject();
    if (!object) return;
    const std::uint32_t slot = object->Handle().Index;
    if (slot >= _previousLayers.size() || _previousLayers[slot].first != object->Handle()) return;
    const int previous = _previousLayers[slot].second;
    // With the entry cleared, a further exit of the same object stops at the check above.
    _previousLayers[slot] = {};
    PhysicsLayers::SetLayer(*object, previous);
}

}  // namespace cubeisles
