#pragma once
// An island's launcher: maps a sideways aim (-1..1) to a bent quadratic path from itself to a target
// point ahead, and fires its one projectile along the last aimed path. A launcher never reloads.

#include "game/world/LaunchPath.h"
#include "game/world/ShooterSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class ProjectileBehaviour;

/// Its authored values are its ShooterSettings.
class ShooterBehaviour : public Component, public ShooterSettings {
    CUBEISLES_COMPONENT(ShooterBehaviour)
public:
    WeakRef<ProjectileBehaviour> projectile;  ///< the loaded projectile; none once fired
    Path path;                                ///< the last aimed path

    /// A projectile is loaded and the launcher is switched on (its island's cubes are built).
    bool CanShoot() const;
    /// Aims (-1..1, positive to the left of the screen's drag) and returns the new path.
    Path AdjustAim(float aim);
    /// The path an aim gives, without aiming (the launcher keeps its last aimed path).
    Path AimedPath(float aim) const;
    /// Fires the loaded projectile along `path` and unloads it.
    void Shoot();

    /// The sideways angle (degrees) of an aim: linear up to ±0.5, then back through 0 at ±0.75 to the
    /// opposite side at ±1, so that the widest aims bend the path around obstacles.
    static float AimToAngle(float aim, float angleThreshold);
    /// The point `shortestDistance` ahead along world forward, swung by `angle` degrees about up and
    /// raised in proportion to the distance.
    Vector3 GetPosition(float angle, float shortestDistance) const;
    /// Height above the launcher at a forward distance.
    float GetElevation(float distance) const;

protected:
    void RemapReferences(const ReferenceMap& copies) override;
};

}  // namespace cubeisles
