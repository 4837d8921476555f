#include "Island.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace cubeisles::islandgen {
namespace {

// The launcher: every island shoots alike, so a player's feel for the drag carries over.
constexpr float kLauncherHeight = 1.0f;
constexpr float kFieldOfView = 60.0f;
constexpr float kAspect = 9.0f / 16.0f;

/// The designer's view frame is the island's frame: right as seen from the launcher is +X.
Vec3 FromView(ViewPoint p) {
    return {p.Right, p.Up, p.Forward};
}

std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed) {
    std::uint64_t h = 1469598103934665603ull ^ seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // A final mix so that similar names give unrelated ids.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

/// A stable GUID for a design: the same name always gives the same id, so regenerating the files never
/// changes which islands a player's saved "last generated level" names.
std::string StableGuid(const std::string& name) {
    std::uint64_t a = Fnv1a("cubeisles/island/" + name, 0x5bd1e995ull);
    std::uint64_t b = Fnv1a("cubeisles/island/" + name, 0x27d4eb2full);
    a = (a & ~0xF000ull) | 0x5000ull;                         // version nibble
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant bits
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

std::string Num(float v) {
    // Four decimals are far finer than any authored distance and keep the text stable across compilers.
    double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0"
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", r);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Vec(Vec3 v) {
    return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]";
}
std::string VecCompact(Vec3 v) {
    return "[" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]";
}
std::string Str(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

// --- Shots -------------------------------------------------------------------------------------------

float AimToAngle(float aim, float threshold) {
    float s = aim < 0 ? -1.0f : 1.0f;
    float a = std::fabs(aim);
    return a <= 0.5f ? threshold * s * a * 2.0f : threshold * s * (0.75f - a) * 4.0f;
}

/// A positive angle swings the point towards +X, to the right of the screen.
Vec3 AimPoint(const Island& is, float angleDeg, float distance) {
    Vec3 dir{std::sin(angleDeg * kDeg), 0, std::cos(angleDeg * kDeg)};
    return is.Entry + dir * (distance / std::cos(angleDeg * kDeg)) +
           Vec3{0, is.Elevation * distance / is.TargetDistance, 0};
}

Vec3 Bezier(Vec3 a, Vec3 b, Vec3 c, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Vec3 ab = a + (b - a) * t, bc = b + (c - b) * t;
    return ab + (bc - ab) * t;
}

Vec3 CatmullRom(const std::vector<Vec3>& pts, bool closed, float s) {
    const int n = static_cast<int>(pts.size());
    if (n == 1) return pts[0];
    const int segments = closed ? n : n - 1;
    float f = std::clamp(s, 0.0f, 1.0f) * segments;
    int i = std::min(static_cast<int>(f), segments - 1);
    float t = f - i;
    auto P = [&](int k) {
        if (closed) return pts[((k % n) + n) % n];
        return pts[std::clamp(k, 0, n - 1)];
    };
    Vec3 p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

/// One pose an obstacle can take while it moves: a cylinder, or a ball around it when it turns.
struct ObstaclePose {
    Vec3 Centre, Axis;
    float Radius, HalfHeight;
    bool Ball;
};

std::vector<ObstaclePose> SweptPoses(const ObstacleOut& o) {
    const ObstacleSpec& s = o.Spec;
    Rotation rot = Rotation::Euler(s.RotationDeg[0], s.RotationDeg[1], s.RotationDeg[2]);
    Vec3 axis = rot * Vec3{0, 1, 0};
    float radius = s.Radius, half = s.Height * 0.5f;
    bool turns = false;
    std::vector<Vec3> centres{o.Position};
    for (const auto& a : s.Animations) {
        if (a.Kind == "Rotate") turns = true;
        if (a.Kind == "Scale")
            for (const auto& st : a.Steps) {
                radius = std::max(radius, s.Radius * std::max(st.EndValue[0], st.EndValue[2]));
                half = std::max(half, s.Height * 0.5f * st.EndValue[1]);
            }
        if (a.Kind == "Path") {
            centres.clear();
            for (int k = 0; k <= 64; ++k)
                centres.push_back(CatmullRom(o.PathPoints, a.ClosedPath, k / 64.0f));
        }
    }
    if (s.Moving) {
        std::vector<Vec3> moved;
        for (const Vec3& c : centres)
            for (int k = 0; k <= 8; ++k) moved.push_back(c + Vec3{0, s.MoveAmount * k / 8.0f, 0});
        centres = moved;
    }
    std::vector<ObstaclePose> poses;
    for (const Vec3& c : centres) {
        if (turns)
            poses.push_back({c, axis, std::sqrt(radius * radius + half * half), 0, true});
        else
            poses.push_back({c, axis, radius, half, false});
    }
    return poses;
}

float DistanceToPose(const ObstaclePose& p, Vec3 q) {
    Vec3 d = q - p.Centre;
    if (p.Ball) return std::max(0.0f, d.Length() - p.Radius);
    float along = d.Dot(p.Axis);
    float radial = (d - p.Axis * along).Length();
    float over = std::fabs(along) - p.HalfHeight;
    float out = radial - p.Radius;
    if (over <= 0) return std::max(0.0f, out);
    if (out <= 0) return over;
    return std::sqrt(over * over + out * out);
}

struct ShotWorld {
    const Island& Is;
    Rotation VolumeToIsland, IslandToVolume;
    std::vector<ObstaclePose> Obstacles;
    Vec3 LayoutLo, LayoutHi;  // cubes' bounds in the volume frame
    Vec3 PlayLo, PlayHi;

    explicit ShotWorld(const Island& is) : Is(is) {
        VolumeToIsland = Rotation::Euler(is.VolumeEuler.x, is.VolumeEuler.y, is.VolumeEuler.z);
        IslandToVolume = VolumeToIsland.Transposed();
        for (const auto& o : is.Obstacles) {
            auto poses = SweptPoses(o);
            Obstacles.insert(Obstacles.end(), poses.begin(), poses.end());
        }
        LayoutLo = {1e9f, 1e9f, 1e9f};
        LayoutHi = {-1e9f, -1e9f, -1e9f};
        for (const auto& c : is.Cubes) {
            Vec3 h = c.Size * 0.5f;
            LayoutLo = {std::min(LayoutLo.x, c.Position.x - h.x), std::min(LayoutLo.y, c.Position.y - h.y),
                        std::min(LayoutLo.z, c.Position.z - h.z)};
            LayoutHi = {std::max(LayoutHi.x, c.Position.x + h.x), std::max(LayoutHi.y, c.Position.y + h.y),
                        std::max(LayoutHi.z, c.Position.z + h.z)};
        }
        for (const auto& v : is.Volumes)
            if (v.Name == "PlayBounds") {
                PlayLo = v.Position - v.Size * 0.5f;
                PlayHi = v.Position + v.Size * 0.5f;
            }
    }

    static float BoxDistance(Vec3 q, Vec3 lo, Vec3 hi) {
        float dx = std::max({lo.x - q.x, 0.0f, q.x - hi.x});
        float dy = std::max({lo.y - q.y, 0.0f, q.y - hi.y});
        float dz = std::max({lo.z - q.z, 0.0f, q.z - hi.z});
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    bool TouchesCube(Vec3 q) const {
        Vec3 local = IslandToVolume * (q - Is.VolumePosition);
        float r = Is.ProjectileRadius;
        if (BoxDistance(local, LayoutLo, LayoutHi) >= r) return false;
        for (const auto& c : Is.Cubes) {
            Vec3 h = c.Size * 0.5f;
            if (BoxDistance(local, c.Position - h, c.Position + h) < r) return true;
        }
        return false;
    }
    bool TouchesObstacle(Vec3 q) const {
        for (const auto& p : Obstacles)
            if (DistanceToPose(p, q) < Is.ProjectileRadius) return true;
        return false;
    }
    bool InPlay(Vec3 q) const {
        return q.x >= PlayLo.x && q.x <= PlayHi.x && q.y >= PlayLo.y && q.y <= PlayHi.y && q.z >= PlayLo.z &&
               q.z <= PlayHi.z;
    }
};

enum class ShotEnd { Hit, Obstacle, Miss };

/// Flies one shot the way the projectile does: steered to the path's point for each 0.02 s step, then
/// straight on at the last velocity from 99 % of the travel time, until it leaves play or times out.
ShotEnd Fly(const ShotWorld& w, float aim) {
    const Island& is = w.Is;
    float targetAngle = AimToAngle(aim, is.TargetAngle);
    float controlAngle = AimToAngle(std::clamp(aim, -0.5f, 0.5f), is.ControlAngle);
    Vec3 control = AimPoint(is, controlAngle, is.ControlDistance);
    Vec3 target = AimPoint(is, targetAngle, is.TargetDistance);
    const float dt = 0.02f;
    Vec3 pos = is.Entry, velocity{};
    for (float time = dt; time <= 3.0f; time += dt) {
        float t = std::clamp(time / is.TravelTime, 0.0f, 1.0f);
        if (t < 0.99f) velocity = (Bezier(is.Entry, control, target, t) - pos) * (1.0f / dt);
        Vec3 next = pos + velocity * dt;
        int samples = std::max(1, static_cast<int>((next - pos).Length() / 0.1f));
        for (int k = 1; k <= samples; ++k) {
            Vec3 q = pos + (next - pos) * (static_cast<float>(k) / samples);
            if (w.TouchesObstacle(q)) return ShotEnd::Obstacle;
            if (w.TouchesCube(q)) return ShotEnd::Hit;
        }
        pos = next;
        if (!w.InPlay(pos)) return ShotEnd::Miss;
    }
    return ShotEnd::Miss;
}

// --- Framing -----------------------------------------------------------------------------------------

/// Vertical screen position (-1 bottom .. 1 top) of a point seen by a camera at `eye` pitched down.
float ScreenY(Vec3 eye, float pitchDeg, Vec3 p) {
    Rotation inv = Rotation::AboutX(pitchDeg).Transposed();
    Vec3 c = inv * (p - eye);
    return (c.y / c.z) / std::tan(kFieldOfView * 0.5f * kDeg);
}
/// Horizontal screen position (-1 left .. 1 right) of the same point: +X is on the right of the screen.
float ScreenX(Vec3 eye, float pitchDeg, Vec3 p) {
    Rotation inv = Rotation::AboutX(pitchDeg).Transposed();
    Vec3 c = inv * (p - eye);
    return (c.x / c.z) / (std::tan(kFieldOfView * 0.5f * kDeg) * kAspect);
}

}  // namespace

void Island::CubeBounds(std::size_t i, Vec3& lo, Vec3& hi) const {
    Rotation r = Rotation::Euler(VolumeEuler.x, VolumeEuler.y, VolumeEuler.z);
    Vec3 h = Cubes[i].Size * 0.5f;
    lo = {1e9f, 1e9f, 1e9f};
    hi = {-1e9f, -1e9f, -1e9f};
    for (int k = 0; k < 8; ++k) {
        Vec3 corner = Cubes[i].Position + Vec3{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
        Vec3 p = VolumePosition + r * corner;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

Island MakeIsland(int type, const Design& d) {
    Island is;
    is.Type = type;
    is.Name = d.Name;
    is.Id = StableGuid(d.Name);
    is.Pitch = d.Cubes.Pitch();
    is.Elevation = d.Elevation;
    is.NeedsBentShot = d.NeedsBentShot;
    is.Entry = {0, kLauncherHeight, 0};

    // Cubes, bottom layer first so that an island builds up from the ground over its frames.
    struct Pending {
        float Bottom, Z, X;
        CubeOut Cube;
    };
    std::vector<Pending> pending;
    const float p = d.Cubes.Pitch();
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int z = 0; z < Canvas::kDepth; ++z)
            for (int u = -Canvas::kHalfWidth; u <= Canvas::kHalfWidth; ++u) {
                Paint c = d.Cubes.Get(u, y, z);
                if (c == Paint::None) continue;
                CubeOut cube{{u * p, (y + 0.5f) * p, (z + 0.5f) * p}, {p, p, p}, c};
                pending.push_back({y * p, cube.Position.z, cube.Position.x, cube});
            }
    for (const Block& b : d.Cubes.Blocks()) {
        CubeOut cube{{b.U, b.Y, b.Z}, {b.SizeU, b.SizeY, b.SizeZ}, b.Colour};
        pending.push_back({b.Y - b.SizeY * 0.5f, b.Z, b.U, cube});
    }
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        if (std::fabs(a.Bottom - b.Bottom) > 1e-4f) return a.Bottom < b.Bottom;
        if (std::fabs(a.Z - b.Z) > 1e-4f) return a.Z < b.Z;
        return a.X < b.X;  // each row from left to right as the player sees it
    });
    for (auto& e : pending) is.Cubes.push_back(e.Cube);

    // The volume stands with its origin at the middle of the layout's front edge on the ground.
    is.VolumePosition = {0, 0, d.FrontDistance};
    is.VolumeEuler = {0, d.VolumeYaw, 0};
    if (d.VolumeYaw != 0 && !is.Cubes.empty()) {
        // Turn about the layout's own centre, so the turned layout stands where the straight one would.
        Vec3 clo{1e9f, 1e9f, 1e9f}, chi{-1e9f, -1e9f, -1e9f};
        for (const auto& c : is.Cubes) {
            clo = {std::min(clo.x, c.Position.x), std::min(clo.y, c.Position.y),
                   std::min(clo.z, c.Position.z)};
            chi = {std::max(chi.x, c.Position.x), std::max(chi.y, c.Position.y),
                   std::max(chi.z, c.Position.z)};
        }
        Vec3 centre = (clo + chi) * 0.5f;
        centre.y = 0;
        Rotation r = Rotation::Euler(0, d.VolumeYaw, 0);
        is.VolumePosition = is.VolumePosition + centre - r * centre;
    }

    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < is.Cubes.size(); ++i) {
        Vec3 a, b;
        is.CubeBounds(i, a, b);
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }

    for (const ObstacleSpec& o : d.Obstacles) {
        ObstacleOut out{o, FromView(o.Centre), {}};
        for (const auto& a : o.Animations)
            for (const auto& pt : a.PathPoints) out.PathPoints.push_back(FromView(pt));
        is.Obstacles.push_back(out);
    }

    if (d.HasKey) {
        ViewPoint k = d.KeyPosition.value_or(ViewPoint{0, hi.y + 1.6f, (lo.z + hi.z) * 0.5f});
        is.Key = FromView(k);
    }

    // The island's box: from just behind the launcher to just past the layout, wide enough for the
    // obstacles and the key. Its depth is the island's span along the sequence.
    Vec3 blo{std::min(lo.x, -3.0f) - 1.0f, 0.0f, -2.0f};
    Vec3 bhi{std::max(hi.x, 3.0f) + 1.0f, hi.y + 1.5f, hi.z + 2.0f};
    for (const auto& o : is.Obstacles)
        for (const auto& pose : SweptPoses(o)) {
            float reach = pose.Ball ? pose.Radius : std::max(pose.Radius, pose.HalfHeight);
            blo = {std::min(blo.x, pose.Centre.x - reach), blo.y, std::min(blo.z, pose.Centre.z - reach)};
            bhi = {std::max(bhi.x, pose.Centre.x + reach), std::max(bhi.y, pose.Centre.y + reach),
                   std::max(bhi.z, pose.Centre.z + reach)};
        }
    if (is.Key) bhi.y = std::max(bhi.y, is.Key->y + 1.5f);
    is.BoxCentre = (blo + bhi) * 0.5f;
    is.BoxSize = bhi - blo;
    is.Exit = {0, kLauncherHeight, bhi.z};

    // Camera: behind and above the launcher, looking forward and slightly down, placed so that the
    // launcher sits near the bottom of a portrait screen and the layout fills the middle of it. Large
    // layouts push it back and up along the same line.
    for (float extra = 0; extra <= 30.0f; extra += 0.5f) {
        Vec3 eye{0, 7.5f + extra * 0.55f, -10.0f - extra};
        Vec3 launcher = is.Entry;
        float down = std::atan2(eye.y - launcher.y, launcher.z - eye.z) / kDeg;
        float below = std::atan(0.70f * std::tan(kFieldOfView * 0.5f * kDeg)) / kDeg;
        float pitch = down - below;
        float top = ScreenY(eye, pitch, {0, hi.y, lo.z});
        if (is.Key) top = std::max(top, ScreenY(eye, pitch, *is.Key + Vec3{0, 0.8f, 0}));
        float side = std::max(std::fabs(ScreenX(eye, pitch, {lo.x, hi.y * 0.5f, lo.z})),
                              std::fabs(ScreenX(eye, pitch, {hi.x, hi.y * 0.5f, lo.z})));
        is.CameraPosition = eye;
        is.CameraEuler = {pitch, 0, 0};
        if (top <= 0.50f && side <= 0.92f) break;
    }
    is.FieldOfView = kFieldOfView;

    // The blast reaches the whole layout and well beyond, whatever its size, so that every cube flies.
    // Its apparent centre sits below the impact, deeper for taller layouts, so cubes are thrown up and
    // out from where the ball struck (not sideways in two curtains) and, pushed at their near faces
    // off their centres, they tumble. Little of the ball's own momentum is carried on: the burst is
    // outward from the impact, not a shove away from the launcher. Stronger than the old house rule
    // for every size, so every cube flies.
    float extent = (hi - lo).Length();
    is.ExplosionRadius = std::clamp(0.7f * extent + 5.0f, 12.0f, 26.0f);
    is.UpwardsModifier = std::clamp(0.15f * (hi.y - lo.y) + 2.2f, 2.5f, 3.5f);
    // A tall, narrow layout is mostly above the impact, so the same push would throw it straight up
    // and high over the camera's path to the next island: it gets less.
    const float squat = std::clamp((hi.x - lo.x) / std::max(hi.y - lo.y, 0.1f), 0.75f, 1.0f);
    is.ExplosionForce = std::clamp(16.0f + 0.3f * extent, 18.0f, 24.0f) * squat * d.BlastScale;
    is.ExplosionDamping = 0.08f;

    // Out of play: the projectile leaving this box without a detonation is a miss. It starts inside
    // (at the launcher) and the box reaches well past the layout, so every detonation comes first.
    VolumeOut play;
    play.Kind = "Trigger";
    play.Name = "PlayBounds";
    play.Layer = "Volume";
    Vec3 plo{std::min(blo.x, -12.0f) - 2.0f, -2.0f, -4.0f};
    Vec3 phi{std::max(bhi.x, 12.0f) + 2.0f, bhi.y + 8.0f, bhi.z + 8.0f};
    play.Position = (plo + phi) * 0.5f;
    play.Size = phi - plo;
    play.OnExit = {"DisposeProjectile"};
    is.Volumes.push_back(play);

    // Flying cubes that leave this much larger box go back to the pool, long before they could reach
    // the next island (80 m on).
    VolumeOut cubes;
    cubes.Kind = "Deactivator";
    cubes.Name = "CubeBounds";
    cubes.Layer = "Volume";
    cubes.OverrideDefaultBehaviour = false;
    Vec3 clo{-30.0f, -12.0f, -20.0f}, chi{30.0f, 60.0f, bhi.z + 40.0f};
    cubes.Position = (clo + chi) * 0.5f;
    cubes.Size = chi - clo;
    is.Volumes.push_back(cubes);

    VolumeOut rumble;
    rumble.Kind = "IntervalledVibration";
    rumble.Name = "Rumble";
    rumble.Layer = "Volume";
    rumble.Intensity = "Soft";
    rumble.Position = (lo + hi) * 0.5f;
    rumble.Size = (hi - lo) + Vec3{2, 2, 2};
    is.Volumes.push_back(rumble);

    if (d.Water) {
        VolumeOut water;
        water.Kind = "Density";
        water.Name = "Water";
        water.Layer = "Volume";
        water.VelocityDamping = 0.06f;
        water.Position = {(lo.x + hi.x) * 0.5f, 0.25f, (lo.z + hi.z) * 0.5f};
        water.Size = {hi.x - lo.x + 8.0f, 1.5f, hi.z - lo.z + 8.0f};
        is.Volumes.push_back(water);
    }

    std::set<Paint> used;
    for (const auto& c : is.Cubes) used.insert(c.Colour);
    if (!is.Obstacles.empty()) used.insert(kObstaclePaint);
    is.Materials.assign(used.begin(), used.end());
    return is;
}

ShotSurvey SurveyShots(const Island& island) {
    ShotWorld world(island);
    ShotSurvey s;
    int run = 0, bestRun = 0;
    for (int k = -100; k <= 100; ++k) {
        float aim = k / 100.0f;
        ShotEnd end = Fly(world, aim);
        ++s.Aims;
        if (end == ShotEnd::Hit) {
            ++s.Hits;
            if (k == 0) s.StraightHits = true;
            if (++run > bestRun) {
                bestRun = run;
                s.BestAim = (k - (run - 1) * 0.5f) / 100.0f;
            }
        } else {
            run = 0;
            if (end == ShotEnd::Obstacle) ++s.BlockedByObstacle;
        }
    }
    return s;
}

std::vector<Vec3> AimPathPoints(const Island& is, float aim, int count) {
    float targetAngle = AimToAngle(aim, is.TargetAngle);
    float controlAngle = AimToAngle(std::clamp(aim, -0.5f, 0.5f), is.ControlAngle);
    Vec3 control = AimPoint(is, controlAngle, is.ControlDistance);
    Vec3 target = AimPoint(is, targetAngle, is.TargetDistance);
    std::vector<Vec3> points;
    for (int j = 1; j <= count; ++j)
        points.push_back(Bezier(is.Entry, control, target, static_cast<float>(j) / count));
    return points;
}

std::vector<std::string> CheckIsland(const Island& is, const ShotSurvey& survey) {
    std::vector<std::string> problems;
    const int n = static_cast<int>(is.Cubes.size());
    if (n < 150 || n > 1000) problems.push_back("has " + std::to_string(n) + " cubes (150..1000 wanted)");
    std::set<Paint> colours;
    for (const auto& c : is.Cubes) colours.insert(c.Colour);
    if (colours.size() < 5 || colours.size() > 8)
        problems.push_back("uses " + std::to_string(colours.size()) + " colours (5..8 wanted)");

    // Cubes keep their rotation relative to the volume, so overlaps are found in the volume's frame.
    std::vector<std::pair<Vec3, Vec3>> boxes(n);
    for (int i = 0; i < n; ++i) {
        Vec3 h = is.Cubes[i].Size * 0.5f;
        boxes[i] = {is.Cubes[i].Position - h, is.Cubes[i].Position + h};
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return boxes[a].first.x < boxes[b].first.x; });
    const float eps = 1e-3f;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const auto& A = boxes[order[a]];
            const auto& B = boxes[order[b]];
            if (B.first.x >= A.second.x - eps) break;
            if (A.first.y < B.second.y - eps && B.first.y < A.second.y - eps &&
                A.first.z < B.second.z - eps && B.first.z < A.second.z - eps) {
                problems.push_back("cubes " + std::to_string(order[a]) + " and " + std::to_string(order[b]) +
                                   " overlap");
                a = n;
                break;
            }
        }
    for (int i = 0; i < n; ++i) is.CubeBounds(i, boxes[i].first, boxes[i].second);
    Vec3 blo = is.BoxCentre - is.BoxSize * 0.5f, bhi = is.BoxCentre + is.BoxSize * 0.5f;
    for (int i = 0; i < n; ++i) {
        const auto& B = boxes[i];
        if (B.first.x < blo.x - eps || B.first.y < blo.y - eps || B.first.z < blo.z - eps ||
            B.second.x > bhi.x + eps || B.second.y > bhi.y + eps || B.second.z > bhi.z + eps) {
            problems.push_back("cube " + std::to_string(i) + " lies outside the bounding box");
            break;
        }
    }
    if (survey.Hits < 5)
        problems.push_back("only " + std::to_string(survey.Hits) + " of the sampled aims detonate");
    if (is.NeedsBentShot && survey.StraightHits) problems.push_back("the straight shot should be blocked");
    if (!is.NeedsBentShot && !survey.StraightHits) problems.push_back("the straight shot misses");
    return problems;
}

