#pragma once
// A 2D affine map (rotation, scale, shear and translation) and an axis-aligned rectangle: the maths of
// UI nodes, which live in a plane and never need a 4x4 matrix.

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace cubeisles {

/// Axis-aligned rectangle by its corners; y grows upwards.
struct UiRect {
    float XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    float Width() const { return XMax - XMin; }
    float Height() const { return YMax - YMin; }
    Vector2 Center() const { return {(XMin + XMax) * 0.5f, (YMin + YMax) * 0.5f}; }
    Vector2 Size() const { return {Width(), Height()}; }
    /// Edges included, so that a press exactly on a border counts.
    bool Contains(Vector2 p) const { return p.x >= XMin && p.x <= XMax && p.y >= YMin && p.y <= YMax; }
    /// Whether the two share any area (touching edges do not count).
    bool Overlaps(const UiRect& o) const {
        return XMin < o.XMax && o.XMin < XMax && YMin < o.YMax && o.YMin < YMax;
    }
    /// The area both cover; empty (zero or negative size) when they do not overlap.
    UiRect Intersect(const UiRect& o) const {
        return {std::max(XMin, o.XMin), std::max(YMin, o.YMin), std::min(XMax, o.XMax),
                std::min(YMax, o.YMax)};
    }
    bool operator==(const UiRect&) const = default;
};

/// x' = A x + C y + Tx, y' = B x + D y + Ty.
struct Affine2 {
    float A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

    static Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scaling(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Translation, then rotation by `degrees` (counter-clockwise), then scale: the order of a node.
    static Affine2 Trs(Vector2 t, float degrees, Vector2 s) {
        if (degrees == 0.0f) return {s.x, 0, 0, s.y, t.x, t.y};
        const float r = degrees * Deg2Rad, c = std::cos(r), n = std::sin(r);
        return {c * s.x, n * s.x, -n * s.y, c * s.y, t.x, t.y};
    }

    Affine2 operator*(const Affine2& o) const {
        return {A * o.A + C * o.B, B * o.A + D * o.B,        A * o.C + C * o.D,
                B * o.C + D * o.D, A * o.Tx + C * o.Ty + Tx, B * o.Tx + D * o.Ty + Ty};
    }
    Vector2 Apply(Vector2 p) const { return {A * p.x + C * p.y + Tx, B * p.x + D * p.y + Ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {A * v.x + C * v.y, B * v.x + D * v.y}; }
    float Determinant() const { return A * D - B * C; }
    /// The inverse map; a degenerate map (a node scaled to zero) inverts to one that sends everything
    /// far away, so that nothing is hit through it.
    Affine2 Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 1e30f, 1e30f};
        const float i = 1.0f / det;
        return {D * i, -B * i, -C * i, A * i, (C * Ty - D * Tx) * i, (B * Tx - A * Ty) * i};
    }
    /// Length of a unit step along local x and y on screen: how much the map magnifies.
    float MeanScale() const { return std::sqrt(std::fabs(Determinant())); }
    /// Bounds of a local rectangle after the map.
    UiRect Bounds(const UiRect& r) const {
        const Vector2 p[4] = {Apply({r.XMin, r.YMin}), Apply({r.XMax, r.YMin}), Apply({r.XMin, r.YMax}),
                              Apply({r.XMax, r.YMax})};
        UiRect out{p[0].x, p[0].y, p[0].x, p[0].y};
        for (const Vector2& q : p) {
            out.XMin = std::min(out.XMin, q.x);
            out.YMin = std::min(out.YMin, q.y);
            out.XMax = std::max(out.XMax, q.x);
            out.YMax = std::max(out.YMax, q.y);
        }
        return out;
    }
};

}  // namespace cubeisles
