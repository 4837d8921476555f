#include "Preview.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cubeisles::islandgen {
namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb Mul(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
};
Rgb FromHex(std::uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}
Rgb Mix(Rgb a, Rgb b, float t) {
    return a * (1 - t) + b * t;
}

const Rgb kSkyTop = FromHex(0x9FE3FA);
const Rgb kSkyHorizon = FromHex(0xFFF3DC);
const Rgb kField = FromHex(0xB9EBC4);
const Rgb kSunColour{1.00f, 0.93f, 0.80f};
const Rgb kAmbient{0.50f, 0.56f, 0.66f};
// Towards the sun: high, behind the viewer and on the right (+X), the side of the engine's default sun.
const Vec3 kSun = Vec3{0.45f, 0.80f, -0.40f}.Normalized();

struct Camera {
    Vec3 Eye;
    Rotation ToWorld, ToCamera;
    float TanY = 0, TanX = 0;
};

class Raster {
public:
    Raster(int w, int h, Camera cam)
        : W(w),
          H(h),
          Cam(cam),
          Colour(static_cast<std::size_t>(w * h)),
          Depth(static_cast<std::size_t>(w * h), 1e30f) {}

    /// Screen position (pixels) and camera depth of a world point.
    bool Project(Vec3 p, float& sx, float& sy, float& depth) const {
        Vec3 c = Cam.ToCamera * (p - Cam.Eye);
        if (c.z < 0.05f) return false;
        // The engine's frame is left-handed: camera +X is on the screen's right, as in the game.
        float nx = (c.x / c.z) / Cam.TanX, ny = (c.y / c.z) / Cam.TanY;
        sx = (nx + 1) * 0.5f * W;
        sy = (1 - ny) * 0.5f * H;
        depth = c.z;
        return true;
    }

    Vec3 RayDirection(float px, float py) const {
        float nx = (px + 0.5f) / W * 2 - 1, ny = 1 - (py + 0.5f) / H * 2;
        return (Cam.ToWorld * Vec3{nx * Cam.TanX, ny * Cam.TanY, 1}).Normalized();
    }

    Rgb Fog(Rgb c, float distance) const {
        float f = std::clamp((distance - 45.0f) / 140.0f, 0.0f, 0.75f);
        return Mix(c, kSkyHorizon, f);
    }

    /// A flat-shaded quad (corners in order) whose edges are darkened like the game's cube material.
    void Quad(const std::array<Vec3, 4>& q, Rgb albedo, float edge, float gloss = 0) {
        Vec3 n = (q[1] - q[0]).Cross(q[3] - q[0]).Normalized();
        Vec3 centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        if (n.Dot(Cam.Eye - centre) < 0) n = n * -1.0f;
        float lambert = std::max(0.0f, n.Dot(kSun));
        Rgb lit = albedo.Mul(kAmbient + kSunColour * (0.62f * lambert)) * 1.08f;
        if (n.y > 0.7f) lit = lit * 1.06f;
        if (gloss > 0) {
            Vec3 view = (Cam.Eye - centre).Normalized();
            Vec3 half = (view + kSun).Normalized();
            float spec = std::pow(std::max(0.0f, n.Dot(half)), 24.0f) * gloss;
            lit = lit + Rgb{spec, spec, spec};
        }
        float lenS = (q[1] - q[0]).Length(), lenT = (q[3] - q[0]).Length();
        Tri(q[0], q[1], q[2], {0, 0}, {1, 0}, {1, 1}, lit, lenS, lenT, edge);
        Tri(q[0], q[2], q[3], {0, 0}, {1, 1}, {0, 1}, lit, lenS, lenT, edge);
    }

