#pragma once
// Keeps, per template, idle copies that are handed out and taken back instead of being created and
// destroyed. Idle copies sit under one inactive container, so they take no part in the scene (no hooks,
// no physics, not drawn) without being switched off one by one. The game pools its 1000 cubes here.
// Every hand-out is numbered: a user that keeps a copy past its own use (a list of what it built)
// remembers the number and acts on the copy only while that hand-out lasts, so a copy that has gone back
// and out again to someone else is never taken from its new holder.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "runtime/IdleQueue.h"
#include "runtime/PooledObjectTransform.h"

namespace cubeisles {

enum class StartupPoolModes { OnCreate = 0, OnFirstFrame = 1, CallManually = 2 };

struct StartupPool {
    int Size = 0;
    GameObject* Template = nullptr;
};

struct QorObjectPoolManagerSettings {
    StartupPoolModes StartupPoolMode = StartupPoolModes::OnCreate;
    std::vector<StartupPool> StartupPools;
};

/// Managers are not copied with their pools: a copy gets the start-up plan and starts empty.
class QorObjectPoolManager : public Component, public QorObjectPoolManagerSettings {
    CUBEISLES_COMPONENT(QorObjectPoolManager)
public:
    using Settings = QorObjectPoolManagerSettings;
    QorObjectPoolManager() = default;

    /// The manager; made as the persistent object "QorObjectPoolManager" when the scene has none.
    static QorObjectPoolManager* Instance();

    static void CreatePool(GameObject* original, int initialPoolSize);
    /// A copy under `parent` (none: the scene root) with the template's local transform.
    static GameObject* Spawn(GameObject* original, GameObject* parent = nullptr);
    /// Same as Spawn(original, parent): the position and rotation are not applied.
    static GameObject* Spawn(GameObject* original, GameObject* parent, Vector3 position);
    static GameObject* Spawn(GameObject* original, GameObject* parent, Vector3 position, Quaternion rotation);
    /// Gives a copy back, or destroys an object the pool did not hand out.
    static void Recycle(GameObject* obj);
    static void Recycle(GameObject* obj, GameObject* original);
    static void RecycleAll(GameObject* original);
    static void RecycleAll();
    static bool IsSpawned(GameObject* obj);
    /// Whether `obj` is handed out and still by the hand-out numbered `handOut`.
    static bool IsSpawned(GameObject* obj, std::uint64_t handOut);
    /// The number of the copy's current hand-out (each Spawn gives a new one, never reused), 0 when it
    /// is not handed out.
    static std::uint64_t HandOut(GameObject* obj);
    static int CountPooled(GameObject* original);
    static int CountSpawned(GameObject* original);
    static int CountAllPooled();
    static std::vector<GameObject*>& GetPooled(GameObject* original, std::vector<GameObject*>& list,
                                               bool appendList = false);
    static std::vector<GameObject*>& GetSpawned(GameObject* original, std::vector<GameObject*>& list,
                                                bool appendList = false);
    static void DestroyPooled(GameObject* original);
    static void DestroyAll(GameObject* original);
    void CreateStartupPools();

    // Component forms: act on the component's object and return the same component type of the copies.
    template <class T>
    static void CreatePool(T* original, int initialPoolSize) {
        if (original) CreatePool(original->GetGameObject(), initialPoolSize);
    }
    template <class T>
    static T* Spawn(T* original, GameObject* parent = nullptr) {
        if (!original) return nullptr;
        GameObject* copy = Spawn(original->GetGameObject(), parent);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    template <class T>
    static void Recycle(T* obj) {
        if (obj) Recycle(obj->GetGameObject());
    }
    template <class T>
    static void RecycleAll(T* original) {
        if (original) RecycleAll(original->GetGameObject());
    }
    template <class T>
    static void DestroyPooled(T* original) {
        if (original) DestroyPooled(original->GetGameObject());
    }
    template <class T>
    static void DestroyAll(T* original) {
        if (original) DestroyAll(original->GetGameObject());
    }
    template <class T>
    static int CountPooled(T* original) {
        return original ? CountPooled(original->GetGameObject()) : 0;
    }
    template <class T>
    static int CountSpawned(T* original) {
        return original ? CountSpawned(original->GetGameObject()) : 0;
    }
    template <class T>
    static std::vector<T*>& GetPooled(T* original, std::vector<T*>& list, bool appendList = false) {
        return Collect([](GameObject* o, std::vector<GameObject*>& l) { return GetPooled(o, l, false); },
                       original, list, appendList);
    }
    template <class T>
    static std::vector<T*>& GetSpawned(T* original, std::vector<T*>& list, bool appendList = false) {
        return Collect([](GameObject* o, std::vector<GameObject*>& l) { return GetSpawned(o, l, false); },
                       original, list, appendList);
    }

    /// Scratch list reused by the recycle-all operations.
    static inline std::vector<GameObject*> TempList;

protected:
    void Awake() override;
    void Start() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    struct Pool {
        ObjectHandle Template;  ///< a reused slot holding another object is not this pool's template
        IdleQueue Idle;
        PooledObjectTransform Defaults;
    };
    /// Where a handed-out copy came from, indexed by the copy's object slot.
    struct SpawnRecord {
        ObjectHandle Copy;
        ObjectHandle Template;
        std::int32_t ListIndex = -1;  ///< position in _spawnedList
        std::uint64_t HandOut = 0;    ///< the number of this hand-out
    };

    Pool* FindPool(GameObject* original);
    SpawnRecord* FindSpawned(GameObject* obj);
    void RememberSpawned(GameObject* copy, GameObject* original);
    void ForgetSpawned(SpawnRecord& record);
    GameObject* Container();

    template <class T, class Getter>
    static std::vector<T*>& Collect(Getter getter, T* original, std::vector<T*>& list, bool appendList) {
        if (!appendList) list.clear();
        if (!original) return list;
        std::vector<GameObject*> objects;
        getter(original->GetGameObject(), objects);
        for (GameObject* o : objects)
            if (T* t = o->GetComponent<T>()) list.push_back(t);
        return list;
    }

    std::unordered_map<std::uint32_t, Pool> _pooledObjects;  ///< by the template's object slot
    std::vector<SpawnRecord> _spawnedObjects;                ///< by the copy's object slot
    std::vector<ObjectHandle> _spawnedList;                  ///< every handed-out copy
    bool _startupPoolsCreated = false;
    WeakRef<GameObject> _pooledObjectsContainer;
    /// The last hand-out number given, over every manager of the process: numbers never repeat.
    static inline std::uint64_t s_lastHandOut = 0;
};

using ObjectPoolExtensions = QorObjectPoolManager;

}  // namespace cubeisles
