#pragma once
// The scene: the root objects, the template shelf, and the registries that let the frame loop call
// hooks on exactly the live components that override them.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HookList.h"

namespace cubeisles {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Root objects in creation order.
    std::vector<GameObject*> Roots() const;
    int RootCount() const { return _rootCount; }

    /// First live component of type T in the scene (inactive objects too when asked), depth first.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* r = _firstRoot; r; r = r->_next)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (GameObject* r = _firstRoot; r; r = r->_next) r->GetComponentsInChildren<T>(out, includeInactive);
    }
    /// First root object with that name.
    GameObject* FindRoot(const std::string& name) const;

    /// Destroys every root object that is not persistent (a scene change).
    void UnloadNonPersistent();
    /// Destroys everything, persistent objects and templates included.
    void DestroyEverything();

    // --- used by the frame loop ---
    void RunPendingStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void RunDestroyQueue();
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    std::size_t RegisteredCount(Hook hook) const { return _hooks[static_cast<std::size_t>(hook)].Size(); }

private:
    friend class GameObject;
    friend class Component;

    void LinkRoot(GameObject* o);
    void UnlinkRoot(GameObject* o);
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* o);
    HookList& List(Hook h) { return _hooks[static_cast<std::size_t>(h)]; }

    GameObject* _firstRoot = nullptr;
    GameObject* _lastRoot = nullptr;
    int _rootCount = 0;
    std::vector<std::unique_ptr<GameObject>> _templates;
    std::array<HookList, static_cast<std::size_t>(Hook::Count)> _hooks;
    std::vector<WeakRef<Component>> _startQueue;
    std::vector<ObjectHandle> _destroyQueue;
};

}  // namespace cubeisles