    void Box(Vec3 lo, Vec3 hi, Rgb albedo, const Rotation* rot = nullptr, Vec3 origin = {},
             float edge = 0.045f) {
        std::array<Vec3, 8> c;
        for (int k = 0; k < 8; ++k) {
            Vec3 p{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
            c[k] = rot ? origin + (*rot) * p : p;
        }
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        Vec3 centre = (c[0] + c[7]) * 0.5f;
        for (auto& f : faces) {
            std::array<Vec3, 4> q{c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
            Vec3 fc = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
            Vec3 outward = fc - centre;
            if (outward.Dot(Cam.Eye - fc) <= 0) continue;  // faces away from the camera
            Quad(q, albedo, edge);
        }
    }

    void Cylinder(Vec3 centre, Vec3 axis, float radius, float height, Rgb albedo, Rgb cap) {
        Vec3 a = axis.Normalized();
        Vec3 side =
            std::fabs(a.y) < 0.9f ? Vec3{0, 1, 0}.Cross(a).Normalized() : Vec3{1, 0, 0}.Cross(a).Normalized();
        Vec3 other = a.Cross(side);
        const int n = 20;
        Vec3 b = centre - a * (height * 0.5f), t = centre + a * (height * 0.5f);
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            Vec3 r0 = side * (std::cos(a0) * radius) + other * (std::sin(a0) * radius);
            Vec3 r1 = side * (std::cos(a1) * radius) + other * (std::sin(a1) * radius);
            Vec3 mid = (r0 + r1) * 0.5f;
            if (mid.Dot(Cam.Eye - (centre + mid)) > 0) {
                // Bands across the post read as a hazard.
                const int bands = std::max(1, static_cast<int>(height / 0.8f));
                for (int k = 0; k < bands; ++k) {
                    Vec3 s0 = b + a * (height * k / bands), s1 = b + a * (height * (k + 1) / bands);
                    Quad({s0 + r0, s0 + r1, s1 + r1, s1 + r0}, (k % 2) ? cap : albedo, 0);
                }
            }
            Vec3 end = a.Dot(Cam.Eye - t) > 0 ? t : b;
            Quad({end, end + r0, end + r1, end}, cap, 0);
        }
    }

    void Ball(Vec3 centre, float radius, Rgb albedo, float gloss) {
        const int rings = 8, segs = 14;
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segs; ++j) {
                auto P = [&](int ii, int jj) {
                    float th = kPi * ii / rings, ph = 2 * kPi * jj / segs;
                    return centre +
                           Vec3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)} *
                               radius;
                };
                std::array<Vec3, 4> q{P(i, j), P(i, j + 1), P(i + 1, j + 1), P(i + 1, j)};
                Vec3 fc = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
                if ((fc - centre).Dot(Cam.Eye - fc) <= 0) continue;
                Vec3 n = (fc - centre).Normalized();
                float lambert = std::max(0.0f, n.Dot(kSun));
                Rgb lit = albedo.Mul(kAmbient + kSunColour * (0.62f * lambert)) * 1.1f;
                Vec3 half = ((Cam.Eye - fc).Normalized() + kSun).Normalized();
                float spec = std::pow(std::max(0.0f, n.Dot(half)), 30.0f) * gloss;
                lit = lit + Rgb{spec, spec, spec};
                Tri(q[0], q[1], q[2], {0, 0}, {1, 0}, {1, 1}, lit, 1, 1, 0);
                Tri(q[0], q[2], q[3], {0, 0}, {1, 1}, {0, 1}, lit, 1, 1, 0);
            }
    }

    int W, H;
    Camera Cam;
    std::vector<Rgb> Colour;
    std::vector<float> Depth;

private:
    struct UV {
        float s, t;
    };

    void Tri(Vec3 a, Vec3 b, Vec3 c, UV ua, UV ub, UV uc, Rgb lit, float lenS, float lenT, float edge) {
        float ax, ay, az, bx, by, bz, cx, cy, cz;
        if (!Project(a, ax, ay, az) || !Project(b, bx, by, bz) || !Project(c, cx, cy, cz)) return;
        float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (std::fabs(area) < 1e-9f) return;
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
        int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
        int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
        float iza = 1 / az, izb = 1 / bz, izc = 1 / cz;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
                float w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
                float w2 = 1 - w0 - w1;
                if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
                float iz = w0 * iza + w1 * izb + w2 * izc;
                float depth = 1 / iz;
                std::size_t idx = static_cast<std::size_t>(y) * W + x;
                if (depth >= Depth[idx]) continue;
                Rgb colour = lit;
                if (edge > 0) {
                    float s = (w0 * ua.s * iza + w1 * ub.s * izb + w2 * uc.s * izc) * depth;
                    float t = (w0 * ua.t * iza + w1 * ub.t * izb + w2 * uc.t * izc) * depth;
                    float es = std::min(s, 1 - s) * lenS, et = std::min(t, 1 - t) * lenT;
                    if (std::min(es, et) < edge) colour = colour * 0.70f;
                }
                Depth[idx] = depth;
                Colour[idx] = Fog(colour, depth);
            }
    }
};

