#pragma once
// The little vector maths the tool needs, with the engine's conventions: a left-handed frame with +X
// right, +Y up and +Z forward (a viewer looking along +Z sees +X on the right), Euler angles in degrees
// applied about Z, then X, then Y. A positive angle about Y turns +Z towards +X (clockwise seen from
// above); a positive angle about X tilts +Z down.

#include <algorithm>
#include <cmath>

namespace cubeisles::islandgen {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg = kPi / 180.0f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const { return std::sqrt(Dot(*this)); }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-9f ? *this * (1.0f / l) : Vec3{};
    }
};

/// A rotation as a 3x3 matrix (rows), built from Euler degrees the engine's way.
struct Rotation {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static Rotation Euler(float xDeg, float yDeg, float zDeg) {
        return AboutY(yDeg) * AboutX(xDeg) * AboutZ(zDeg);
    }
    static Rotation AboutX(float deg) {
        float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
        return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    }
    static Rotation AboutY(float deg) {
        float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
        return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    }
    static Rotation AboutZ(float deg) {
        float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
        return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    }
    Rotation operator*(const Rotation& o) const {
        Rotation r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    Vec3 operator*(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Rotation Transposed() const {
        Rotation r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        return r;
    }
};

}  // namespace cubeisles::islandgen
