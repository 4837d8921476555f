#pragma once
// The component at the root of every island template and of every copy the scene makes of one: the
// island's identity and design, and the parts the rest of the game reaches it through (launcher,
// camera, cube volume, bounds, entry and exit points, key, vibration volumes). It keeps the launcher off
// until every cube is built, and switches its camera and vibration volumes with itself, so the camera
// follows whichever island is current.

#include <string>
#include <vector>

#include "game/world/IslandTemplateFile.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace cubeisles {

class ShooterBehaviour;
class VirtualCamera;
class BoxCollider;
class VolumeBehaviour;
class IntervalledVibrationTriggerVolume;

/// The authored side of an island, with its defaults: its identity, its timing and the parts the game
/// reaches it through. The parts lie inside the island, so a copy of the island names its own.
struct IslandSettings {
    std::string _guid;
    WeakRef<Component> _shooter;
    WeakRef<VirtualCamera> _virtualCamera;
    WeakRef<VolumeBehaviour> _voxelVolume;
    WeakRef<BoxCollider> _boundingBox;
    WeakRef<GameObject> _islandEntryPoint;
    WeakRef<GameObject> _islandExitPoint;
    float _hideDelay = 2.5f;
    float _disposeDelay = 0.5f;
    IslandTypes _islandType = IslandTypes::Tower;
    WeakRef<GameObject> _key;
    std::vector<WeakRef<IntervalledVibrationTriggerVolume>> _vibrationTriggerVolumes;
};

/// Its authored values are its IslandSettings; a copy waits for its own volume's cubes.
class IslandBehaviour : public Component, public IslandSettings {
    CUBEISLES_COMPONENT(IslandBehaviour)

public:
    using Settings = IslandSettings;

    /// The island's unique id; copies carry their template's.
    const std::string& Id() const { return _guid; }
    /// The island's launcher; ShooterBehaviour is complete wherever this is called.
    template <class T = ShooterBehaviour>
    T* Shooter() const {
        return static_cast<T*>(_shooter.Get());
    }
    /// The launcher as a plain component (switched on and off by the island).
    Component* ShooterComponent() const { return _shooter.Get(); }
    VirtualCamera* GetVirtualCamera() const;
    VolumeBehaviour* VoxelVolume() const;
    BoxCollider* BoundingBox() const;
    /// The island's length along Z: the size of its bounding box's world bounds.
    float SceneSpan() const;
    /// World position where the transition band arrives (the launcher end of the island).
    Vector3 EntryPoint() const;
    /// World position where the transition band leaves for the next island.
    Vector3 ExitPoint() const;
    GameObject* EntryPointObject() const { return _islandEntryPoint.Get(); }
    GameObject* ExitPointObject() const { return _islandExitPoint.Get(); }
    /// The key object, if the island has one (active or not).
    GameObject* Key() const { return _key.Get(); }
    float HideDelay() const { return _hideDelay; }
    float DisposeDelay() const { return _disposeDelay; }
    IslandTypes GetIslandType() const { return _islandType; }
    const std::vector<WeakRef<IntervalledVibrationTriggerVolume>>& VibrationTriggerVolumes() const {
        return _vibrationTriggerVolumes;
    }

    /// True when the island has a key and the key object is active.
    bool HasKey() const;
    /// Switches the key off (when there is an active one).
    void DisableKey();
    /// Switches the island off, then hides it after HideDelay and destroys it after DisposeDelay more
    /// (game seconds), through the scheduler's shared default key.
    void Dispose();
    /// Handler of the volume's VolumeSpawned: the launcher goes on once every cube is built.
    void OnVoxelVolumeSpawned();

    // --- authoring: the factory (or a test) wires the island up with these before it goes live ---
    void SetId(std::string id) { _guid = std::move(id); }
    void SetIslandType(IslandTypes type) { _islandType = type; }
    void SetDelays(float hideDelay, float disposeDelay);
    void SetShooter(Component* shooter);
    void SetVirtualCamera(VirtualCamera* camera);
    void SetVoxelVolume(VolumeBehaviour* volume);
    void SetBoundingBox(BoxCollider* box);
    void SetEntryPoint(GameObject* point);
    void SetExitPoint(GameObject* point);
    void SetKey(GameObject* key);
    /// Collects every intervalled vibration volume under the island (done when it is built or copied).
    void CollectVibrationTriggerVolumes();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Subscription _volumeSpawnedToken;
};

}  // namespace cubeisles