Camera MakeCamera(Vec3 eye, Rotation rot, float fovY, float aspect) {
    Camera c;
    c.Eye = eye;
    c.ToWorld = rot;
    c.ToCamera = rot.Transposed();
    c.TanY = std::tan(fovY * 0.5f * kDeg);
    c.TanX = c.TanY * aspect;
    return c;
}

Rotation LookAt(Vec3 eye, Vec3 target) {
    Vec3 f = (target - eye).Normalized();
    float yaw = std::atan2(f.x, f.z) / kDeg;
    float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) / kDeg;
    return Rotation::Euler(pitch, yaw, 0);
}

}  // namespace

PreviewImage RenderPreview(const Island& is, PreviewView view, int width, int height,
                           const ShotSurvey* survey) {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < is.Cubes.size(); ++i) {
        Vec3 a, b;
        is.CubeBounds(i, a, b);
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    Camera cam;
    if (view == PreviewView::Game) {
        cam = MakeCamera(is.CameraPosition,
                         Rotation::Euler(is.CameraEuler.x, is.CameraEuler.y, is.CameraEuler.z),
                         is.FieldOfView, static_cast<float>(width) / height);
    } else {
        Vec3 centre = (lo + hi) * 0.5f;
        float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 8.0f});
        // From the front and to the player's left (-X), above: the overview shows two sides and the top.
        Vec3 eye = centre + Vec3{-0.55f, 0.55f, -1.0f}.Normalized() * (size * 2.3f + 6.0f);
        centre.z -= 0.15f * size;  // a little of the approach too
        cam = MakeCamera(eye, LookAt(eye, centre), 34.0f, static_cast<float>(width) / height);
    }
    Raster r(width, height, cam);

    // Shadow footprint: how much of each 0.5 m ground cell lies under the layout.
    const float cell = 0.5f;
    const int gx = 120, gz = 120;
    std::vector<float> shade(static_cast<std::size_t>(gx * gz), 0);
    auto cellOf = [&](float x, float z, int& ix, int& iz) {
        ix = static_cast<int>(std::floor(x / cell)) + gx / 2;
        iz = static_cast<int>(std::floor(z / cell));
        return ix >= 0 && ix < gx && iz >= 0 && iz < gz;
    };
    for (std::size_t i = 0; i < is.Cubes.size(); ++i) {
        Vec3 a, b;
        is.CubeBounds(i, a, b);
        for (float x = a.x + 0.1f; x < b.x; x += cell * 0.5f)
            for (float z = a.z + 0.1f; z < b.z; z += cell * 0.5f) {
                int ix, iz;
                if (cellOf(x, z, ix, iz)) shade[iz * gx + ix] = 1;
            }
    }
    std::vector<float> blurred(shade.size(), 0);
    const int radius = 4;
    for (int z = 0; z < gz; ++z)
        for (int x = 0; x < gx; ++x) {
            float sum = 0;
            int count = 0;
            for (int dz = -radius; dz <= radius; ++dz)
                for (int dx = -radius; dx <= radius; ++dx) {
                    int xx = x + dx, zz = z + dz;
                    ++count;
                    if (xx >= 0 && xx < gx && zz >= 0 && zz < gz) sum += shade[zz * gx + xx];
                }
            blurred[z * gx + x] = sum / count;
        }

    // Sky and the stage field.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec3 d = r.RayDirection(static_cast<float>(x), static_cast<float>(y));
            std::size_t idx = static_cast<std::size_t>(y) * width + x;
            if (d.y < -1e-4f) {
                float t = -cam.Eye.y / d.y;
                Vec3 p = cam.Eye + d * t;
                Rgb c = kField;
                int ix, iz;
                if (cellOf(p.x, p.z, ix, iz)) c = c * (1 - 0.28f * blurred[iz * gx + ix]);
                // The launcher's pad and a faint lane to the island.
                if (std::fabs(p.x) < 1.6f && p.z > -1.6f && p.z < 1.6f) c = c * 0.9f;
                r.Colour[idx] = r.Fog(c, t);
                r.Depth[idx] = (cam.ToCamera * (p - cam.Eye)).z;
            } else {
                float up = std::clamp(d.y * 2.2f, 0.0f, 1.0f);
                r.Colour[idx] = Mix(kSkyHorizon, kSkyTop, std::sqrt(up));
            }
        }

    Rotation volume = Rotation::Euler(is.VolumeEuler.x, is.VolumeEuler.y, is.VolumeEuler.z);
    for (const auto& c : is.Cubes) {
        Vec3 h = c.Size * 0.5f;
        r.Box(c.Position - h, c.Position + h, FromHex(Info(c.Colour).Rgb), &volume, is.VolumePosition,
              0.045f + 0.03f * (c.Size.x + c.Size.y + c.Size.z) / 3);
    }
    Rgb post = FromHex(Info(kObstaclePaint).Rgb), band = FromHex(0xFFD43B);
    for (const auto& o : is.Obstacles) {
        Rotation rot = Rotation::Euler(o.Spec.RotationDeg[0], o.Spec.RotationDeg[1], o.Spec.RotationDeg[2]);
        r.Cylinder(o.Position, rot * Vec3{0, 1, 0}, o.Spec.Radius, o.Spec.Height, post, band);
    }
    if (is.Key) {
        Rgb gold = FromHex(0xFFC21A);
        Vec3 k = *is.Key;
        r.Box(k + Vec3{-0.09f, -0.55f, -0.09f}, k + Vec3{0.09f, 0.25f, 0.09f}, gold);
        r.Box(k + Vec3{-0.35f, -0.55f, -0.09f}, k + Vec3{0.09f, -0.4f, 0.09f}, gold);
        r.Box(k + Vec3{-0.28f, -0.3f, -0.09f}, k + Vec3{0.09f, -0.18f, 0.09f}, gold);
        r.Box(k + Vec3{-0.32f, 0.25f, -0.09f}, k + Vec3{0.32f, 0.75f, 0.09f}, gold);
    }
    // The launcher with its ball, and the best shot's markers.
    r.Box(is.Entry + Vec3{-0.7f, -1.0f, -0.7f}, is.Entry + Vec3{0.7f, -0.35f, 0.7f}, FromHex(0x5C6680));
    r.Ball(is.Entry, is.ProjectileRadius, FromHex(0xFF5FA8), 0.8f);
    if (survey && view == PreviewView::Game) {
        Vec3 last = is.Entry;
        for (const Vec3& p : AimPathPoints(is, survey->BestAim, 40))
            if ((p - last).Length() >= 1.6f) {
                r.Ball(p, 0.12f, Rgb{1, 1, 1}, 0);
                last = p;
            }
    }

    PreviewImage img;
    img.Width = width;
    img.Height = height;
    img.Rgb.resize(static_cast<std::size_t>(width * height * 3));
    for (std::size_t i = 0; i < r.Colour.size(); ++i) {
        img.Rgb[i * 3 + 0] = static_cast<std::uint8_t>(std::clamp(r.Colour[i].r, 0.0f, 1.0f) * 255 + 0.5f);
        img.Rgb[i * 3 + 1] = static_cast<std::uint8_t>(std::clamp(r.Colour[i].g, 0.0f, 1.0f) * 255 + 0.5f);
        img.Rgb[i * 3 + 2] = static_cast<std::uint8_t>(std::clamp(r.Colour[i].b, 0.0f, 1.0f) * 255 + 0.5f);
    }
    return img;
}

void Paste(PreviewImage& sheet, const PreviewImage& tile, int x, int y) {
    for (int ty = 0; ty < tile.Height; ++ty)
        for (int tx = 0; tx < tile.Width; ++tx) {
            int sx = x + tx, sy = y + ty;
            if (sx < 0 || sy < 0 || sx >= sheet.Width || sy >= sheet.Height) continue;
            for (int k = 0; k < 3; ++k)
                sheet.Rgb[(static_cast<std::size_t>(sy) * sheet.Width + sx) * 3 + k] =
                    tile.Rgb[(static_cast<std::size_t>(ty) * tile.Width + tx) * 3 + k];
        }
}

}  // namespace cubeisles::islandgen
