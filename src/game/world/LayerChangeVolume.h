#pragma once
// A volume that moves bodies to another physics layer while they are inside it and gives them back the
// layer they came with when they leave.

#include <string>
#include <utility>
#include <vector>

#include "game/world/Volume.h"
#include "platform/core/Object.h"

namespace cubeisles {

/// The layer a layer-change volume moves bodies to, by name.
struct LayerChangeVolumeSettings {
    std::string _layerName;
};

/// Its authored value is its LayerChangeVolumeSettings; a copy resolves the name again when it wakes
/// and starts with no bodies inside.
class LayerChangeVolume : public Volume, public LayerChangeVolumeSettings {
    CUBEISLES_COMPONENT(LayerChangeVolume)

public:
    using Settings = LayerChangeVolumeSettings;

    const std::string& LayerName() const { return _layerName; }
    /// Sets the name and resolves it (-1 for an unknown name, logged).
    void SetLayerName(std::string name);
    int Layer() const { return _layer; }

protected:
    void Awake() override;
    void OnVolumeEnter(Collider& other) override;
    void OnVolumeExit(Collider& other) override;

private:
    void ResolveLayer();

    int _layer = -1;
    // The object and the layer it came with, indexed by object slot (no object where none is inside): a
    // whole island's cubes enter at its first step, and a map would take the heap for each of them.
    std::vector<std::pair<ObjectHandle, int>> _previousLayers;
};

}  // namespace cubeisles
