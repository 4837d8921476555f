#pragma once
// The aimed flight of a projectile: a quadratic Bézier from the launcher through a control point to a
// target point, as three world positions, and the evaluation of such a curve.

#include <algorithm>

#include "platform/core/Math.h"

namespace cubeisles {

/// A launch path: start (the launcher), control and end (the target point), in world space.
struct Path {
    Vector3 Start;
    Vector3 Control;
    Vector3 End;

    Path() = default;
    Path(Vector3 start, Vector3 control, Vector3 end) : Start(start), Control(control), End(end) {}
};

/// Quadratic Bézier evaluation by repeated interpolation.
struct SimpleBezier {
    /// a + (b - a) * t, with t first clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    /// The point at `t` (0..1, clamped) of the curve from `ip` through control `cp` to `tp`.
    static Vector3 GetPoint(Vector3 ip, Vector3 cp, Vector3 tp, float t) {
        return Lerp(Lerp(ip, cp, t), Lerp(cp, tp, t), t);
    }
    /// The same for a Path.
    static Vector3 GetPoint(const Path& path, float t) {
        return GetPoint(path.Start, path.Control, path.End, t);
    }
};

}  // namespace cubeisles
