#pragma once
// Turns the pointer into aim and launch for the current island's launcher: a sideways drag bends the
// path (shown by the markers), the release fires. A touch without a drag never fires, and a launcher
// that cannot shoot (not built yet, already fired) ignores the gesture.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class CameraBrain;
class ShooterBehaviour;
class ShootingPathVisualizer;
struct PointerEvent;

/// What the player's aiming drives, and how strongly a drag aims.
struct PlayerControllerSettings {
    WeakRef<ShooterBehaviour> shooter;           ///< the current island's launcher
    WeakRef<ShootingPathVisualizer> visualizer;  ///< the aim markers
    float sensitivity = 2.0f;                    ///< aim per unit of horizontal drag in viewport units
};

/// Its authored values are its PlayerControllerSettings; a copy starts with no drag.
class PlayerControllerBehaviour : public Component, public PlayerControllerSettings {
    CUBEISLES_COMPONENT(PlayerControllerBehaviour)
public:
    using Settings = PlayerControllerSettings;

    /// Raised on every touch-down.
    static inline Event<> FirstTouch;
    /// Raised after a launch.
    Event<> OnShoot;

    WeakRef<CameraBrain> gameCamera;  ///< the main camera, taken at the start
    Vector3 initialPosition;          ///< viewport position where the drag began
    bool hasInput = false;            ///< a drag is in progress

    void SetShooter(ShooterBehaviour* newShooter) { shooter = newShooter; }

    // Gesture handlers; positions in screen pixels.
    void OnPointerDown(Vector2 screenPosition);
    void OnDrag(Vector2 screenPosition);
    void OnPointerUp(Vector2 screenPosition);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void OnPointer(const PointerEvent& e);
    static Vector3 ToViewport(Vector2 screenPosition);

    Subscription _pointer;
};

}  // namespace cubeisles
