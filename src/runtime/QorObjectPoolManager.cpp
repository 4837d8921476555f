/*
 * Hands out copies of template objects and takes them back for reuse. Spawn takes a copy from the
 * template's idle queue, or instantiates one when the queue yields none, and records the hand-out;
 * Recycle uses that record to find the template again, queues the copy and moves it back under the
 * container. Pools and records are both looked up by an object's slot index, and the full handle
 * stored with them tells whether the slot still holds the same object. Operations reach the
 * manager through Instance, which makes one if needed, while HandOut asks only for the one already
 * known.
 */
#include "runtime/QorObjectPoolManager.h"

#include "platform/core/Engine.h"
#include "platform/core/ReferenceMap.h"

namespace cubeisles {

// Points each start-up template at its counterpart when the template itself was among the copied
// objects. A template without a copy keeps its old pointer, because the cast then yields null.
void QorObjectPoolManager::RemapReferences(const ReferenceMap& copies) {
    for (StartupPool& pool : StartupPools)
        if (auto* copy = dynamic_cast<GameObject*>(copies.CopyOf(pool.Template))) pool.Template = copy;
}
namespace {
WeakRef<QorObjectPoolManager>& Known() {
    static WeakRef<QorObjectPoolManager> manager;
    return manager;
}
}  // namespace

// Tries the remembered manager, then a search of the active scene, and creates one only if both
// fail. The remembered reference is weak, so a destroyed manager leads to a new search instead of
// a dangling pointer.
QorObjectPoolManager* QorObjectPoolManager::Instance() {
    QorObjectPoolManager* m = Known().Get();
    if (!m) m = Engine::ActiveScene().FindObjectOfType<QorObjectPoolManager>();
    if (!m) {
        GameObject* host = GameObject::Create("QorObjectPoolManager");
        host->SetLocalPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
        host->SetLocalScale(Vector3::One());
        m = host->AddComponent<QorObjectPoolManager>();
    }
    Known() = WeakRef<QorObjectPoolManager>(m);
    m->Container();
    return m;
}

void QorObjectPoolManager::Awake() {
    GetGameObject()->DontDestroyOnLoad();
    // Must come before the start-up pools: CreatePool is static and goes through Instance, which
    // has to resolve to this manager while it is still waking.
    Known() = WeakRef<QorObjectPoolManager>(this);
    if (StartupPoolMode == StartupPoolModes::OnCreate) CreateStartupPools();
}

void QorObjectPoolManager::Start() {
    if (StartupPoolMode == StartupPoolModes::OnFirstFrame) CreateStartupPools();
}

// Returns the parent of the idle copies, making it on first use and again if it has been
// destroyed, since only a weak reference is held.
GameObject* QorObjectPoolManager::Container() {
    if (GameObject* c = _pooledObjectsContainer.Get()) return c;
    // Under the manager, so the idle copies persist with it; inactive, so everything under it is inert.
    GameObject* c = GameObject::Create("PooledObjects", GetGameObject());
    c->SetActive(false);
    _pooledObjectsContainer = WeakRef<GameObject>(c);
    return c;
}

void QorObjectPoolManager::CreateStartupPools() {
    if (_startupPoolsCreated) return;
    // Set before the loop, so the start-up plan runs once per manager, whether Awake, Start or a
    // manual call gets here first.
    _startupPoolsCreated = true;
    for (const StartupPool& p : StartupPools) CreatePool(p.Template, p.Size);
}

// The slot index finds the pool and the full handle confirms it. A lookup can therefore erase an
// entry: if template A in slot 5 was destroyed and B now lives there, asking for B drops A's pool
// and reports none, so that B gets one of its own.
QorObjectPoolManager::Pool* QorObjectPoolManager::FindPool(GameObject* original) {
    if (!original) return nullptr;
    auto it = _pooledObjects.find(original->Handle().Index);
    if (it == _pooledObjects.end()) return nullptr;
    if (!(it->second.Template == original->Handle())) {
        _pooledObjects.erase(it);  // the old template is gone and its slot was reused
        return nullptr;
    }
    return &it->second;
}

// The record counts only if its handle equals the object's. A newcomer in a slot once used by a
// handed-out copy is thus not mistaken for that copy. The returned pointer goes into a vector that
// RememberSpawned may resize, so don't keep it across a Spawn.
QorObjectPoolManager::SpawnRecord* QorObjectPoolManager::FindSpawned(GameObject* obj) {
    if (!obj) return nullptr;
    std::uint32_t i = obj->Handle().Index;
    if (i >= _spawnedObjects.size()) return nullptr;
    SpawnRecord& r = _spawnedObjects[i];
    return r.Copy == obj->Handle() ? &r : nullptr;
}

void QorObjectPoolManager::RememberSpawned(GameObject* copy, GameObject* original) {
    std::uint32_t i = copy->Handle().Index;
    // Grows to at least double, so rising slot numbers don't cause a resize each time: with 8
    // records, slot 8 gives max(9, 16) = 16, while slot 40 gives 41.
    if (i >= _spawnedObjects.size())
        _spawnedObjects.resize(std::max<std::size_t>(i + 1, _spawnedObjects.size() * 2));
    SpawnRecord& r = _spawnedObjects[i];
    r.Copy = copy->Handle();
    r.Template = original->Handle();
    r.ListIndex = static_cast<std::int32_t>(_spawnedList.size());
    r.HandOut = ++s_lastHandOut;
    _spawnedList.push_back(copy->Handle());
}

void QorObjectPoolManager::ForgetSpawned(SpawnRecord& r) {
    // Swap-remove from the list of handed-out copies; its order carries no meaning.
    std::size_t at = static_cast<std::size_t>(r.ListIndex);
    ObjectHandle last = _spawnedList.back();
    _spawnedList[at] = last;
    _spawnedList.pop_back();
    // The moved handle's record has to follow it. Removing index 1 from A, B, C, D leaves A, D, C
    // and sets D's ListIndex to 1. When the removed entry was itself the last, the index equals
    // the new size and nothing has moved.
    if (at < _spawnedList.size()) _spawnedObjects[last.Index].ListIndex = static_cast<std::int32_t>(at);
    r = SpawnRecord{};
}

void QorObjectPoolManager::CreatePool(GameObject* original, int initialPoolSize) {
    QorObjectPoolManager* m = Instance();
    // An existing pool is left as it is: a second call with a larger size adds no copies and does
    // not refresh the recorded transform.
    if (!original || m->FindPool(original)) return;
    Pool& pool = m->_pooledObjects[original->Handle().Index];
    pool = Pool{};
    pool.Template = original->Handle();
    // The transform is recorded now, and Spawn applies this snapshot, so moving the template later
    // does not move the copies handed out afterwards.
    pool.Defaults = {original->LocalPosition(), original->LocalScale(), original->LocalRotation()};
    GameObject* container = m->Container();
    for (int i = 0; i < initialPoolSize; ++i) {
        // Made straight under the inactive container: a copy is never live before it is handed out.
        GameObject* copy = GameObject::Instantiate(original, container);
        pool.Idle.PushBack(copy);
    }
}

GameObject* QorObjectPoolManager::Spawn(GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    QorObjectPoolManager* m = Instance();
    Pool* pool = m->FindPool(original);
    if (!pool) {
        // The new pool makes the repeated call succeed in FindPool, so the recursion goes one
        // level deep.
        CreatePool(original, 1);
        return Spawn(original, parent);
    }
    GameObject* copy = nullptr;
    // Idle copies can be destroyed while they wait, so entries that come back null or are already
    // marked for destruction are dropped until a usable one turns up.
    while (!pool->Idle.Empty() && !copy) {
        GameObject* candidate = pool->Idle.PopFront();
        if (candidate && !candidate->IsDestroyRequested()) copy = candidate;
    }
    if (!copy) copy = GameObject::Instantiate(original, m->Container());
    const PooledObjectTransform d = pool->Defaults;
    // The parent is set first because the position, rotation and scale that follow are local to
    // it. They also wipe whatever the previous holder did to the copy's transform.
    copy->SetParent(parent, false);
    copy->SetLocalPositionAndRotation(d.DefaultPosition, d.DefaultRotation);
    copy->SetLocalScale(d.DefaultScale);
    m->RememberSpawned(copy, original);
    return copy;
}

GameObject* QorObjectPoolManager::Spawn(GameObject* original, GameObject* parent, Vector3) {
    return Spawn(original, parent);
}

GameObject* QorObjectPoolManager::Spawn(GameObject* original, GameObject* parent, Vector3, Quaternion) {
    return Spawn(original, parent);
}

// Goes by the hand-out record: if the copy's template still exists, the copy returns to that
// template's pool. With no record, or with the template gone, the object is destroyed.
void QorObjectPoolManager::Recycle(GameObject* obj) {
    if (!obj) return;
    QorObjectPoolManager* m = Instance();
    if (SpawnRecord* r = m->FindSpawned(obj)) {
        auto* original = static_cast<GameObject*>(Object::Resolve(r->Template));
        if (original) {
            Recycle(obj, original);
            return;
        }
        m->ForgetSpawned(*r);  // its template is gone: nothing to give it back to
    }
    GameObject::Destroy(obj);
}

// Files the object under the template passed in, without comparing it with the recorded one. An
// object that was never handed out is accepted too and becomes an idle copy, and a template
// without a pool gets an empty one first.
void QorObjectPoolManager::Recycle(GameObject* obj, GameObject* original) {
    if (!obj || !original) return;
    QorObjectPoolManager* m = Instance();
    SpawnRecord* spawned = m->FindSpawned(obj);
    // An idle copy listed twice would be handed out to two users at once.
    if (!spawned && obj->Parent() == m->Container()) return;
    Pool* pool = m->FindPool(original);
    if (!pool) {
        Pool& fresh = m->_pooledObjects[original->Handle().Index];
        fresh = Pool{};
        fresh.Template = original->Handle();
        fresh.Defaults = {original->LocalPosition(), original->LocalScale(), original->LocalRotation()};
        pool = &fresh;
    }
    pool->Idle.PushBack(obj);
    if (spawned) m->ForgetSpawned(*spawned);
    obj->SetParent(m->Container(), false);
}

void QorObjectPoolManager::RecycleAll(GameObject* original) {
    QorObjectPoolManager* m = Instance();
    TempList.clear();
    // The copies are collected before the first one is recycled, because Recycle swap-removes from
    // _spawnedList and would disturb a loop over it. Handles that no longer resolve are passed
    // over.
    for (ObjectHandle h : m->_spawnedList)
        if (m->_spawnedObjects[h.Index].Template == original->Handle())
            if (auto* o = static_cast<GameObject*>(Object::Resolve(h))) TempList.push_back(o);
    for (GameObject* o : TempList) Recycle(o);
    TempList.clear();
}

void QorObjectPoolManager::RecycleAll() {
    QorObjectPoolManager* m = Instance();
    TempList.clear();
    for (ObjectHandle h : m->_spawnedList)
        if (auto* o = static_cast<GameObject*>(Object::Resolve(h))) TempList.push_back(o);
    for (GameObject* o : TempList) Recycle(o);
    TempList.clear();
}

bool QorObjectPoolManager::IsSpawned(GameObject* obj) {
    return Instance()->FindSpawned(obj) != nullptr;
}

bool QorObjectPoolManager::IsSpawned(GameObject* obj, std::uint64_t handOut) {
    // Zero is ruled out first because HandOut returns 0 for an object that is not out, and the two
    // would match. If a holder kept number 7 and the copy has since gone out again as 8, the
    // answer is false.
    return handOut != 0 && HandOut(obj) == handOut;
}

std::uint64_t QorObjectPoolManager::HandOut(GameObject* obj) {
    // A question, asked also while the scene is torn down: without a manager nothing is handed out.
    QorObjectPoolManager* m = Known().Get();
    const SpawnRecord* r = m ? m->FindSpawned(obj) : nullptr;
    return r ? r->HandOut : 0;
}

int QorObjectPoolManager::CountPooled(GameObject* original) {
    Pool* pool = Instance()->FindPool(original);
    return pool ? static_cast<int>(pool->Idle.Size()) : 0;
}

int QorObjectPoolManager::CountSpawned(GameObject* original) {
    if (!original) return 0;
    QorObjectPoolManager* m = Instance();
    int n = 0;
    // Copies destroyed without being recycled can still be listed, so only handles that resolve
    // are counted.
    for (ObjectHandle h : m->_spawnedList)
        if (m->_spawnedObjects[h.Index].Template == original->Handle() && Object::Resolve(h)) ++n;
    return n;
}

int QorObjectPoolManager::CountAllPooled() {
    int n = 0;
    for (auto& [slot, pool] : Instance()->_pooledObjects) n += static_cast<int>(pool.Idle.Size());
    return n;
}

std::vector<GameObject*>& QorObjectPoolManager::GetPooled(GameObject* original,
                                                          std::vector<GameObject*>& list, bool appendList) {
    if (!appendList) list.clear();
    if (Pool* pool = Instance()->FindPool(original))
        for (std::size_t i = 0; i < pool->Idle.Size(); ++i)
            if (GameObject* o = pool->Idle.At(i)) list.push_back(o);
    return list;
}

std::vector<GameObject*>& QorObjectPoolManager::GetSpawned(GameObject* original,
                                                           std::vector<GameObject*>& list, bool appendList) {
    if (!appendList) list.clear();
    if (!original) return list;
    QorObjectPoolManager* m = Instance();
    for (ObjectHandle h : m->_spawnedList)
        if (m->_spawnedObjects[h.Index].Template == original->Handle())
            if (auto* o = static_cast<GameObject*>(Object::Resolve(h))) list.push_back(o);
    return list;
}

// Empties the queue but keeps the pool entry with its recorded transform, so a later Spawn
// instantiates a fresh copy without going through CreatePool.
void QorObjectPoolManager::DestroyPooled(GameObject* original) {
    Pool* pool = Instance()->FindPool(original);
    if (!pool) return;
    while (!pool->Idle.Empty())
        if (GameObject* o = pool->Idle.PopFront()) GameObject::Destroy(o);
}

void QorObjectPoolManager::DestroyAll(GameObject* original) {
    // Recycling comes first, so copies still handed out join the idle queue that DestroyPooled
    // then empties.
    RecycleAll(original);
    DestroyPooled(original);
}

}  // namespace cubeisles
