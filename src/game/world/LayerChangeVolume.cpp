#include "game/world/LayerChangeVolume.h"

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
    auto [it, inserted] = _previousLayers.try_emplace(object->Handle().Index, object->Handle(),
                                                      PhysicsLayers::LayerOf(*object));
    if (!inserted && it->second.first != object->Handle())
        it->second = {object->Handle(), PhysicsLayers::LayerOf(*object)};
    PhysicsLayers::SetLayer(*object, _layer);
}

void LayerChangeVolume::OnVolumeExit(Collider& other) {
    GameObject* object = other.GetGameObject();
    if (!object) return;
    auto it = _previousLayers.find(object->Handle().Index);
    if (it == _previousLayers.end() || it->second.first != object->Handle()) return;
    const int previous = it->second.second;
    _previousLayers.erase(it);
    PhysicsLayers::SetLayer(*object, previous);
}

}  // namespace cubeisles
