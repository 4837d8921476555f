#include "SkinTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cubeisles::skinart {
namespace {

/// Where a sample lies: its direction from the ball's centre and its texture coordinates (u round the
/// equator, v from the north pole down).
struct Spot {
    Vec3 Dir;
    double U, V;
};

using Painter = std::function<Rgb(const Spot&)>;

/// `count` points spread evenly over the sphere (a Fibonacci lattice), turned by `twist` radians.
std::vector<Vec3> SpreadPoints(int count, double twist) {
    std::vector<Vec3> points;
    const double golden = kPi * (3 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        const double y = 1 - 2 * (i + 0.5) / count;
        const double r = std::sqrt(1 - y * y);
        const double a = i * golden + twist;
        points.push_back({r * Cos(a), y, r * Sin(a)});
    }
    return points;
}

/// Chord distance from `d` to the nearest of `points`, and which one it is.
double Nearest(Vec3 d, const std::vector<Vec3>& points, std::size_t* which = nullptr) {
    double best = 4;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 e = d - points[i];
        const double dist = Dot(e, e);
        if (dist < best) {
            best = dist;
            if (which) *which = i;
        }
    }
    return std::sqrt(best);
}

/// Bands of `colours` down the ball from the north pole, `count` bands in all.
Rgb Bands(const Spot& s, const std::vector<Rgb>& colours, int count) {
    const auto band = static_cast<std::size_t>(std::min(count - 1, static_cast<int>(s.V * count)));
    return colours[band % colours.size()];
}

/// A gradient through `stops` (evenly spaced) from the north pole to the south.
Rgb Gradient(double t, const std::vector<Rgb>& stops) {
    const double at = Clamp01(t) * static_cast<double>(stops.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(at), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], Smooth(0, 1, at - static_cast<double>(i)));
}

Rgb Classic(const Spot&, Rgb classic) {
    return classic;
}

Rgb Stripes(const Spot& s) {
    return Bands(s, {Hex(0xF0283C), Hex(0xFFFFFF)}, 7);
}

Rgb Dots(const Spot& s) {
    static const std::vector<Vec3> dots = SpreadPoints(24, 0.4);
    return Nearest(s.Dir, dots) < 0.25 ? Hex(0xFFD21F) : Hex(0x1E6BFF);
}

Rgb TwoTone(const Spot& s) {
    if (std::fabs(s.Dir.y) < 0.045) return Hex(0x15883A);
    return s.Dir.y > 0 ? Hex(0x2ED15A) : Hex(0xFFFFFF);
}

Rgb Sunset(const Spot& s) {
    return Gradient(s.V, {Hex(0xFFE14D), Hex(0xFF8A2B), Hex(0xFF3D7F), Hex(0x7A2BD9)});
}

Rgb Checker(const Spot& s) {
    const int cell = static_cast<int>(s.U * 8) + static_cast<int>(s.V * 4);
    return cell % 2 ? Hex(0x1E1E24) : Hex(0xF7F7F7);
}

Rgb BeachBall(const Spot& s) {
    if (s.V < 0.07 || s.V > 0.93) return Hex(0xFFFFFF);
    static const std::vector<Rgb> gores = {Hex(0xF22B2B), Hex(0xFFFFFF), Hex(0x1F6FFF),
                                           Hex(0xFFFFFF), Hex(0xFFD000), Hex(0xFFFFFF)};
    return gores[static_cast<std::size_t>(s.U * 6) % gores.size()];
}

Rgb CandySwirl(const Spot& s) {
    // Stripes that turn round the ball as they run from pole to pole, like a lollipop's.
    static const std::vector<Rgb> colours = {Hex(0xFF3D9A), Hex(0xFFFFFF), Hex(0x2FD6B5), Hex(0xFFFFFF)};
    const auto band = static_cast<std::size_t>(Floor(s.U * 8 + s.V * 9));
    return colours[band % colours.size()];
}

Rgb Watermelon(const Spot& s) {
    if (s.V > 0.68) {
        // Rind: dark wavy stripes over a bright green.
        const double wave = Fract(s.U * 10 + 0.03 * Sin(s.V * 40));
        return wave < 0.4 ? Hex(0x1E8A35) : Hex(0x36C957);
    }
    if (s.V > 0.62) return Hex(0xD8F5B0);
    static const std::vector<Vec3> seeds = SpreadPoints(70, 1.3);
    return Nearest(s.Dir, seeds) < 0.07 && s.V < 0.56 ? Hex(0x2A1A16) : Hex(0xFF3B4E);
}

Rgb Earth(const Spot& s) {
    if (std::fabs(s.Dir.y) > 0.9) return Hex(0xF4FBFF);
    const double land = Fbm(s.Dir * 1.7, 11u);
    if (land > 0.53) return Mix(Hex(0x3CC35A), Hex(0xC9B25A), Smooth(0.45, 0.7, Fbm(s.Dir * 3.1, 29u)));
    if (land > 0.49) return Hex(0x4FB3FF);
    return Mix(Hex(0x1460C8), Hex(0x1E7BE6), Smooth(0.3, 0.7, Fbm(s.Dir * 2.3, 47u)));
}

Rgb Tennis(const Spot& s) {
    // The seam: where the ball meets the saddle y = 2xz, which wanders up and down twice round it and
    // crosses the front on a slant.
    const Vec3 d = s.Dir;
    const double f = d.y - 2 * d.x * d.z;
    const double grad = std::sqrt(4 * d.z * d.z + 1 + 4 * d.x * d.x);
    if (std::fabs(f) / grad < 0.05) return Hex(0xFFFFFF);
    const double felt = Noise(d * 24, 5u);
    return Mix(Hex(0xC8E62B), Hex(0xDDF54A), felt);
}

