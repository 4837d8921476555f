#pragma once
// The flying-crystals effect: a handful of crystal images burst out a little from where crystals were
// earned, then fly in a short arc to the balance icon, vanishing there one by one while the icon pulses
// at every arrival. The effect object removes itself once the last crystal has landed.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;

/// The parts of a flying-crystals effect.
struct MovingCrystalSettings {
    std::vector<WeakRef<GameObject>> _crystals;  ///< the crystal images, siblings of the target
    WeakRef<GameObject> _targetPosition;         ///< the point the crystals fly to
};

/// Its authored values are its MovingCrystalSettings; a copy (an instance of the effect template) flies
/// its own crystals.
class MovingCrystalAnimator : public Component, public MovingCrystalSettings {
    CUBEISLES_COMPONENT(MovingCrystalAnimator)
public:
    using Settings = MovingCrystalSettings;

    static constexpr float kSpreadDuration = 0.3f;  ///< seconds of the burst to the random offsets
    static constexpr int kSpreadMin = -100;         ///< burst offset range per axis, canvas units
    static constexpr int kSpreadMax = 99;
    static constexpr float kFlightSpeed = 1000;     ///< canvas units per second towards the target
    static constexpr float kDestroyDelay = 1.3f;    ///< least real seconds before the effect removes itself
    static constexpr float kArcBend = 0.2f;         ///< sideways bow of the flight, as a share of its length
    static constexpr float kPulseScale = 1.2f;      ///< the icon's scale at the top of a pulse
    static constexpr float kPulseDuration = 0.16f;  ///< seconds of one pulse, out and back
    /// Names of the parts under its object, found by these when they were not wired.
    static constexpr const char* kCrystalName = "Crystal";
    static constexpr const char* kTargetName = "Target";

    float duration = 0;  ///< the last computed flight time, seconds

    /// Starts the effect; `onComplete` runs as each crystal arrives.
    void Move(std::function<void()> onComplete);
    /// Aims the crystals at `target`'s world position; `target` also pulses as they arrive.
    void SetTargetPosition(GameObject* target);
    /// Puts every crystal back at the effect's origin.
    void ResetPositions();
    float GetDuration() const { return duration; }
    /// Raised once per arriving crystal.
    Event<>& CrystalArrived() { return _firstCrystalCollected; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void FlyToTarget(GameObject* crystal);
    void Arrive(GameObject* crystal);
    void Pulse();

    Event<> _firstCrystalCollected;
    WeakRef<GameObject> _pulseTarget;
    float _destroyIn = -1;
    float _longestFlight = 0;
};

}  // namespace cubeisles
