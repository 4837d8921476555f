#pragma once
// Base of every scene component. A component overrides only the hooks it needs; the scene calls a hook
// only on components that override it and are enabled on an active object, and registers per-frame and
// per-step work when the component is enabled, so nothing walks the scene each frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;
class Collider;
class ReferenceMap;
struct Collision;

/// Hooks whose callers keep registries; the rest are called directly when their moment comes.
enum class Hook : std::uint8_t {
    Update,
    FixedUpdate,
    ApplicationPause,
    ApplicationFocus,
    ApplicationQuit,
    Count
};

using HookMask = std::uint32_t;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    /// The component's own switch.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the scene: its hooks are live.
    bool IsActiveAndEnabled() const { return _live; }

    /// Name of the concrete class, for logs and lookups.
    virtual const char* TypeName() const { return "Component"; }

protected:
    Component() = default;
    // Copies (instantiation of templates) start unattached and un-awoken.
    Component(const Component& other);

    /// Once, when the component first becomes part of an active object.
    virtual void Awake() {}
    /// Once, before the first Update or FixedUpdate.
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once per frame.
    virtual void Update() {}
    /// Once per physics step, before the step.
    virtual void FixedUpdate() {}
    /// Once, when the component or its object is destroyed (only if Awake ran).
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    /// Physics: another collider entered or left one of this object's triggers (or this object entered one).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// Physics: a solid contact with another body began.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// The object's world transform was changed by someone (itself or an ancestor moved).
    virtual void OnTransformChanged() {}
    /// On a fresh copy made by Instantiate, after the whole tree is copied and before any hook runs:
    /// passes each reference the component holds to `copies.Remap`, so that references into the copied
    /// tree point at the copy. A component holding references overrides it and names every one.
    virtual void RemapReferences(const ReferenceMap& /*copies*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class FrameLoop;
    friend class HookList;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  ///< OnEnable ran and OnDisable has not
    bool _queuedForStart = false;
    bool _destroyed = false;  ///< OnDestroy ran
    HookMask _hooks = 0;
    Cloner _cloner = nullptr;
    std::array<std::int32_t, static_cast<std::size_t>(Hook::Count)> _hookSlots{-1, -1, -1, -1, -1};
    const char* _typeName = "Component";

public:
    // Hook bits beyond the registry hooks, used to skip calls nobody overrides.
    static constexpr HookMask kTriggerBit = 1u << 8;
    static constexpr HookMask kCollisionBit = 1u << 9;
    static constexpr HookMask kTransformBit = 1u << 10;
    static constexpr HookMask kStartBit = 1u << 11;
    static constexpr HookMask Bit(Hook h) { return 1u << static_cast<unsigned>(h); }
    HookMask Hooks() const { return _hooks; }

    // Entry points for the engine's subsystems (physics, transform sync); game code does not call them.
    void CallTriggerEnter(Collider& other) { OnTriggerEnter(other); }
    void CallTriggerExit(Collider& other) { OnTriggerExit(other); }
    void CallCollisionEnter(const Collision& c) { OnCollisionEnter(c); }
    void CallTransformChanged() { OnTransformChanged(); }
    /// Runs OnDisable if the component is live; used when its object is being torn down.
    void TeardownDisable() {
        if (_live) GoDead();
    }

private:
    void GoLive();
    void GoDead();
};

namespace detail {
// Re-exposes the hooks publicly so their member pointers can be compared; it is never instantiated.
// Components therefore override hooks as public or protected (not private) and are not final.
template <class T>
struct HookProbe : T {
    using T::FixedUpdate;
    using T::OnApplicationFocus;
    using T::OnApplicationPause;
    using T::OnApplicationQuit;
    using T::OnCollisionEnter;
    using T::OnTransformChanged;
    using T::OnTriggerEnter;
    using T::OnTriggerExit;
    using T::Start;
    using T::Update;
};
}  // namespace detail

/// Which hooks T overrides, found at compile time by comparing member pointers with the base's.
template <class T>
HookMask HooksOf() {
    using P = detail::HookProbe<T>;
    HookMask m = 0;
    if constexpr (!std::is_same_v<decltype(&P::Update), void (Component::*)()>)
        m |= Component::Bit(Hook::Update);
    if constexpr (!std::is_same_v<decltype(&P::FixedUpdate), void (Component::*)()>)
        m |= Component::Bit(Hook::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&P::OnApplicationPause), void (Component::*)(bool)>)
        m |= Component::Bit(Hook::ApplicationPause);
    if constexpr (!std::is_same_v<decltype(&P::OnApplicationFocus), void (Component::*)(bool)>)
        m |= Component::Bit(Hook::ApplicationFocus);
    if constexpr (!std::is_same_v<decltype(&P::OnApplicationQuit), void (Component::*)()>)
        m |= Component::Bit(Hook::ApplicationQuit);
    if constexpr (!std::is_same_v<decltype(&P::OnTriggerEnter), void (Component::*)(Collider&)> ||
                  !std::is_same_v<decltype(&P::OnTriggerExit), void (Component::*)(Collider&)>)
        m |= Component::kTriggerBit;
    if constexpr (!std::is_same_v<decltype(&P::OnCollisionEnter), void (Component::*)(const Collision&)>)
        m |= Component::kCollisionBit;
    if constexpr (!std::is_same_v<decltype(&P::OnTransformChanged), void (Component::*)()>)
        m |= Component::kTransformBit;
    if constexpr (!std::is_same_v<decltype(&P::Start), void (Component::*)()>) m |= Component::kStartBit;
    return m;
}

/// Declares the concrete type name of a component: put it in the class body.
#define CUBEISLES_COMPONENT(Type)                   \
public:                                             \
    static constexpr const char* StaticTypeName() { \
        return #Type;                               \
    }                                               \
    const char* TypeName() const override {         \
        return #Type;                               \
    }

}  // namespace cubeisles
