#pragma once
// Shared helpers of the design builders: the one-letter colour key of sprite pictures and ready-made
// obstacles.

#include <algorithm>
#include <cstdint>

#include "Design.h"
#include "Geometry.h"

namespace cubeisles::islandgen {

/// Sprite colour key, the same letters in every picture:
///   r Red  o Orange  y Yellow  l Lime  g Green  t Teal  s Sky  b Blue  p Purple  k Pink
///   w White  c Cream  n Sand  h Brown  e Stone  a Slate  x Charcoal  d Gold  i Ice
inline Paint Key(char ch) {
    switch (ch) {
        case 'r':
            return Paint::Red;
        case 'o':
            return Paint::Orange;
        case 'y':
            return Paint::Yellow;
        case 'l':
            return Paint::Lime;
        case 'g':
            return Paint::Green;
        case 't':
            return Paint::Teal;
        case 's':
            return Paint::Sky;
        case 'b':
            return Paint::Blue;
        case 'p':
            return Paint::Purple;
        case 'k':
            return Paint::Pink;
        case 'w':
            return Paint::White;
        case 'c':
            return Paint::Cream;
        case 'n':
            return Paint::Sand;
        case 'h':
            return Paint::Brown;
        case 'e':
            return Paint::Stone;
        case 'a':
            return Paint::Slate;
        case 'x':
            return Paint::Charcoal;
        case 'd':
            return Paint::Gold;
        case 'i':
            return Paint::Ice;
        default:
            return Paint::None;
    }
}

/// A fixed hash of a cell, for speckles and weathering that look random but never change.
inline unsigned CellHash(int a, int b, int c) {
    unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u ^
                 static_cast<unsigned>(c) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

/// A tiny generator of our own (PCG32), for layouts drawn by chance: the same seed gives the same
/// layout with every compiler.
class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed) : _state(seed * 6364136223846793005ull + 1442695040888963407ull) {
        Next();
    }
    std::uint32_t Next() {
        std::uint64_t old = _state;
        _state = old * 6364136223846793005ull + 1442695040888963407ull;
        std::uint32_t xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        std::uint32_t rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    /// 0 .. bound - 1 (bound > 0), by rejection so every value is equally likely.
    int Below(int bound) {
        std::uint32_t b = static_cast<std::uint32_t>(bound);
        std::uint32_t threshold = (0u - b) % b;
        for (;;) {
            std::uint32_t r = Next();
            if (r >= threshold) return static_cast<int>(r % b);
        }
    }

private:
    std::uint64_t _state;
};

inline Design NewDesign(float pitch) {
    Design d;
    d.Cubes = Canvas(pitch);
    return d;
}

/// A post standing on the ground at (right, forward) metres from the launcher.
inline ObstacleSpec Post(float right, float forward, float radius = 0.7f, float height = 3.5f) {
    ObstacleSpec o;
    o.Centre = {right, height * 0.5f, forward};
    o.Radius = radius;
    o.Height = height;
    return o;
}

/// A post that rises by `amount` and sinks back, over and over.
inline ObstacleSpec RisingPost(float right, float forward, float amount, float moveTime, float delay = 0,
                               float radius = 0.7f, float height = 4.0f) {
    ObstacleSpec o = Post(right, forward, radius, height);
    o.Moving = true;
    o.MoveAmount = amount;
    o.MoveTime = moveTime;
    o.Delay = delay;
    return o;
}

/// Repaints the nearest filled cell seen from the launcher along (u, y); false when the column is empty.
inline bool PaintFront(Canvas& c, int u, int y, Paint p) {
    for (int z = 0; z < Canvas::kDepth; ++z)
        if (c.Filled(u, y, z)) {
            c.Set(u, y, z, p);
            return true;
        }
    return false;
}

/// Draws a picture centred across u = 0 (its middle column on u = 0), bottom row at y0.
/// `centreColumn` (default: the middle one) lands on u = 0, where the straight shot flies.
inline void CentredSprite(Canvas& c, const std::vector<std::string>& rows, int y0, int z0, int depth,
                          bool rounded = false, bool hollow = false, int centreColumn = -1) {
    int w = 0;
    for (const auto& r : rows) w = std::max(w, static_cast<int>(r.size()));
    c.Sprite(rows, Key, centreColumn >= 0 ? -centreColumn : -(w / 2), y0, z0, depth, rounded, hollow);
}

}  // namespace cubeisles::islandgen
