#pragma once
// A key floating above an island. Anything that enters its trigger collects it once: the count of keys
// rises at the touch, the key flies to the on-screen counter and shrinks away, and KeyCollected follows
// when that animation has ended.

#include "game/world/KeySettings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace cubeisles {

class Collider;
class GameObject;

/// Its authored values are its KeySettings plus the references to its parts.
class KeyBehaviour : public Component, public KeySettings {
    CUBEISLES_COMPONENT(KeyBehaviour)
public:
    static constexpr float kShrinkDuration = 0.25f;  ///< seconds of the final shrink

    /// A key was touched and starts flying to this target.
    static inline Event<GameObject*> KeyCollecting;
    /// The collect animation has finished.
    static inline Event<> KeyCollected;

    WeakRef<Collider> _trigger;                   ///< the key's trigger
    WeakRef<GameObject> _keyRoot;                 ///< moved and shrunk when collected
    WeakRef<GameObject> _keyTransform;            ///< spun while idle
    WeakRef<GameObject> _collectTargetTransform;  ///< where the key flies (the counter's anchor)
    WeakRef<GameObject> _keyParticle;             ///< the glow around the idle key

    /// Where keys fly when their own target is not set (the HUD's counter anchor, set by the session).
    static inline WeakRef<GameObject> DefaultCollectTarget;
    /// Names of the key's parts under its object.
    static constexpr const char* kRootName = "KeyRoot";
    static constexpr const char* kSpinName = "KeySpin";
    static constexpr const char* kGlowName = "Glow";

    /// Touched and no longer collectable.
    bool IsCollecting() const { return _collecting; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void StopAnimations();

    Sequence _sequence;
    Tween _idle;
    bool _collecting = false;
};

}  // namespace cubeisles
