#pragma once
// The component at the root of every island template and of every copy the scene makes of one: the
// island's identity and design, and the parts the rest of the game reaches it through (launcher,
// camera, cube volume, bounds, entry and exit points, key, vibration volumes). It keeps the launcher off
// until every cube is built, and switches its camera and vibration volumes with itself, so the camera
// follows whichever island is current.

#include <string>
#include <type_traits>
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

/// A reference to something inside the subtree of a root object, kept both as a weak reference and as
/// the path of child indices from the root. Instantiate copies components without remapping what they
/// point at, so a copy of the root calls Rebind(itself) to find its own counterpart by that path.
template <class T>
class SubtreeRef {
public:
    /// Points at `target`, found under `root` (none, or a target outside the subtree, clears the path).
    void Set(const GameObject* root, T* target);
    /// The target, or none when it is gone.
    T* Get() const { return static_cast<T*>(_ref.Get()); }
    explicit operator bool() const { return _ref.Get() != nullptr; }
    /// Resolves the recorded path under `root`: the object at the path, and on it the component of the
    /// same index (or the object itself when T is GameObject).
    void Rebind(const GameObject* root);

private:
    WeakRef<Object> _ref;
    std::vector<int> _path;
    int _componentIndex = -1;  ///< -1: the target is the object itself
    bool _valid = false;
};

class IslandBehaviour : public Component {
    CUBEISLES_COMPONENT(IslandBehaviour)

public:
    IslandBehaviour() = default;
    IslandBehaviour(const IslandBehaviour& other);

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
    const std::vector<SubtreeRef<IntervalledVibrationTriggerVolume>>& VibrationTriggerVolumes() const {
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

private:
    void RebindToOwnTree();

    std::string _guid;
    SubtreeRef<Component> _shooter;
    SubtreeRef<VirtualCamera> _virtualCamera;
    SubtreeRef<VolumeBehaviour> _voxelVolume;
    SubtreeRef<BoxCollider> _boundingBox;
    SubtreeRef<GameObject> _islandEntryPoint;
    SubtreeRef<GameObject> _islandExitPoint;
    float _hideDelay = 2.5f;
    float _disposeDelay = 0.5f;
    IslandTypes _islandType = IslandTypes::Tower;
    SubtreeRef<GameObject> _key;
    std::vector<SubtreeRef<IntervalledVibrationTriggerVolume>> _vibrationTriggerVolumes;
    Subscription _volumeSpawnedToken;
    WeakRef<VolumeBehaviour> _subscribedVolume;
};

template <class T>
void SubtreeRef<T>::Set(const GameObject* root, T* target) {
    _ref = WeakRef<Object>(target);
    _path.clear();
    _componentIndex = -1;
    _valid = false;
    if (!root || !target) return;
    const GameObject* object = nullptr;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        object = target;
    } else {
        object = target->GetGameObject();
        if (!object) return;
        const auto& components = object->Components();
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i].get() == target) _componentIndex = static_cast<int>(i);
    }
    std::vector<int> reversed;
    for (const GameObject* o = object; o != root; o = o->Parent()) {
        const GameObject* parent = o->Parent();
        if (!parent) return;  // not under the root: kept as a plain weak reference
        int index = 0;
        for (const GameObject* c = parent->FirstChild(); c && c != o; c = c->NextSibling()) ++index;
        reversed.push_back(index);
    }
    _path.assign(reversed.rbegin(), reversed.rend());
    _valid = true;
}

template <class T>
void SubtreeRef<T>::Rebind(const GameObject* root) {
    if (!_valid || !root) return;
    const GameObject* object = root;
    for (int index : _path) {
        object = object ? object->GetChild(index) : nullptr;
    }
    if (!object) {
        _ref.Reset();
        return;
    }
    if (_componentIndex < 0) {
        _ref = WeakRef<Object>(const_cast<GameObject*>(object));
        return;
    }
    const auto& components = object->Components();
    _ref = static_cast<std::size_t>(_componentIndex) < components.size()
               ? WeakRef<Object>(components[static_cast<std::size_t>(_componentIndex)].get())
               : WeakRef<Object>();
}

}  // namespace cubeisles
