#pragma once
// The arithmetic the skin patterns are drawn with, in doubles and our own series: no library sine, no
// fused multiply-add, nothing a compiler may fold differently, so every build paints the same bytes.

#include <cstdint>

namespace cubeisles::skinart {

inline constexpr double kPi = 3.14159265358979323846;

/// Sine by its Taylor series on [-pi/2, pi/2] after an exact reduction; error below 1e-13.
inline double Sin(double x) {
    const double turns = x / (2 * kPi);
    double k = static_cast<double>(static_cast<std::int64_t>(turns >= 0 ? turns + 0.5 : turns - 0.5));
    x -= k * (2 * kPi);
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    const double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 9; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
inline double Cos(double x) {
    return Sin(x + kPi / 2);
}

inline double Clamp01(double x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}
inline double Smooth(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double Floor(double x) {
    double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t > x ? t - 1 : t;
}
inline double Fract(double x) {
    return x - Floor(x);
}

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// A colour with channels 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
inline Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}

/// A well-mixed 32-bit hash (our own, so the same on every platform).
inline std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}
/// 0..1 from a hash of three lattice coordinates and a seed.
inline double Lattice(std::int32_t i, std::int32_t j, std::int32_t k, std::uint32_t seed) {
    std::uint32_t h =
        Hash(static_cast<std::uint32_t>(i) * 0x8DA6B343u ^ static_cast<std::uint32_t>(j) * 0xD8163841u ^
             static_cast<std::uint32_t>(k) * 0xCB1AB31Fu ^ seed);
    return static_cast<double>(h >> 8) / 16777216.0;
}
/// Smooth value noise in 3D, 0..1; patterns sample it at points of the unit sphere, so it has no seam.
inline double Noise(Vec3 p, std::uint32_t seed) {
    const double fx = Floor(p.x), fy = Floor(p.y), fz = Floor(p.z);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy),
               iz = static_cast<std::int32_t>(fz);
    const double tx = Smooth(0, 1, p.x - fx), ty = Smooth(0, 1, p.y - fy), tz = Smooth(0, 1, p.z - fz);
    double corner[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c) corner[a][b][c] = Lattice(ix + a, iy + b, iz + c, seed);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = lerp(corner[0][0][0], corner[1][0][0], tx),
                 x10 = lerp(corner[0][1][0], corner[1][1][0], tx),
                 x01 = lerp(corner[0][0][1], corner[1][0][1], tx),
                 x11 = lerp(corner[0][1][1], corner[1][1][1], tx);
    return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}
/// Four octaves of Noise, 0..1.
inline double Fbm(Vec3 p, std::uint32_t seed) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += Noise(p, seed + static_cast<std::uint32_t>(octave) * 101u) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        p = p * 2.03;
    }
    return sum / total;
}

}  // namespace cubeisles::skinart
