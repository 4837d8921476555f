/*
 * Implements the object tree: creation, copying, destruction, linking, transforms and activation.
 * Siblings form a doubly linked list under their parent, and the tree owns them through it.
 * Changes to the tree first relink the node, then set whether it is part of the scene, and last
 * call RefreshActivation, which compares the cached active state with the new one and wakes or
 * silences components on a change. World matrices are cached behind a dirty flag that
 * MarkTransformDirty spreads down the subtree and LocalToWorld clears on demand.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Scene.h"

namespace cubeisles {

GameObject::GameObject(std::string name, Scene* scene, bool isTemplate)
    : Object(std::move(name)), _scene(scene), _isTemplate(isTemplate) {}

GameObject::~GameObject() {
    // Children are owned through the tree; components through _components.
    GameObject* c = _firstChild;
    // The next pointer is read first because the delete frees the node that holds it. Each child
    // deletes its own children the same way.
    while (c) {
        GameObject* next = c->_next;
        delete c;
        c = next;
    }
    _components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Scene* scene = parent ? parent->_scene : &Engine::ActiveScene();
    bool isTemplate = parent && parent->_isTemplate;
    auto* o = new GameObject(std::move(name), scene, isTemplate);
    // Under a template this stays false, so RefreshActivation leaves the object inactive and its
    // components asleep.
    o->_inScene = !isTemplate && (!parent || parent->_inScene);
    if (parent)
        o->LinkUnder(parent);
    else
        scene->LinkRoot(o);
    // Needs the link above, since the result depends on the parent's active state. No component
    // exists yet, so this only sets the flag.
    o->RefreshActivation(true);
    return o;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    Scene& scene = Engine::ActiveScene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene, true));
    GameObject* o = owned.get();
    scene._templates.push_back(std::move(owned));
    return o;
}

// Builds the copy detached and inactive, recording each original and its copy in `copies` for the
// later remap. Children are linked in the original's order.
GameObject* GameObject::CloneTree(const GameObject* original, Scene* scene, ReferenceMap& copies) {
    auto* copy = new GameObject(original->Name(), scene, false);
    copies.Add(original, copy);
    copy->_localPosition = original->_localPosition;
    copy->_localRotation = original->_localRotation;
    copy->_localScale = original->_localScale;
    copy->_activeSelf = original->_activeSelf;
    // Sized once: a copy of an island makes thousands of objects, each with a few components.
    copy->_components.reserve(original->_components.size());
    for (auto& c : original->_components) {
        if (c->IsDestroyRequested()) continue;
        if (!c->_cloner) {
            PlatformLog::Write(LogKind::Error, "Instantiate: component " + std::string(c->_typeName) +
                                                   " of " + original->Name() +
                                                   " cannot be copied and is left out");
            continue;
        }
        // The cloner yields only the component itself. The bookkeeping that AddComponent would
        // have filled in is carried over here, including the cloner, so that a copy can be copied
        // in turn.
        std::unique_ptr<Component> cc = c->_cloner(*c);
        cc->_hooks = c->_hooks;
        cc->_cloner = c->_cloner;
        cc->_typeName = c->_typeName;
        cc->_gameObject = copy;
        copies.Add(c.get(), cc.get());
        copy->_components.push_back(std::move(cc));
    }
    for (GameObject* ch = original->_firstChild; ch; ch = ch->_next) {
        GameObject* cc = CloneTree(ch, scene, copies);
        cc->LinkUnder(copy);
    }
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    Scene* scene = parent ? parent->_scene : &Engine::ActiveScene();
    ReferenceMap copies;
    GameObject* copy = CloneTree(original, scene, copies);
    // Only once the whole tree exists can a reference to any part of it find its copy.
    copy->RemapTree(copies);
    // Assembled outside the scene, so no hook runs on a half-built copy; then it goes live at once.
    bool isTemplate = parent && parent->_isTemplate;
    if (parent)
        copy->LinkUnder(parent);
    else
        scene->LinkRoot(copy);
    if (!isTemplate)
        copy->GoLive(true);
    else
        copy->GoLive(false);
    return copy;
}

void GameObject::RemapTree(const ReferenceMap& copies) {
    for (auto& c : _components) c->RemapReferences(copies);
    for (GameObject* ch = _firstChild; ch; ch = ch->_next) ch->RemapTree(copies);
}

// Sets the scene flags of the whole subtree before refreshing, because RefreshActivation descends
// at once and a child whose flag was still false would stay inactive.
void GameObject::GoLive(bool inScene) {
    _inScene = inScene;
    _isTemplate = !inScene;
    for (GameObject* c = _firstChild; c; c = c->_next) c->GoLiveQuiet(inScene);
    RefreshActivation(true);
}

void GameObject::Destroy(GameObject* object) {
    // The flag makes a second request a no-op, so an object is queued only once.
    if (!object || object->_destroyRequested) return;
    object->_destroyRequested = true;
    object->_scene->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->_destroyRequested) return;
    component->_destroyRequested = true;
    component->_gameObject->_scene->QueueDestroy(component);
}

namespace {
// Disables an object's components before those of its children.
void DisableTree(GameObject* o) {
    for (auto& c : o->Components()) c->TeardownDisable();
    for (GameObject* ch = o->FirstChild(); ch; ch = ch->NextSibling()) DisableTree(ch);
}
}  // namespace

void GameObject::DestroyImmediate(GameObject* object) {
    // Guards against re-entry when a hook run below asks to destroy the same object again.
    if (!object || object->_dying) return;
    object->_dying = true;
    object->_destroyRequested = true;
    // All OnDisable calls of the subtree first, then all OnDestroy calls, as scene unloads do.
    DisableTree(object);
    object->CallDestroyHooks();
    // A template root is owned by the shelf and has no place in the tree or the root list. Its
    // pointer is moved out first, so the shelf is already consistent when the destructor runs.
    // Objects inside a template take the ordinary path below.
    if (object->_isTemplate && !object->_parent) {
        auto& shelf = object->_scene->_templates;
        for (auto it = shelf.begin(); it != shelf.end(); ++it) {
            if (it->get() == object) {
                std::unique_ptr<GameObject> owned = std::move(*it);
                shelf.erase(it);
                return;  // owned deletes it
            }
        }
    }
    object->Unlink();
    delete object;
}

void GameObject::CallDestroyHooks() {
    for (auto& c : _components) {
        // A component that never woke gets no OnDestroy. The flag is set before the call, so the
        // hook cannot run twice.
        if (c->_awoken && !c->_destroyed) {
            c->_destroyed = true;
            c->OnDestroy();
        }
    }
    for (GameObject* ch = _firstChild; ch; ch = ch->_next) ch->CallDestroyHooks();
}

// On an active object the component wakes before AddComponent returns; on an inactive one,
// RefreshActivation wakes it later.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    // Room for the few components most objects have (a cube has four), rather than growing by one,
    // two and four.
    constexpr std::size_t kTypicalComponents = 4;
    if (_components.capacity() == 0) _components.reserve(kTypicalComponents);
    _components.push_back(std::move(component));
    if (_activeInHierarchy) {
        c->_awoken = true;
        c->Awake();
        // Awake may have deactivated the object, disabled the component or requested its
        // destruction, so all three are checked after it.
        if (c->_enabled && _activeInHierarchy && !c->_destroyRequested) c->GoLive();
    }
}

// --- hierarchy ---

void GameObject::LinkUnder(GameObject* parent) {
    // Appends at the end, so children keep the order in which they were linked. Only this node is
    // marked dirty; SetParent marks the descendants itself.
    _parent = parent;
    _prev = parent->_lastChild;
    _next = nullptr;
    if (parent->_lastChild)
        parent->_lastChild->_next = this;
    else
        parent->_firstChild = this;
    parent->_lastChild = this;
    parent->_childCount += 1;
    _worldDirty = true;
}

void GameObject::Unlink() {
    if (_parent) {
        if (_prev)
            _prev->_next = _next;
        else
            _parent->_firstChild = _next;
        if (_next)
            _next->_prev = _prev;
        else
            _parent->_lastChild = _prev;
        _parent->_childCount -= 1;
        // A template root was never in the scene's root list, so it has nothing to be removed
        // from.
        _parent = nullptr;
    } else if (!_isTemplate || _inScene) {
        _scene->UnlinkRoot(this);
    }
    _prev = _next = nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // Refusing a parent from the object's own subtree keeps the tree free of cycles, which the
    // upward walks need in order to end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
    if (_isTemplate && !_parent) {
        // A template's root belongs to the template shelf; copy it with Instantiate instead.
        PlatformLog::Write(LogKind::Error, "SetParent: the template " + Name() + " cannot be re-parented");
        return;
    }
    Vector3 worldPos;
    Quaternion worldRot;
    // The world pose has to be read while the old parent is still linked.
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
    }
    Unlink();
    if (parent)
        LinkUnder(parent);
    else
        _scene->LinkRoot(this);
    // Solves for the local values that give the old pose: a world position of (12,0,0) under an
    // unrotated, unscaled parent at (10,0,0) becomes (2,0,0). The local scale is left alone, so
    // the world size follows the new parent.
    if (worldPositionStays) {
        Quaternion parentRot = parent ? parent->Rotation() : Quaternion{};
        _localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = parentRot.Inverse() * worldRot;
    }
    // Crossing between a template and the scene flips the flags of the whole subtree first, so
    // that the refresh below wakes or silences the right components.
    bool inScene = parent ? parent->_inScene : true;
    if (inScene != _inScene) GoLiveQuiet(inScene);
    MarkTransformDirty();
    RefreshActivation(true);
}

void GameObject::GoLiveQuiet(bool inScene) {
    _inScene = inScene;
    _isTemplate = !inScene;
    for (GameObject* c = _firstChild; c; c = c->_next) c->GoLiveQuiet(inScene);
}

// Returns null past the last child; a negative index gives the first child.
GameObject* GameObject::GetChild(int index) const {
    GameObject* c = _firstChild;
    while (c && index-- > 0) c = c->_next;
    return c;
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* c = _firstChild; c; c = c->_next)
        if (c->Name() == name) return c;
    return nullptr;
}

// Tests strict descent: an object is not a child of itself, and a null ancestor gives false.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = _parent; p; p = p->_parent)
        if (p == ancestor) return true;
    return false;
}

// --- transform ---

void GameObject::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkTransformDirty();
}
void GameObject::SetLocalRotation(Quaternion r) {
    _localRotation = r;
    MarkTransformDirty();
}
void GameObject::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkTransformDirty();
}
// Sets both values before one notification, so listeners hear a single change and never see half
// of it.
void GameObject::SetLocalPositionAndRotation(Vector3 p, Quaternion r) {
    _localPosition = p;
    _localRotation = r;
    MarkTransformDirty();
}

// Rebuilds only when dirty, pulling in stale ancestors by recursion. The cached value is right
// only if every change above this object has marked it dirty, so code that writes a local field
// has to call MarkTransformDirty.
const Matrix4x4& GameObject::LocalToWorld() const {
    if (_worldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
        _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
        _worldDirty = false;
    }
    return _localToWorld;
}

Vector3 GameObject::Position() const {
    return LocalToWorld().Translation();
}

// Multiplies the local rotations up the chain instead of extracting them from the matrix, so scale
// cannot distort the result.
Quaternion GameObject::Rotation() const {
    Quaternion r = _localRotation;
    for (const GameObject* p = _parent; p; p = p->_parent) r = p->_localRotation * r;
    return r;
}

// Multiplies scales per axis and ignores rotation: a local x of 3 under a parent x of 2 gives 6.
// With rotated objects under uneven scales this differs from what the matrix does.
Vector3 GameObject::LossyScale() const {
    Vector3 s = _localScale;
    for (const GameObject* p = _parent; p; p = p->_parent) s = Vector3::Scale(p->_localScale, s);
    return s;
}

void GameObject::SetPosition(Vector3 p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkTransformDirty();
}

void GameObject::SetRotation(Quaternion r) {
    // Removes the parent's rotation from the left: about one shared axis, a world angle of 120
    // degrees under a parent at 90 leaves 30 locally.
    _localRotation = _parent ? _parent->Rotation().Inverse() * r : r;
    MarkTransformDirty();
}

void GameObject::SetPositionAndRotation(Vector3 p, Quaternion r) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    _localRotation = _parent ? _parent->Rotation().Inverse() * r : r;
    MarkTransformDirty();
}

void GameObject::MarkTransformDirty() {
    _worldDirty = true;
    // Only live components that declare the transform hook are called, which spares the rest a
    // virtual call on each move.
    for (auto& c : _components)
        if ((c->_hooks & Component::kTransformBit) && c->_live) c->OnTransformChanged();
    for (GameObject* ch = _firstChild; ch; ch = ch->_next) ch->MarkTransformDirty();
}

// --- activation ---

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivation(true);
}

// Recomputes the active state from the scene flag, the object's own flag and the parent's cached
// state, so parents have to be refreshed before children. For example, an object switched on under
// an inactive parent stays inactive until the parent's refresh reaches it.
void GameObject::RefreshActivation(bool notify) {
    bool now = _inScene && _activeSelf && (!_parent || _parent->_activeInHierarchy);
    // A child's state depends only on its own flag and ours, so when ours holds nothing below changes.
    if (now == _activeInHierarchy) return;
    // Stored before any hook runs, so hooks and components added by them see the new state.
    _activeInHierarchy = now;
    if (notify) {
        if (now) {
            // Indexed because Awake may add components and make the vector reallocate. Additions
            // made while the object is active are woken by Attach, and the flags keep this loop
            // from waking them again.
            for (std::size_t i = 0; i < _components.size(); ++i) {
                Component* c = _components[i].get();
                if (!c->_awoken && !c->_destroyRequested) {
                    c->_awoken = true;
                    c->Awake();
                }
                // An earlier hook may have switched the object off again, so its state is read
                // afresh for each component.
                if (c->_enabled && _activeInHierarchy && !c->_live && !c->_destroyRequested) c->GoLive();
            }
        } else {
            for (auto& c : _components)
                if (c->_live) c->GoDead();
        }
    }
    for (GameObject* ch = _firstChild; ch; ch = ch->_next) ch->RefreshActivation(notify);
}

// Marks the root, so a call on any descendant keeps the whole tree.
void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->_parent) root = root->_parent;
    root->_persistent = true;
}

// Asks the current root, so the answer can change when the object is re-parented.
bool GameObject::IsPersistent() const {
    const GameObject* root = this;
    while (root->_parent) root = root->_parent;
    return root->_persistent;
}

}  // namespace cubeisles
