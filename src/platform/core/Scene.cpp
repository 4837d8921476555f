/*
 * Keeps the root objects in a doubly linked list and places components in the hook lists that the
 * Run and Broadcast methods walk. Register adds a component's application hooks at once, but one
 * that has not started goes to the start queue, and RunPendingStarts adds its update hooks after
 * Start. Objects to be destroyed wait as handles in a second queue until RunDestroyQueue. Both
 * queues can grow while they are worked through, so they are walked by index and cleared only at
 * the end.
 */
#include "platform/core/Scene.h"

namespace cubeisles {

Scene::Scene()
    : _hooks{HookList(Hook::Update), HookList(Hook::FixedUpdate), HookList(Hook::ApplicationPause),
             HookList(Hook::ApplicationFocus), HookList(Hook::ApplicationQuit)} {
    // The object table must outlive the scene, which destroys objects when it goes.
    Object::Resolve(ObjectHandle{});
}

Scene::~Scene() {
    DestroyEverything();
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (GameObject* r = _firstRoot; r; r = r->_next) out.push_back(r);
    return out;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (GameObject* r = _firstRoot; r; r = r->_next)
        if (r->Name() == name) return r;
    return nullptr;
}

// Appends at the tail, which keeps Roots in creation order. The object's sibling links are
// overwritten, so it must not be in another list when it comes here.
void Scene::LinkRoot(GameObject* o) {
    o->_parent = nullptr;
    o->_prev = _lastRoot;
    o->_next = nullptr;
    if (_lastRoot)
        _lastRoot->_next = o;
    else
        _firstRoot = o;
    _lastRoot = o;
    _rootCount += 1;
}

void Scene::UnlinkRoot(GameObject* o) {
    if (o->_prev)
        o->_prev->_next = o->_next;
    else
        _firstRoot = o->_next;
    if (o->_next)
        o->_next->_prev = o->_prev;
    else
        _lastRoot = o->_prev;
    _rootCount -= 1;
}

void Scene::UnloadNonPersistent() {
    // Walks the copy that Roots returns, because destroying a root changes the links of the list
    // itself.
    for (GameObject* r : Roots())
        if (!r->_persistent) GameObject::DestroyImmediate(r);
}

void Scene::DestroyEverything() {
    while (_firstRoot) GameObject::DestroyImmediate(_firstRoot);
    while (!_templates.empty()) GameObject::DestroyImmediate(_templates.back().get());
    for (auto& l : _hooks) l.Clear();
    _startQueue.clear();
    _destroyQueue.clear();
}

void Scene::Register(Component* c) {
    const HookMask h = c->_hooks;
    auto add = [&](Hook hook) {
        // A negative slot means the component is not in that list, so registering it twice does
        // not make its hook run twice.
        if ((h & Component::Bit(hook)) && c->_hookSlots[static_cast<std::size_t>(hook)] < 0)
            List(hook).Add(c, c->_hookSlots[static_cast<std::size_t>(hook)]);
    };
    add(Hook::ApplicationPause);
    add(Hook::ApplicationFocus);
    add(Hook::ApplicationQuit);
    if (c->_started) {
        add(Hook::Update);
        add(Hook::FixedUpdate);
    } else {
        QueueStart(c);
    }
}

void Scene::Unregister(Component* c) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Hook::Count); ++i)
        _hooks[i].Remove(c->_hookSlots[i]);
}

void Scene::QueueStart(Component* c) {
    if (c->_queuedForStart) return;
    c->_queuedForStart = true;
    _startQueue.push_back(WeakRef<Component>(c));
}

void Scene::RunPendingStarts() {
    // Start may enable or create more components; they start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].Get();
        if (!c) continue;
        // Cleared before any of the checks below, so that a component skipped now can be queued
        // again later.
        c->_queuedForStart = false;
        if (!c->_live || c->_started) continue;
        // Set before Start runs: if Start leads to Register, the component goes straight to the
        // update lists instead of back into the queue.
        c->_started = true;
        if (c->_hooks & Component::kStartBit) c->Start();
        // A component that Start left not live gets no update hooks here; as it now counts as
        // started, a later Register adds them directly.
        if (!c->_live) continue;
        auto add = [&](Hook hook) {
            if ((c->_hooks & Component::Bit(hook)) && c->_hookSlots[static_cast<std::size_t>(hook)] < 0)
                List(hook).Add(c, c->_hookSlots[static_cast<std::size_t>(hook)]);
        };
        add(Hook::Update);
        add(Hook::FixedUpdate);
    }
    _startQueue.clear();
}

void Scene::RunUpdates() {
    List(Hook::Update).ForEach([](Component* c) { c->Update(); });
}

void Scene::RunFixedUpdates() {
    List(Hook::FixedUpdate).ForEach([](Component* c) { c->FixedUpdate(); });
}

void Scene::BroadcastPause(bool paused) {
    List(Hook::ApplicationPause).ForEach([&](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::BroadcastFocus(bool focused) {
    List(Hook::ApplicationFocus).ForEach([&](Component* c) { c->OnApplicationFocus(focused); });
}

void Scene::BroadcastQuit() {
    List(Hook::ApplicationQuit).ForEach([](Component* c) { c->OnApplicationQuit(); });
}

void Scene::QueueDestroy(Object* o) {
    _destroyQueue.push_back(o->Handle());
}

void Scene::RunDestroyQueue() {
    // OnDestroy may request more destruction; those go in this same pass.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        Object* o = Object::Resolve(_destroyQueue[i]);
        // An object queued twice, or destroyed by other means while it waited, no longer resolves
        // and is skipped.
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            GameObject::DestroyImmediate(go);
            continue;
        }
        // Whatever is not a GameObject is taken for a Component without a check, so only these two
        // kinds may be queued.
        auto* c = static_cast<Component*>(o);
        GameObject* owner = c->_gameObject;
        c->TeardownDisable();
        if (c->_awoken && !c->_destroyed) {
            // Marked before the call, so that OnDestroy is not entered a second time through this
            // check.
            c->_destroyed = true;
            c->OnDestroy();
        }
        auto& list = owner->_components;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == c) {
                // The list owns the component, so erasing the entry frees it; `c` must not be used
                // after this.
                list.erase(it);
                break;
            }
        }
    }
    _destroyQueue.clear();
}

}  // namespace cubeisles
