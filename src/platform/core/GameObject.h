#pragma once
// A scene object: a node of the transform tree with an activation flag and components. Objects are
// owned by the scene (or, for templates, by the scene's template shelf) and handed out as raw pointers
// for immediate use or WeakRef for keeping.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class Scene;
class ReferenceMap;

class GameObject : public Object {
public:
    ~GameObject() override;

    /// A new active object in the active scene, under `parent` (none: a root). Under a template, the
    /// object becomes part of that template.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    /// A template: an inert object outside the scene that Instantiate copies. Templates never run hooks.
    static GameObject* CreateTemplate(std::string name);
    /// A deep copy of `original` (its components, children and local transform) under `parent`.
    /// Components are copied with their copy constructors; then every reference that points inside the
    /// copied tree is pointed at the copy (see Component::RemapReferences), the others stay.
    static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
    /// Requests destruction at the end of the frame (children go with it).
    static void Destroy(GameObject* object);
    /// Destroys at once; for tear-down and tools, not for code running inside the object's hooks.
    static void DestroyImmediate(GameObject* object);

    // --- hierarchy ---
    GameObject* Parent() const { return _parent; }
    /// Re-parents (none: to the scene root). With `worldPositionStays` the world pose is kept,
    /// otherwise the local values are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    int ChildCount() const { return _childCount; }
    GameObject* FirstChild() const { return _firstChild; }
    GameObject* NextSibling() const { return _next; }
    /// The i-th child in order (walks the list: O(i)).
    GameObject* GetChild(int index) const;
    /// First direct child with that name.
    GameObject* FindChild(const std::string& name) const;
    bool IsChildOf(const GameObject* ancestor) const;

    // --- transform ---
    Vector3 LocalPosition() const { return _localPosition; }
    Quaternion LocalRotation() const { return _localRotation; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);
    void SetLocalPositionAndRotation(Vector3 p, Quaternion r);
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetPositionAndRotation(Vector3 p, Quaternion r);
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    const Matrix4x4& LocalToWorld() const;
    Matrix4x4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocal().MultiplyPoint(world); }

    // --- activation ---
    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself, all ancestors active, and part of the scene (templates never are).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsTemplate() const { return _isTemplate; }

    // --- persistence ---
    /// Keeps this root object (and its subtree) when the scene's ordinary objects are unloaded.
    void DontDestroyOnLoad();
    bool IsPersistent() const;

    // --- components ---
    /// Copies the settings records of `T` and of every component class above it that names one: a
    /// component whose base component also has a record says so with `using SettingsParent = Base;`.
    template <class T>
    static void CopySettings(T& to, const T& from) {
        if constexpr (requires { typename T::Settings; })
            static_cast<typename T::Settings&>(to) = static_cast<const typename T::Settings&>(from);
        if constexpr (requires { typename T::SettingsParent; }) {
            using Parent = typename T::SettingsParent;
            static_assert(std::is_base_of_v<Parent, T> && !std::is_same_v<Parent, T>);
            // A class that names no record of its own inherits its parent's alias, which the parent copies.
            if constexpr (!std::is_same_v<typename T::Settings, typename Parent::Settings>)
                CopySettings<Parent>(to, from);
        }
    }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Component& c = *raw;
        c._hooks = HooksOf<T>();
        c._typeName = raw->TypeName();
        if constexpr (requires { typename T::Settings; }) {
            // A component naming its settings record is copied as a fresh one given the original's
            // record, so runtime state never leaks from the original into a copy.
            c._cloner = [](const Component& from) -> std::unique_ptr<Component> {
                auto copy = std::make_unique<T>();
                CopySettings<T>(*copy, static_cast<const T&>(from));
                copy->SetName(from.Name());
                static_cast<Component&>(*copy)._enabled = from._enabled;
                return copy;
            };
        } else if constexpr (std::is_copy_constructible_v<T>) {
            c._cloner = [](const Component& from) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(from));
            };
        }
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// Depth-first search of this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && !_isTemplate) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* c = _firstChild; c; c = c->_next)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && !_isTemplate) return;
        GetComponents<T>(out);
        for (GameObject* c = _firstChild; c; c = c->_next)
            c->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// Requests destruction of one component at the end of the frame.
    static void Destroy(Component* component);

private:
    friend class Scene;
    friend class Component;
    friend class FrameLoop;

    GameObject(std::string name, Scene* scene, bool isTemplate);

    void Attach(std::unique_ptr<Component> component);
    void LinkUnder(GameObject* parent);
    void Unlink();
    void MarkTransformDirty();
    void RefreshActivation(bool notify);
    void GoLive(bool inScene);
    void GoLiveQuiet(bool inScene);
    void CallDestroyHooks();
    static GameObject* CloneTree(const GameObject* original, Scene* scene, ReferenceMap& copies);
    void RemapTree(const ReferenceMap& copies);

    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    GameObject* _firstChild = nullptr;
    GameObject* _lastChild = nullptr;
    GameObject* _prev = nullptr;
    GameObject* _next = nullptr;
    int _childCount = 0;

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    mutable Matrix4x4 _localToWorld;
    mutable bool _worldDirty = true;

    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isTemplate = false;
    bool _inScene = false;  ///< false for templates and for copies being assembled
    bool _persistent = false;
    bool _dying = false;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace cubeisles
