#pragma once
// One camera's view of the world: where it is, how it looks (+Z forward, +Y up, +X to the right of the
// picture), its lens, and the screen it draws on. Converts between world, viewport (0..1 across the
// picture, origin bottom left) and screen pixels (origin bottom left, y up).

#include "platform/core/Math.h"

namespace cubeisles {

struct Ray {
    Vector3 Origin;
    Vector3 Direction;  ///< unit length
    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

/// Position, rotation and lens: what a virtual camera contributes and what a blend interpolates.
struct CameraPose {
    Vector3 Position;
    Quaternion Rotation;
    float FieldOfView = 60.0f;  ///< vertical, in degrees
    /// Position and field of view linearly, rotation by the shorter arc.
    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t);
};

struct CameraView {
    CameraPose Pose;
    float NearClip = 0.3f;
    float FarClip = 600.0f;
    Vector2 ScreenSize{540, 960};  ///< pixels
    /// Share of the picture's height the world is drawn raised by (a lens shift: the same view, moved up
    /// the screen), so that a strip along the bottom edge (a banner) covers nothing of the play.
    float LensShiftY = 0;

    float Aspect() const { return ScreenSize.y > 0 ? ScreenSize.x / ScreenSize.y : 1.0f; }
    Vector3 Forward() const { return Pose.Rotation * Vector3::Forward(); }
    Vector3 Right() const { return Pose.Rotation * Vector3::Right(); }
    Vector3 Up() const { return Pose.Rotation * Vector3::Up(); }

    /// World to GL eye space: camera at the origin looking down -Z with the camera's +X on the right.
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    Vector2 ScreenToViewportPoint(Vector2 screen) const;
    Vector2 ViewportToScreenPoint(Vector2 viewport) const;
    /// x, y in viewport units; z is the distance in front of the camera (negative: behind it).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// x, y in pixels; z as for WorldToViewportPoint.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The point at `depth` in front of the camera under a viewport point.
    Vector3 ViewportToWorldPoint(Vector2 viewport, float depth) const;
    /// From the camera through a viewport point.
    Ray ViewportPointToRay(Vector2 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }
};

}  // namespace cubeisles