std::string WriteIslandJson(const Island& is) {
    std::ostringstream o;
    o << "{\n";
    o << "  \"Comment\": \"Made by tools/islandgen; change the design there and regenerate.\",\n";
    o << "  \"FormatVersion\": 1,\n";
    o << "  \"Id\": " << Str(is.Id) << ",\n";
    o << "  \"Name\": " << Str(is.Name) << ",\n";
    o << "  \"IslandType\": " << Str(is.Name) << ",\n";
    o << "  \"HideDelay\": 2.5,\n";
    o << "  \"DisposeDelay\": 0.5,\n";
    o << "  \"BoundingBox\": {\"LocalPosition\": " << Vec(is.BoxCentre) << ", \"Size\": " << Vec(is.BoxSize)
      << "},\n";
    o << "  \"EntryPoint\": " << Vec(is.Entry) << ",\n";
    o << "  \"ExitPoint\": " << Vec(is.Exit) << ",\n";
    o << "  \"Shooter\": {\n";
    o << "    \"LocalPosition\": " << Vec(is.Entry) << ",\n";
    o << "    \"Elevation\": " << Num(is.Elevation) << ",\n";
    o << "    \"TargetShortestDistance\": " << Num(is.TargetDistance) << ",\n";
    o << "    \"ControlPointShortestDistance\": " << Num(is.ControlDistance) << ",\n";
    o << "    \"TargetAngleThreshold\": " << Num(is.TargetAngle) << ",\n";
    o << "    \"ControlAngleThreshold\": " << Num(is.ControlAngle) << ",\n";
    o << "    \"Projectile\": {\"Radius\": " << Num(is.ProjectileRadius)
      << ", \"TravelTime\": " << Num(is.TravelTime) << ", \"Mass\": " << Num(is.ProjectileMass)
      << ", \"CollisionLayers\": [\"Obstacle\"]}\n";
    o << "  },\n";
    o << "  \"Camera\": {\"LocalPosition\": " << Vec(is.CameraPosition)
      << ", \"Rotation\": " << Vec(is.CameraEuler) << ", \"FieldOfView\": " << Num(is.FieldOfView) << "},\n";
    o << "  \"Exploder\": {\"UpwardsModifier\": " << Num(is.UpwardsModifier)
      << ", \"ExplosionRadius\": " << Num(is.ExplosionRadius)
      << ", \"ExplosionForce\": " << Num(is.ExplosionForce)
      << ", \"ExplosionDamping\": " << Num(is.ExplosionDamping) << "},\n";
    if (is.Key)
        o << "  \"Key\": {\"LocalPosition\": " << Vec(*is.Key)
          << ", \"TriggerRadius\": 0.9, \"IdleAnimationDuration\": 2.4, \"CollectAnimationDuration\": "
             "0.75},\n";
    o << "  \"Materials\": {";
    for (std::size_t i = 0; i < is.Materials.size(); ++i)
        o << (i ? ",\n    " : "\n    ") << Str(std::string(Info(is.Materials[i]).Name)) << ": {\"Color\": \""
          << Hex(Info(is.Materials[i]).Rgb) << "\"}";
    o << "\n  },\n";

    o << "  \"Obstacles\": [";
    for (std::size_t i = 0; i < is.Obstacles.size(); ++i) {
        const ObstacleOut& ob = is.Obstacles[i];
        const ObstacleSpec& s = ob.Spec;
        o << (i ? ",\n" : "\n") << "    {\"Kind\": \"" << (s.Moving ? "MovingCylinder" : "Cylinder")
          << "\", \"LocalPosition\": " << Vec(ob.Position)
          << ", \"Rotation\": " << Vec({s.RotationDeg[0], s.RotationDeg[1], s.RotationDeg[2]})
          << ", \"Radius\": " << Num(s.Radius) << ", \"Height\": " << Num(s.Height) << ", \"Material\": \""
          << Info(kObstaclePaint).Name << "\"";
        if (s.Moving)
            o << ", \"Delay\": " << Num(s.Delay) << ", \"MoveTime\": " << Num(s.MoveTime)
              << ", \"MoveAmount\": " << Num(s.MoveAmount);
        if (!s.Animations.empty()) {
            o << ",\n     \"PlayOnActivate\": true, \"Animations\": [";
            for (std::size_t a = 0; a < s.Animations.size(); ++a) {
                const AnimationSpec& an = s.Animations[a];
                o << (a ? ",\n" : "\n") << "       {\"Kind\": \"" << an.Kind
                  << "\", \"Looped\": " << (an.Looped ? "true" : "false") << ", \"LoopType\": \""
                  << an.LoopType << "\", \"Loops\": " << an.Loops;
                if (an.StartDelay > 0)
                    o << ", \"DelayedStart\": true, \"StartDelay\": " << Num(an.StartDelay);
                if (an.Kind == "Path") {
                    o << ",\n        \"Path\": {\"Closed\": " << (an.ClosedPath ? "true" : "false")
                      << ", \"Points\": [";
                    for (std::size_t k = 0; k < ob.PathPoints.size(); ++k)
                        o << (k ? ", " : "") << Vec(ob.PathPoints[k]);
                    o << "]}";
                }
                o << ",\n        \"Entries\": [";
                for (std::size_t e = 0; e < an.Steps.size(); ++e) {
                    const AnimationStep& st = an.Steps[e];
                    o << (e ? ",\n          " : "\n          ") << "{\"EndValue\": ";
                    if (an.Kind == "Path")
                        o << Num(st.EndValue[0]);
                    else
                        o << Vec({st.EndValue[0], st.EndValue[1], st.EndValue[2]});
                    o << ", \"Duration\": " << Num(st.Duration) << ", \"Easing\": \"" << st.Easing << "\"";
                    if (an.Kind != "Path") o << ", \"IsRelative\": " << (st.IsRelative ? "true" : "false");
                    if (st.Delay > 0) o << ", \"Delayed\": true, \"Delay\": " << Num(st.Delay);
                    o << "}";
                }
                o << "]}";
            }
            o << "]";
        }
        o << "}";
    }
    o << (is.Obstacles.empty() ? "],\n" : "\n  ],\n");

    o << "  \"Volumes\": [";
    for (std::size_t i = 0; i < is.Volumes.size(); ++i) {
        const VolumeOut& v = is.Volumes[i];
        o << (i ? ",\n" : "\n") << "    {\"Kind\": \"" << v.Kind << "\", \"Name\": \"" << v.Name
          << "\", \"LocalPosition\": " << Vec(v.Position) << ", \"Size\": " << Vec(v.Size)
          << ", \"Layer\": \"" << v.Layer << "\"";
        if (v.Kind == "Trigger") {
            o << ", \"OnEnter\": [], \"OnExit\": [";
            for (std::size_t k = 0; k < v.OnExit.size(); ++k) o << (k ? ", " : "") << Str(v.OnExit[k]);
            o << "]";
        }
        if (v.Kind == "Deactivator")
            o << ", \"OverrideDefaultBehaviour\": " << (v.OverrideDefaultBehaviour ? "true" : "false");
        if (v.Kind == "Density") o << ", \"VelocityDamping\": " << Num(v.VelocityDamping);
        if (v.Kind == "IntervalledVibration") o << ", \"VibrationIntensity\": \"" << v.Intensity << "\"";
        o << "}";
    }
    o << "\n  ],\n";

    o << "  \"VoxelVolume\": {\n";
    o << "    \"LocalPosition\": " << Vec(is.VolumePosition) << ",\n";
    o << "    \"Rotation\": " << Vec(is.VolumeEuler) << ",\n";
    o << "    \"CubeSize\": " << Vec({is.Pitch, is.Pitch, is.Pitch}) << ",\n";
    o << "    \"Cubes\": [";
    for (std::size_t i = 0; i < is.Cubes.size(); ++i) {
        const CubeOut& c = is.Cubes[i];
        o << (i ? ",\n      " : "\n      ") << "{\"LocalPosition\": " << VecCompact(c.Position);
        if (std::fabs(c.Size.x - is.Pitch) > 1e-5f || std::fabs(c.Size.y - is.Pitch) > 1e-5f ||
            std::fabs(c.Size.z - is.Pitch) > 1e-5f)
            o << ", \"Size\": " << VecCompact(c.Size);
        o << ", \"Material\": \"" << Info(c.Colour).Name << "\"}";
    }
    o << "\n    ]\n";
    o << "  }\n";
    o << "}\n";
    return o.str();
}

}  // namespace cubeisles::islandgen