Rgb GoldSparkle(const Spot& s) {
    const Rgb gold = Mix(Hex(0xC8921A), Hex(0xFFD54A), Smooth(0.3, 0.75, Fbm(s.Dir * 2.5, 71u)));
    static const std::vector<Vec3> sparkles = SpreadPoints(46, 2.1);
    const double c = Nearest(s.Dir, sparkles);
    if (c < 0.03) return Hex(0xFFFBE6);
    const double glow = Clamp01(1 - c / 0.09);
    return Mix(gold, Hex(0xFFF3C0), glow * glow);
}

Rgb Galaxy(const Spot& s) {
    Rgb sky = Mix(Hex(0x140F3A), Hex(0x34197A), Smooth(0.3, 0.7, Fbm(s.Dir * 1.6, 83u)));
    sky = Mix(sky, Hex(0xC23BD6), 0.55 * Smooth(0.58, 0.75, Fbm(s.Dir * 2.2, 97u)));
    sky = Mix(sky, Hex(0x2EC4FF), 0.5 * Smooth(0.6, 0.78, Fbm(s.Dir * 2.2, 131u)));
    static const std::vector<Vec3> stars = SpreadPoints(140, 0.7);
    std::size_t which = 0;
    const double c = Nearest(s.Dir, stars, &which);
    const double size = 0.014 + 0.022 * Lattice(static_cast<std::int32_t>(which), 3, 7, 19u);
    if (c < size) return which % 3 ? Hex(0xFFFFFF) : Hex(0xA8F0FF);
    return sky;
}

Rgb Lava(const Spot& s) {
    const double vein = std::fabs(Fbm(s.Dir * 2.2, 151u) - 0.5);
    const Rgb rock = Mix(Hex(0x2B1A17), Hex(0x46261D), Noise(s.Dir * 9, 163u));
    if (vein < 0.035) return Mix(Hex(0xFFD23F), Hex(0xFF5A1F), vein / 0.035);
    return Mix(rock, Hex(0xB8341A), Clamp01(1 - (vein - 0.035) / 0.03) * 0.8);
}

Rgb Rainbow(const Spot& s) {
    return Bands(s,
                 {Hex(0xFF3B30), Hex(0xFF9500), Hex(0xFFD60A), Hex(0x34C759), Hex(0x0A84FF), Hex(0x5E5CE6),
                  Hex(0xBF5AF2)},
                 7);
}

Rgb Zigzag(const Spot& s) {
    // Bands whose edges are a triangle wave of the longitude, eight teeth to a turn: wide enough to read
    // as chevrons on a tile of the roulette, shallow enough that no band pinches off.
    const double tooth = std::fabs(2 * Fract(s.U * 8) - 1) - 0.5;
    static const std::vector<Rgb> colours = {Hex(0x14C8C0), Hex(0xFFD21F), Hex(0xFF4F6D), Hex(0xFFFFFF)};
    const auto band = static_cast<std::size_t>(std::max(0.0, Floor((s.V + 0.05 * tooth) * 8 + 0.5)));
    return colours[band % colours.size()];
}

/// Paints with two by two samples a texel, so pattern edges come out smooth.
Image Paint(const Painter& painter) {
    Image img(kTextureWidth, kTextureHeight);
    constexpr int kSamples = 2;
    for (int y = 0; y < kTextureHeight; ++y)
        for (int x = 0; x < kTextureWidth; ++x) {
            Rgb sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double u = (x + (sx + 0.5) / kSamples) / kTextureWidth;
                    const double v = (y + (sy + 0.5) / kSamples) / kTextureHeight;
                    const double lon = (u - 0.5) * 2 * kPi, polar = v * kPi;
                    const double r = Sin(polar);
                    const Rgb c = painter({{r * Cos(lon), Cos(polar), r * Sin(lon)}, u, v});
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            const double n = kSamples * kSamples;
            auto byte = [n](double c) { return static_cast<std::uint8_t>(Clamp01(c / n) * 255 + 0.5); };
            img.Set(x, y, {byte(sum.r), byte(sum.g), byte(sum.b), 255});
        }
    return img;
}

}  // namespace

const std::vector<SkinPattern>& SkinPatterns() {
    static const std::vector<SkinPattern> patterns = {
        {1, "classic"},    {2, "stripes"}, {3, "dots"},       {4, "two-tone"},
        {5, "sunset"},     {6, "checker"}, {7, "beach ball"}, {8, "candy"},
        {9, "watermelon"}, {10, "earth"},  {11, "tennis"},    {12, "gold sparkle"},
        {13, "galaxy"},    {14, "lava"},   {15, "rainbow"},   {16, "zigzag"},
    };
    return patterns;
}

Image MakeSkinTexture(int id, Rgb classic) {
    switch (id) {
        case 1:
            return Paint([classic](const Spot& s) { return Classic(s, classic); });
        case 2:
            return Paint(Stripes);
        case 3:
            return Paint(Dots);
        case 4:
            return Paint(TwoTone);
        case 5:
            return Paint(Sunset);
        case 6:
            return Paint(Checker);
        case 7:
            return Paint(BeachBall);
        case 8:
            return Paint(CandySwirl);
        case 9:
            return Paint(Watermelon);
        case 10:
            return Paint(Earth);
        case 11:
            return Paint(Tennis);
        case 12:
            return Paint(GoldSparkle);
        case 13:
            return Paint(Galaxy);
        case 14:
            return Paint(Lava);
        case 15:
            return Paint(Rainbow);
        case 16:
            return Paint(Zigzag);
        default:
            return {};
    }
}

std::string SkinFileName(int id) {
    return "skin_" + std::to_string(id) + ".png";
}

}  // namespace cubeisles::skinart
