#include "platform/render/CameraView.h"

#include <cmath>

namespace cubeisles {

CameraPose CameraPose::Lerp(const CameraPose& a, const CameraPose& b, float t) {
    return {Vector3::Lerp(a.Position, b.Position, t), Quaternion::Slerp(a.Rotation, b.Rotation, t),
            cubeisles::Lerp(a.FieldOfView, b.FieldOfView, t)};
}

Matrix4x4 CameraView::ViewMatrix() const {
    // The world is left-handed (+X right when looking along +Z), GL eye space is right-handed and looks
    // down -Z: mirroring Z alone maps one onto the other and keeps +X on the right of the picture.
    Matrix4x4 inv = Matrix4x4::TRS(Pose.Position, Pose.Rotation, Vector3::One()).Inverse();
    Matrix4x4 flip;
    flip.m[10] = -1;
    return flip * inv;
}

Matrix4x4 CameraView::ProjectionMatrix() const {
    Matrix4x4 p = Matrix4x4::Perspective(Pose.FieldOfView, Aspect(), NearClip, FarClip);
    // The shift adds 2s (NDC spans 2) to y after the divide: add 2s times the w row to the y row.
    const float shift = 2 * LensShiftY;
    for (int column = 0; column < 4; ++column) p.m[column * 4 + 1] += shift * p.m[column * 4 + 3];
    return p;
}

Vector2 CameraView::ScreenToViewportPoint(Vector2 screen) const {
    return {ScreenSize.x > 0 ? screen.x / ScreenSize.x : 0, ScreenSize.y > 0 ? screen.y / ScreenSize.y : 0};
}

Vector2 CameraView::ViewportToScreenPoint(Vector2 viewport) const {
    return {viewport.x * ScreenSize.x, viewport.y * ScreenSize.y};
}

Vector3 CameraView::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = Pose.Rotation.Inverse() * (world - Pose.Position);
    float tanHalf = std::tan(Pose.FieldOfView * Deg2Rad * 0.5f);
    if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
    float ndcX = local.x / (local.z * tanHalf * Aspect());
    float ndcY = local.y / (local.z * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f + LensShiftY, local.z};
}

Vector3 CameraView::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * ScreenSize.x, v.y * ScreenSize.y, v.z};
}

Vector3 CameraView::ViewportToWorldPoint(Vector2 viewport, float depth) const {
    float tanHalf = std::tan(Pose.FieldOfView * Deg2Rad * 0.5f);
    const float y = viewport.y - LensShiftY;
    Vector3 local{(viewport.x * 2 - 1) * tanHalf * Aspect() * depth, (y * 2 - 1) * tanHalf * depth, depth};
    return Pose.Position + Pose.Rotation * local;
}

Ray CameraView::ViewportPointToRay(Vector2 viewport) const {
    Vector3 p = ViewportToWorldPoint(viewport, 1.0f);
    return {Pose.Position, (p - Pose.Position).Normalized()};
}

}  // namespace cubeisles
