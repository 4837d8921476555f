/*
 * Turns an aim into two angles, the angles into a control and a target point, and those into the
 * path that Shoot hands to the projectile, so AdjustAim must run before Shoot.
 */
#include "game/world/ShooterBehaviour.h"

#include <algorithm>
#include <cmath>

#include "game/world/ProjectileBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"

namespace cubeisles {

void ShooterBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(projectile);
}

bool ShooterBehaviour::CanShoot() const {
    return projectile && Enabled();
}

// With a threshold of 30, aims of 0.25, 0.5, 0.75 and 1 give 15, 30, 0 and -30 degrees.
float ShooterBehaviour::AimToAngle(float aim, float angleThreshold) {
    const float s = aim < 0 ? -1.0f : 1.0f;
    const float a = std::fabs(aim);
    if (a <= 0.5f) return angleThreshold * s * a * 2.0f;
    return angleThreshold * s * (0.75f - a) * 4.0f;
}

float ShooterBehaviour::GetElevation(float distance) const {
    return targetShortestDistance != 0 ? elevation * distance / targetShortestDistance : 0.0f;
}

Vector3 ShooterBehaviour::GetPosition(float angle, float shortestDistance) const {
    const Vector3 direction = Quaternion::AngleAxis(angle, Vector3::Up()) * Vector3::Forward();
    // Dividing by the cosine keeps the forward distance fixed as the angle grows: 10 ahead at 60
    // degrees needs a reach of 20. Angles must stay short of 90.
    const float reach = shortestDistance / std::cos(angle * Deg2Rad);
    return GetGameObject()->Position() + direction * reach + Vector3::Up() * GetElevation(shortestDistance);
}

Path ShooterBehaviour::AimedPath(float aim) const {
    const float targetAngle = AimToAngle(aim, targetAngleThreshold);
    // Clamped, so the control point stays at its widest while the target swings back.
    const float controlAngle = AimToAngle(std::clamp(aim, -0.5f, 0.5f), controlAngleThreshold);
    const Vector3 control = GetPosition(controlAngle, controlPointShortestDistance);
    const Vector3 target = GetPosition(targetAngle, targetShortestDistance);
    return Path(GetGameObject()->Position(), control, target);
}

Path ShooterBehaviour::AdjustAim(float aim) {
    path = AimedPath(aim);
    return path;
}

void ShooterBehaviour::Shoot() {
    ProjectileBehaviour* loaded = projectile.Get();
    if (!loaded) return;
    projectile = nullptr;
    loaded->Launch(path);
}

}  // namespace cubeisles
