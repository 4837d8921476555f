/*
 * Supplies the arithmetic that game and engine code share, with the short operations inline and
 * the longer ones in Math.cpp. The world is left-handed, with +X right, +Y up and +Z forward, and
 * angles cross the interface in degrees. Products of quaternions or matrices apply the right
 * operand first. Default values are neutral: zero vectors, opaque white, no rotation and the
 * identity matrix. Equality compares components exactly, so computed results that differ by
 * rounding are unequal.
 */
#pragma once
// Small value types for positions, rotations, colours and matrices. The engine layer converts them to
// its libraries' types internally so that game code never sees a third-party header.

#include <algorithm>
#include <cmath>

namespace cubeisles {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// t is not limited to 0..1: Lerp(10, 20, 1.5) is 25. Pass it through Clamp01 first where overshoot
// is unwanted.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Division by zero is not checked and follows floating-point rules, giving infinity or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
    // Saves the square root when only comparing, but the limit must be squared too: closer than 2
    // means below 4.
    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // A vector too short to have a direction becomes zero rather than NaN, so callers can test the
    // result for zero, as LookRotation does.
    Vector3 Normalized() const {
        float l = Length();
        return l > 1e-12f ? *this / l : Vector3{};
    }
    // Multiplies component by component, unlike Dot and Cross.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. Cross(Up(), Forward()) is Right(), which LookRotation
    // depends on.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
};
// Lets the factor stand on the left, which a member operator cannot offer.
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    // w starts at 0, which a matrix treats as a direction; a point needs w = 1 to be translated.
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

/// Linear RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From a 0xRRGGBB value, the way designers write colours.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
        // 0xFF8000 gives 1, 128 / 255 = 0.502 and 0. Bits above the lowest 24 are masked off, so
        // alpha comes only from its own parameter.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color a, Color b, float t) {
        // The qualified name is needed because the member Lerp hides the free function inside this
        // struct.
        return {cubeisles::Lerp(a.r, b.r, t), cubeisles::Lerp(a.g, b.g, t), cubeisles::Lerp(a.b, b.b, t),
                cubeisles::Lerp(a.a, b.a, t)};
    }
};

// A rotation as a quaternion with w last. Rotating, inverting and converting to a matrix are
// correct only at unit length; normalise after long chains of products, where rounding builds up.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {}; }
    constexpr bool operator==(const Quaternion&) const = default;

    // The axis may have any length above 1e-12, as it is normalised here. Half the angle goes in
    // because rotating a vector applies the quaternion twice: 90 degrees about +Y gives (0, 0.707,
    // 0, 0.707), which turns +Z to +X.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        float h = degrees * Deg2Rad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    /// Rotation about Z, then X, then Y (degrees), the usual order for authored Euler angles.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first, so this order must match the one EulerAngles() undoes.
        return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
               AngleAxis(zDeg, Vector3::Forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose forward (+Z) looks along `forward` with `up` as near to up as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    // Combines two rotations into one that applies `q` first. The order matters: a * b and b * a
    // generally differ.
    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * q^-1 into two cross products, which is cheaper than two quaternion products.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // The conjugate, which equals the inverse only at unit length.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of almost no length falls back to no rotation.
        return l > 1e-12f ? Quaternion{x / l, y / l, z / l, w / l} : Quaternion{};
    }
    // For unit quaternions this is the cosine of half the angle between the rotations; a negative
    // value means the two lie on opposite signs.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// Euler angles in degrees, inverse of Euler().
    Vector3 EulerAngles() const;
};

/// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL expects it.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // The field of view is the full vertical angle, and aspect is width over height. zNear and
    // zFar are positive distances and must differ.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix of a camera at `eye` with rotation `rot` (looking along its +Z).
    static Matrix4x4 View(Vector3 eye, Quaternion rot);
    // Takes row before column although storage runs by column: (1, 3) is m[13], the Y translation.
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Includes translation and divides by w; MultiplyVector does neither, and Multiply leaves w to
    // the caller.
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Vector4 Multiply(Vector4 v) const;
    Matrix4x4 Inverse() const;
    Vector3 Translation() const { return {m[12], m[13], m[14]}; }
};

}  // namespace cubeisles
