/*
 * Checks how island files become IslandTemplateData, for the designs shipped in content/islands
 * and for small texts that differ from one minimal template by a single fragment. The shipped
 * designs are read once for the suite and then shared: the tests compare their outlines with the
 * full reading, measure their layouts and fly simulated shots at them. The format tests swap a
 * fragment with With, parse the result or write it into a temporary folder, and compare the values
 * or the reason for refusal. A LogCapture must exist before the loader is called, because the
 * refusal of a file is seen as a log line.
 */
#include "game/world/IslandTemplateFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"
#include "runtime/QorLog.h"

using namespace cubeisles;

namespace {

const std::filesystem::path kShippedIslands =
    std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content" / "islands";

/// Everything written to the platform log while it lives, with the framework's loggers switched on.
class LogCapture {
public:
    // The debug switch is global, so its earlier value is kept and put back by the destructor;
    // other tests then run with the setting they started with.
    LogCapture() : _wasOn(QorLog::IsDebugModeOn) {
        QorLog::IsDebugModeOn = true;
        // The sink holds a pointer to this object and appends to Lines, so it must be taken out
        // before the object dies. The text arrives as a view and is copied into a string that
        // outlasts the call.
        PlatformLog::SetSink([this](LogKind, std::string_view text) { Lines.emplace_back(text); });
    }
    ~LogCapture() {
        // The sink is cleared, not set back to an earlier one. Two captures must therefore not
        // overlap, or the end of the inner one would silence the outer.
        PlatformLog::SetSink(nullptr);
        QorLog::IsDebugModeOn = _wasOn;
    }
    std::vector<std::string> Lines;

private:
    bool _wasOn;
};

// A folder of its own for one test, removed with everything in it when the object goes out of
// scope, also when an ASSERT leaves the test early.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cubeisles-islands-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique ending and creates the
        // folder, which is why it needs the writable buffer of the string.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        Path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by throwing, which
        // inside a destructor would end the test program.
        std::filesystem::remove_all(Path, ignored);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the path is returned. An existing file is overwritten, which
        // the test of a replaced design makes use of.
        std::ofstream(Path / name, std::ios::binary) << text;
        return Path / name;
    }
    std::filesystem::path Path;
};

// --- Shots, flown the way the launcher and the projectile fly them ----------------------------------

float AimToAngle(float aim, float threshold) {
    // The sign is taken off first, so left and right aims give mirrored angles.
    float s = aim < 0 ? -1.0f : 1.0f, a = std::fabs(aim);
    // The angle grows to the threshold at half aim, then swings back through the middle to the
    // other side. With a threshold of 30, aim 0.25 gives 15, 0.5 gives 30, 0.75 gives 0 and 1
    // gives -30.
    return a <= 0.5f ? threshold * s * a * 2 : threshold * s * (0.75f - a) * 4;
}

// Dividing by the cosine keeps the forward distance the same at any angle: at 60 degrees the ray
// for distance 36 is 72 long and still ends 36 ahead. The angle has to stay below 90 degrees.
// Height grows in proportion to distance, so a point at half the target's distance gets half the
// elevation.
Vector3 AimPoint(const ShooterData& s, float degrees, float distance) {
    Vector3 dir = Quaternion::AngleAxis(degrees, Vector3::Up()) * Vector3::Forward();
    return s.LocalPosition + dir * (distance / std::cos(degrees * Deg2Rad)) +
           Vector3::Up() * (s.elevation * distance / s.targetShortestDistance);
}

// A quadratic curve by repeated interpolation: it starts at a, ends at c and is pulled towards b
// without reaching it. At t = 0.5 the point is a quarter a, half b and a quarter c.
Vector3 Bezier(Vector3 a, Vector3 b, Vector3 c, float t) {
    return Vector3::Lerp(Vector3::Lerp(a, b, t), Vector3::Lerp(b, c, t), t);
}

// On an axis where the point lies between the two faces the gap is zero, so a point inside the box
// has distance 0. For a box from 0 to 1 and the point (4, 5, 0.5) the gaps are 3, 4 and 0, and the
// distance is 5.
float BoxDistance(Vector3 p, Vector3 lo, Vector3 hi) {
    float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y}),
          dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// The point at `s` (0..1) along a uniform Catmull-Rom spline through `points`.
Vector3 CatmullRom(const std::vector<Vector3>& points, bool closed, float s) {
    // A closed path has one segment more than an open one, leading from the last point back to the
    // first.
    const int n = static_cast<int>(points.size()), segments = closed ? n : n - 1;
    float f = std::clamp(s, 0.0f, 1.0f) * segments;
    // At s = 1 the product lands one past the last segment. Holding the index back gives t = 1
    // there instead: an open path of two points yields segment 0 with t = 1, its end point.
    int i = std::min(static_cast<int>(f), segments - 1);
    float t = f - i, t2 = t * t, t3 = t2 * t;
    // A segment needs a neighbour on either side. Closed paths wrap round, with the second modulus
    // because % keeps the sign in C++: for n = 4, index -1 becomes 3. Open paths repeat their end
    // point.
    auto at = [&](int k) { return closed ? points[((k % n) + n) % n] : points[std::clamp(k, 0, n - 1)]; };
    Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // The weights make the curve pass through its points: t = 0 leaves p1 and t = 1 leaves p2,
    // while p0 and p3 only shape the direction.
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

/// Where an obstacle can be while it moves: its cylinder at each sampled place, or a ball round it when
/// it turns. A shot is clear only when it misses all of them.
struct Sweep {
    Vector3 Centre, Axis;
    float Radius, HalfHeight;
    // When set, Radius is that of the ball, and Axis and HalfHeight play no part in the distance.
    bool Ball;
};

// Gathers the places an obstacle can occupy without regard to time. It errs towards blocking: size
// and position are combined as if the largest size could occur at any place on the way.
std::vector<Sweep> Sweeps(const ObstacleData& o) {
    Vector3 axis = Quaternion::Euler(o.Rotation) * Vector3::Up();
    float radius = o.Radius, half = o.Height / 2;
    bool turns = false;
    std::vector<Vector3> centres{o.LocalPosition};
    for (const auto& a : o.Animations) {
        if (a.Kind == AnimationKind::Rotate) turns = true;
        if (a.Kind == AnimationKind::Scale)
            for (const auto& e : a.Entries) {
                // Sizes only grow from the authored one, so an animation that shrinks the obstacle
                // changes nothing. The x and z scales act on the radius and y on the height:
                // radius 1 with end value (2, 1, 1) becomes 2.
                radius = std::max(radius, o.Radius * std::max(e.EndValue.x, e.EndValue.z));
                half = std::max(half, o.Height / 2 * e.EndValue.y);
            }
        if (a.Kind == AnimationKind::Path) {
            // Path points stand in for the obstacle's own position, so the authored centre is
            // dropped and 65 samples from start to end take its place.
            centres.clear();
            for (int k = 0; k <= 64; ++k)
                centres.push_back(CatmullRom(a.PathPoints, a.PathClosed, k / 64.0f));
        }
    }
    // Runs after the animations, so the lift is applied to each centre they left: nine heights
    // from 0 to MoveAmount, downwards if that is negative. A moving cylinder on a path gives 65 *
    // 9 = 585 places.
    if (o.Kind == ObstacleKind::MovingCylinder) {
        std::vector<Vector3> moved;
        for (Vector3 c : centres)
            for (int k = 0; k <= 8; ++k) moved.push_back(c + Vector3::Up() * (o.MoveAmount * k / 8));
        centres = moved;
    }
    std::vector<Sweep> out;
    // A turning cylinder stays within a ball reaching from its centre to its rim: radius 3 and
    // half height 4 give a ball of radius 5.
    for (Vector3 c : centres)
        out.push_back(turns ? Sweep{c, axis, std::sqrt(radius * radius + half * half), 0, true}
                            : Sweep{c, axis, radius, half, false});
    return out;
}

// Splits the offset into a part along the axis and a part across it, which reduces the cylinder to
// a rectangle. The result is 0 anywhere inside.
float Distance(const Sweep& s, Vector3 p) {
    Vector3 d = p - s.Centre;
    if (s.Ball) return std::max(0.0f, d.Length() - s.Radius);
    float along = Vector3::Dot(d, s.Axis);
    float radial = (d - s.Axis * along).Length();
    float over = std::fabs(along) - s.HalfHeight, out = radial - s.Radius;
    // Level with the side, only the gap across the axis counts; over or under a cap, only the gap
    // along it. Off the rim both do: for radius 1 and half height 2, a point 4 across and 6 along
    // has gaps 3 and 4 and lies 5 away.
    if (over <= 0) return std::max(0.0f, out);
    if (out <= 0) return over;
    return std::sqrt(over * over + out * out);
}

// What ended a flight. LeavesPlay covers both flying out of bounds and running out of time.
enum class ShotEnd { Detonates, HitsObstacle, LeavesPlay };

// Flies test shots at one island without the physics engine. The constructor does the work that is
// the same for all shots, so a test can try many aims on one object. The island is held by
// reference and must outlive the range.
class ShotRange {
public:
    explicit ShotRange(const IslandTemplateData& island) : _island(island) {
        // Taking a point back through the volume's rotation lets the cubes be treated as boxes
        // along the axes, whatever way the volume is turned.
        _toVolume = Quaternion::Euler(island.VoxelVolume.Rotation).Inverse();
        // The box starts inside out, so the first cube sets all six faces and later ones can only
        // widen it.
        _lo = {1e9f, 1e9f, 1e9f};
        _hi = {-1e9f, -1e9f, -1e9f};
        for (const auto& c : island.VoxelVolume.Cubes) {
            Vector3 h = c.Size / 2;
            _lo = {std::min(_lo.x, c.LocalPosition.x - h.x), std::min(_lo.y, c.LocalPosition.y - h.y),
                   std::min(_lo.z, c.LocalPosition.z - h.z)};
            _hi = {std::max(_hi.x, c.LocalPosition.x + h.x), std::max(_hi.y, c.LocalPosition.y + h.y),
                   std::max(_hi.z, c.LocalPosition.z + h.z)};
        }
        for (const auto& o : island.Obstacles)
            for (const auto& s : Sweeps(o)) _sweeps.push_back(s);
    }

    /// Steered to the path's point every 0.02 s, straight on from 99 % of the travel time, for at most
    /// the 3-second time-out; the first thing the projectile's sphere touches decides.
    ShotEnd Fly(float aim) const {
        const ShooterData& s = _island.Shooter;
        // The control point's aim stops at half while the target's goes on. Past 0.5 the target
        // swings back as the control point stays out at the side, which bends the shot: at aim
        // 0.75 it leaves at the full control angle and ends straight ahead.
        Vector3 control = AimPoint(s, AimToAngle(std::clamp(aim, -0.5f, 0.5f), s.controlAngleThreshold),
                                   s.controlPointShortestDistance);
        Vector3 target = AimPoint(s, AimToAngle(aim, s.targetAngleThreshold), s.targetShortestDistance);
        const float dt = 0.02f;
        Vector3 pos = s.LocalPosition, velocity;
        for (float time = dt; time <= 3.0f; time += dt) {
            float t = std::clamp(time / s.Projectile.travelTime, 0.0f, 1.0f);
            // The velocity is whatever reaches the curve's point in this one step. Once t gets to
            // 0.99 it is no longer updated, so the projectile keeps its last direction and speed
            // beyond the end of the curve.
            if (t < 0.99f) velocity = (Bezier(s.LocalPosition, control, target, t) - pos) / dt;
            Vector3 next = pos + velocity * dt;
            // A long step is cut into pieces of roughly 0.1 so that a fast projectile cannot jump
            // over a thin obstacle or cube. The count is truncated: a step of 0.25 gives two
            // pieces of 0.125. The minimum of one keeps a very short step checked too.
            int steps = std::max(1, static_cast<int>((next - pos).Length() / 0.1f));
            for (int k = 1; k <= steps; ++k) {
                Vector3 p = Vector3::Lerp(pos, next, static_cast<float>(k) / steps);
                // Obstacles are looked at before cubes, so a position touching both counts as
                // blocked.
                for (const auto& sw : _sweeps)
                    if (Distance(sw, p) < s.Projectile.Radius) return ShotEnd::HitsObstacle;
                if (TouchesCube(p)) return ShotEnd::Detonates;
            }
            pos = next;
            // The far limit is the box's centre plus its full length, half a length beyond the far
            // face: for a centre at 10 and a length of 24 the flight ends past 34, while the box
            // ends at 22.
            if (pos.y < -5 || pos.z > _island.BoundingBox.LocalPosition.z + _island.BoundingBox.Size.z) break;
        }
        return ShotEnd::LeavesPlay;
    }

private:
    bool TouchesCube(Vector3 p) const {
        // The volume's position has to be subtracted before the rotation is undone, the reverse of
        // how a cube is placed in the island.
        Vector3 local = _toVolume * (p - _island.VoxelVolume.LocalPosition);
        float r = _island.Shooter.Projectile.Radius;
        // The box round the cubes is never farther away than any cube in it, so a miss here rules
        // them all out. It spares the loop over hundreds of cubes for most of the flight.
        if (BoxDistance(local, _lo, _hi) >= r) return false;
        for (const auto& c : _island.VoxelVolume.Cubes)
            if (BoxDistance(local, c.LocalPosition - c.Size / 2, c.LocalPosition + c.Size / 2) < r)
                return true;
        return false;
    }

    const IslandTemplateData& _island;
    Quaternion _toVolume;
    // Bounds of the cubes in the volume's own frame, unlike the sweeps, which are in the island's
    // frame.
    Vector3 _lo, _hi;
    std::vector<Sweep> _sweeps;
};

// --- The shipped islands -----------------------------------------------------------------------------

class ShippedIslands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The capture covers just this load. Its lines are copied out because it ends with this
        // function, long before the tests read them.
        LogCapture log;
        Islands = new std::vector<IslandTemplateData>(LoadIslandTemplates(kShippedIslands));
        LoadLog = new std::vector<std::string>(log.Lines);
    }
    static void TearDownTestSuite() {
        delete Islands;
        delete LoadLog;
    }
    // Filled before the first test of the suite and freed after the last. The tests only read
    // them, so they do not depend on running in a given order.
    static std::vector<IslandTemplateData>* Islands;
    static std::vector<std::string>* LoadLog;
};
std::vector<IslandTemplateData>* ShippedIslands::Islands = nullptr;
std::vector<std::string>* ShippedIslands::LoadLog = nullptr;

TEST_F(ShippedIslands, EveryFileLoadsAndEachTypeHasOneFileNamedForIt) {
    int files = 0;
    // Counting the files separately shows up one that was refused: the folder would then hold more
    // designs than were loaded.
    for (const auto& f : std::filesystem::directory_iterator(kShippedIslands))
        files += f.path().extension() == ".json";
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(LoadLog->empty()) << LoadLog->front();
    ASSERT_EQ(files, IslandTypesCount);
    ASSERT_EQ(static_cast<int>(Islands->size()), IslandTypesCount);
    // A set drops repeats. Holding as many types as there are type values means that none is used
    // twice and none is left out.
    std::set<int> types;
    std::set<std::string> ids;
    for (const auto& island : *Islands) {
        types.insert(static_cast<int>(island.IslandType));
        ids.insert(island.Id);
        char expected[64];
        // The file name is the type's number in two digits and then its name, so type 7 called
        // Castle belongs in 07_Castle.json.
        std::snprintf(expected, sizeof expected, "%02d_%s.json", static_cast<int>(island.IslandType),
                      std::string(IslandTypeName(island.IslandType)).c_str());
        EXPECT_EQ(std::filesystem::path(island.SourcePath).filename().string(), expected);
    }
    EXPECT_EQ(static_cast<int>(types.size()), IslandTypesCount);
    EXPECT_EQ(static_cast<int>(ids.size()), IslandTypesCount);
}

TEST_F(ShippedIslands, OutlinesPlaceEachDesignAndTheFullReadMatchesTheOneAtStartUp) {
    LogCapture log;
    const std::vector<IslandTemplateData> outlines = LoadIslandOutlines(kShippedIslands);
    ASSERT_EQ(outlines.size(), Islands->size());
    // Entries are paired by index, which requires the outline reader and the full reader to list
    // the folder in the same order. The SourcePath check below would show a difference.
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const IslandTemplateData& outline = outlines[i];
        const IslandTemplateData& full = (*Islands)[i];
        SCOPED_TRACE(outline.SourcePath);
        EXPECT_TRUE(outline.Outline);
        EXPECT_FALSE(full.Outline);
        EXPECT_EQ(outline.SourcePath, full.SourcePath);
        EXPECT_EQ(outline.Id, full.Id);
        EXPECT_EQ(outline.IslandType, full.IslandType);
        EXPECT_EQ(outline.HasKey(), full.HasKey());
        // Compared exactly, without a tolerance, as both values come from the same text.
        EXPECT_EQ(outline.SceneSpan(), full.SceneSpan());
        // An outline carries what is needed to place a design but leaves these parts empty; they
        // arrive with the full reading.
        EXPECT_TRUE(outline.VoxelVolume.Cubes.empty() && outline.Materials.empty() &&
                    outline.Volumes.empty());
        // The result is a pointer to a design kept elsewhere: the test does not free it, and
        // asking again must give the same address.
        const IslandTemplateData* read = CompleteIslandTemplate(outline);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->Outline);
        EXPECT_EQ(read->Id, full.Id);
        EXPECT_EQ(read->VoxelVolume.Cubes.size(), full.VoxelVolume.Cubes.size());
        EXPECT_EQ(read->Volumes.size(), full.Volumes.size());
        EXPECT_EQ(read->Obstacles.size(), full.Obstacles.size());
        // Read once: a copy of the outline is served the same design.
        IslandTemplateData copy = outline;
        EXPECT_EQ(CompleteIslandTemplate(copy), read);
        // A design that is already complete is handed back itself, with no second reading.
        EXPECT_EQ(CompleteIslandTemplate(full), &full);
    }
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

namespace {

/// The text with a comment in its first cube: the cube list is then read as a tree of JSON values, as
/// every other field, rather than straight from the text.
std::string WithCubeListReadAsATree(const std::string& text) {
    // Looks for the first brace after the first "Cubes", so the text needs a list with at least
    // one cube in it. The extra field goes in front of that cube's own fields and leaves its
    // values alone.
    const auto brace = text.find('{', text.find("\"Cubes\""));
    return text.substr(0, brace + 1) + "\"Comment\": \"as a tree\", " + text.substr(brace + 1);
}

// An ASSERT that fails here ends this helper, not the test that called it. Values are compared
// exactly because both readings must turn the same digits into the same number.
void ExpectSameCubes(const IslandTemplateData& direct, const IslandTemplateData& tree) {
    ASSERT_EQ(direct.VoxelVolume.Cubes.size(), tree.VoxelVolume.Cubes.size()) << direct.SourcePath;
    for (std::size_t i = 0; i < direct.VoxelVolume.Cubes.size(); ++i) {
        const CubeModel& a = direct.VoxelVolume.Cubes[i];
        const CubeModel& b = tree.VoxelVolume.Cubes[i];
        ASSERT_TRUE(a.LocalPosition == b.LocalPosition && a.Size == b.Size && a.Material == b.Material)
            << direct.SourcePath << " cube " << i;
    }
}

}  // namespace

TEST_F(ShippedIslands, CubeListsReadStraightFromTheTextMatchTheGeneralReading) {
    for (const IslandTemplateData& island : *Islands) {
        // Opened as binary so that the text reaches the parser exactly as it stands in the file.
        std::ifstream in(island.SourcePath, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto tree = ParseIslandTemplate(WithCubeListReadAsATree(text), island.SourcePath, &error);
        ASSERT_TRUE(tree) << error;
        ExpectSameCubes(island, *tree);
    }
}

TEST_F(ShippedIslands, LayoutsAreSubstantialColourfulAndInsideTheirBoxes) {
    int keys = 0;
    for (const auto& island : *Islands) {
        SCOPED_TRACE(island.SourcePath);
        const auto& cubes = island.VoxelVolume.Cubes;
        EXPECT_GE(cubes.size(), 150u);
        EXPECT_LE(cubes.size(), 1000u);  // the start-up pool holds 1000 cubes
        std::set<int> colours;
        // Material is an index into the design's table, so this counts the materials in use, not
        // those merely declared.
        for (const auto& c : cubes) colours.insert(c.Material);
        EXPECT_GE(colours.size(), 5u);  // a bright palette of 5-8 colours per design
        EXPECT_LE(colours.size(), 8u);

        Quaternion rot = Quaternion::Euler(island.VoxelVolume.Rotation);
        Vector3 lo = island.BoundingBox.LocalPosition - island.BoundingBox.Size / 2;
        Vector3 hi = island.BoundingBox.LocalPosition + island.BoundingBox.Size / 2;
        int outside = 0;
        // The three low bits of k choose the corner: k = 5, binary 101, takes +x, -y and +z. All
        // eight are needed because a rotated cube can stick out at any of them.
        for (const auto& c : cubes)
            for (int k = 0; k < 8; ++k) {
                Vector3 h = c.Size / 2;
                Vector3 corner =
                    c.LocalPosition + Vector3{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
                // Corners are turned and moved into the island's frame, the one the bounding box
                // is written in.
                Vector3 p = island.VoxelVolume.LocalPosition + rot * corner;
                // Rounding in the rotation can push a corner that lies exactly on a face slightly
                // over it; a thousandth of a unit is let through.
                const float eps = 1e-3f;
                outside += p.x < lo.x - eps || p.y < lo.y - eps || p.z < lo.z - eps || p.x > hi.x + eps ||
                           p.y > hi.y + eps || p.z > hi.z + eps;
            }
        EXPECT_EQ(outside, 0);

        // Cubes keep the volume's rotation, so overlaps are looked for in the volume's frame.
        std::vector<const CubeModel*> byX;
        for (const auto& c : cubes) byX.push_back(&c);
        // Ordering by the left face lets the pair search stop early instead of comparing every
        // cube with every other, up to half a million pairs for 1000 cubes.
        std::sort(byX.begin(), byX.end(), [](auto* a, auto* b) {
            return a->LocalPosition.x - a->Size.x / 2 < b->LocalPosition.x - b->Size.x / 2;
        });
        int overlaps = 0;
        const float eps = 1e-3f;
        for (std::size_t a = 0; a < byX.size(); ++a)
            for (std::size_t b = a + 1; b < byX.size(); ++b) {
                const CubeModel &A = *byX[a], &B = *byX[b];
                // Later cubes start at least as far right as B, so once B begins where A ends none
                // of them can reach A. Getting past this line also settles that the two overlap in
                // x.
                if (B.LocalPosition.x - B.Size.x / 2 >= A.LocalPosition.x + A.Size.x / 2 - eps) break;
                // Two boxes are apart on an axis when their centres are at least half the summed
                // sizes from each other. Cubes that merely touch pass: sizes of 0.5 at positions 0
                // and 0.5 give 0.5 against 0.499.
                auto apart = [&](float pa, float sa, float pb, float sb) {
                    return std::fabs(pa - pb) >= (sa + sb) / 2 - eps;
                };
                // Boxes overlap only if they are apart on no axis, and x was decided above, so y
                // and z remain.
                if (!apart(A.LocalPosition.y, A.Size.y, B.LocalPosition.y, B.Size.y) &&
                    !apart(A.LocalPosition.z, A.Size.z, B.LocalPosition.z, B.Size.z))
                    ++overlaps;
            }
        EXPECT_EQ(overlaps, 0);

        if (island.HasKey()) {
            ++keys;
            Vector3 k = island.Key->LocalPosition;
            EXPECT_TRUE(k.x >= lo.x && k.y >= lo.y && k.z >= lo.z && k.x <= hi.x && k.y <= hi.y &&
                        k.z <= hi.z);
        }
    }
    // A generated level opens with a key island, so the pool needs several of them to choose from.
    EXPECT_GE(keys, 12);
    // The upper limit keeps key islands a minority among the designs.
    EXPECT_LE(keys, 20);
}

TEST_F(ShippedIslands, EveryIslandCanBeClearedAndSomeOnlyByABentShot) {
    int straightBlocked = 0;
    for (const auto& island : *Islands) {
        SCOPED_TRACE(island.SourcePath);
        // Built once per island, outside the loop over aims, as preparing the obstacles is the
        // same for all of them.
        ShotRange range(island);
        // Counts designs where an obstacle stops the centre shot; a straight shot that flies past
        // everything does not count here.
        if (range.Fly(0) == ShotEnd::HitsObstacle) ++straightBlocked;
        // Aims from the middle outwards, both ways; the first that detonates will do.
        bool cleared = false;
        // Aims go 0, 0.02, 0.04 and so on up to 1 on both sides, at most 51 pairs. The loop ends
        // at the first hit, so only an island that cannot be cleared costs the full search.
        for (int k = 0; k <= 100 && !cleared; k += 2)
            cleared =
                range.Fly(k / 100.0f) == ShotEnd::Detonates || range.Fly(-k / 100.0f) == ShotEnd::Detonates;
        EXPECT_TRUE(cleared);
    }
    // Without some blocked designs nothing in the set would call for a bent shot.
    EXPECT_GE(straightBlocked, 3);
}

// The authored curve teaches by success, then asks for aim: every island of the first three levels
// is hit by the straight shot, and from level 4 most early levels hold an island whose straight shot an
// obstacle stops (each still cleared by some bent shot, as the test above shows for every design).
TEST_F(ShippedIslands, TheFirstLevelsTeachBySuccessAndLaterOnesNeedAim) {
    // The level list lies in a folder beside the islands, hence the step up to the parent.
    std::ifstream file(kShippedIslands.parent_path() / "levels" / "levels.json");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    JsonValue catalogue;
    ASSERT_TRUE(Json::TryParse(text, catalogue));
    const JsonValue* levels = catalogue.Find("Levels");
    ASSERT_NE(levels, nullptr);
    // The loop below indexes the first eight levels directly, so a shorter list has to stop the
    // test here.
    ASSERT_GE(levels->Items().size(), 8u);
    // Finds a design by its type name and flies the centre shot at it. A name that matches nothing
    // fails the test at once, and the false only lets the loop carry on to report further names.
    auto straightHits = [&](const std::string& name) {
        for (const auto& island : *Islands)
            if (IslandTypeName(island.IslandType) == name)
                return ShotRange(island).Fly(0) == ShotEnd::Detonates;
        ADD_FAILURE() << name << " is not a shipped design";
        return false;
    };
    int levelsNeedingAim = 0;
    for (std::size_t level = 0; level < 8; ++level) {
        bool needsAim = false;
        for (const JsonValue& name : levels->Items()[level].Find("Islands")->Items()) {
            const bool hits = straightHits(name.AsString());
            // The index starts at 0, so these are levels 1 to 3, where one miss is already a
            // failure.
            if (level < 3) {
                EXPECT_TRUE(hits) << "level " << level + 1 << ": " << name.AsString();
            }
            // One island without a straight hit is enough for the level, whether its shot met an
            // obstacle or left play.
            needsAim = needsAim || !hits;
        }
        levelsNeedingAim += level >= 3 && needsAim;
    }
    // At least three of the five levels looked at, so up to two may still be easy.
    EXPECT_GE(levelsNeedingAim, 3) << "of levels 4 to 8";
}

// The island frame is left-handed, +X on the right of the screen: a layout written with the other hand
// would show every letter mirrored. A C opens to the right and a K's stem is on its left, so the body
// of either letter has more of its cubes on its left (-X) half.
TEST_F(ShippedIslands, LettersReadTheRightWayRoundFromTheLauncher) {
    const struct {
        IslandTypes Type;
        const char* Body;  // the material only the letter's body uses
    } cases[] = {{IslandTypes::LetterC, "Pink"}, {IslandTypes::LetterK, "Sky"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(IslandTypeName(c.Type));
        auto island = std::find_if(Islands->begin(), Islands->end(),
                                   [&](const IslandTemplateData& i) { return i.IslandType == c.Type; });
        ASSERT_NE(island, Islands->end());
        auto material = std::find_if(island->Materials.begin(), island->Materials.end(),
                                     [&](const IslandMaterialData& m) { return m.Name == c.Body; });
        ASSERT_NE(material, island->Materials.end());
        // Cubes refer to materials by their position in the table, so the distance from its start
        // is the value to look for in them.
        const auto index = static_cast<std::uint16_t>(material - island->Materials.begin());
        Quaternion rot = Quaternion::Euler(island->VoxelVolume.Rotation);
        float lo = 1e9f, hi = -1e9f, sum = 0;
        int count = 0;
        for (const auto& cube : island->VoxelVolume.Cubes) {
            if (cube.Material != index) continue;
            // The volume's rotation is applied first, since a layout turned half round would swap
            // left and right on the screen.
            float x = (island->VoxelVolume.LocalPosition + rot * cube.LocalPosition).x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            sum += x;
            ++count;
        }
        // Checked before the division below, which needs at least one cube.
        ASSERT_GT(count, 0);
        const float middle = (lo + hi) / 2, halfWidth = (hi - lo) / 2;
        // The average has to lie clearly to the left, by a tenth of the half width: for a body
        // reaching from -2 to 2 it must be under -0.2. A symmetrical shape would average about 0
        // and fail.
        EXPECT_LT(sum / count, middle - 0.1f * halfWidth);
    }
}

TEST_F(ShippedIslands, LeavingPlayWithoutADetonationIsAMiss) {
    for (const auto& island : *Islands) {
        SCOPED_TRACE(island.SourcePath);
        const VolumeData* bounds = nullptr;
        // Picks out the trigger that disposes of the projectile when it leaves; other kinds of
        // volume and triggers without that action are passed over.
        for (const auto& v : island.Volumes)
            if (v.Kind == VolumeKind::Trigger &&
                std::count(v.OnExit.begin(), v.OnExit.end(), VolumeAction::DisposeProjectile) > 0)
                bounds = &v;
        ASSERT_NE(bounds, nullptr);
        Vector3 lo = bounds->LocalPosition - bounds->Size / 2, hi = bounds->LocalPosition + bounds->Size / 2;
        auto inside = [&](Vector3 p) {
            return p.x > lo.x && p.y > lo.y && p.z > lo.z && p.x < hi.x && p.y < hi.y && p.z < hi.z;
        };
        // The projectile starts inside, and the whole island lies inside, so no detonation comes after it.
        EXPECT_TRUE(inside(island.Shooter.LocalPosition));
        Vector3 blo = island.BoundingBox.LocalPosition - island.BoundingBox.Size / 2;
        Vector3 bhi = island.BoundingBox.LocalPosition + island.BoundingBox.Size / 2;
        // Both boxes lie along the same axes, so if two opposite corners are inside, everything
        // between them is too.
        EXPECT_TRUE(inside(blo) && inside(bhi));
        EXPECT_EQ(island.Shooter.LocalPosition, island.EntryPoint);
    }
}

// --- The format --------------------------------------------------------------------------------------

const char* kMinimal = R"({
  "Id": "0f3c2a1e-8b7d-4c6e-9a5f-1b2c3d4e5f60",
  "IslandType": "Pyramid",
  "BoundingBox": {"LocalPosition": [0, 2, 10], "Size": [10, 4, 24]},
  "EntryPoint": [0, 1, 0],
  "ExitPoint": [0, 1, 22],
  "Shooter": {},
  "Camera": {"LocalPosition": [0, 8, -10], "Rotation": [12, 0, 0]},
  "Exploder": {"UpwardsModifier": 1, "ExplosionRadius": 10, "ExplosionForce": 12, "ExplosionDamping": 0.1},
  "Materials": {"Red": {"Color": "#FF0000"}, "Blue": {"Color": "#0000ff", "Gloss": 0.5}},
  "VoxelVolume": {
    "LocalPosition": [0, 0, 16],
    "CubeSize": [0.5, 0.5, 0.5],
    "Cubes": [
      {"LocalPosition": [0, 0.25, 0], "Material": "Red"},
      {"LocalPosition": [0, 0.75, 0], "Size": [1, 0.5, 1], "Material": "Blue"}
    ]
  }
})";

// The cube list and the material table of kMinimal, as written there.
const char* kMinimalCubes = R"({"LocalPosition": [0, 0.25, 0], "Material": "Red"},
      {"LocalPosition": [0, 0.75, 0], "Size": [1, 0.5, 1], "Material": "Blue"})";
// Has to match the text in kMinimal character for character, spaces included, since With searches
// for it literally.
const char* kMinimalMaterials =
    R"({"Red": {"Color": "#FF0000"}, "Blue": {"Color": "#0000ff", "Gloss": 0.5}})";

// Replaces the first occurrence only, so a fragment must be long enough to hit the intended place.
// If it is not found the test fails, but goes on with the text unchanged. That guards against a
// case quietly testing the plain template after kMinimal has been edited.
std::string With(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(IslandTemplateFileTest, AMinimalTemplateTakesTheDocumentedDefaults) {
    std::string error;
    auto island = ParseIslandTemplate(kMinimal, "minimal", &error);
    ASSERT_TRUE(island) << error;
    EXPECT_EQ(island->IslandType, IslandTypes::Pyramid);
    // No name is written in the file, so the island goes by the name of its type.
    EXPECT_EQ(island->Name, "Pyramid");
    EXPECT_EQ(island->HideDelay, 2.5f);
    EXPECT_EQ(island->DisposeDelay, 0.5f);
    // The span is the length of the bounding box along z, the 24 in its Size.
    EXPECT_EQ(island->SceneSpan(), 24.0f);
    EXPECT_FALSE(island->HasKey());
    // The empty Shooter takes the island's entry point as its position.
    EXPECT_EQ(island->Shooter.LocalPosition, island->EntryPoint);
    EXPECT_EQ(island->Shooter.targetShortestDistance, 36.0f);
    EXPECT_EQ(island->Shooter.Projectile.CollisionLayers, std::vector<std::string>{"Obstacle"});
    EXPECT_EQ(island->Camera.FieldOfView, 60.0f);
    ASSERT_EQ(island->Materials.size(), 2u);
    // The file writes this colour in small letters, so hexadecimal digits are accepted in either
    // case.
    EXPECT_EQ(island->Materials[1].Albedo, Color::Hex(0x0000FF));
    EXPECT_EQ(island->Materials[1].Gloss, 0.5f);
    EXPECT_EQ(island->Materials[0].Gloss, 0.08f);
    ASSERT_EQ(island->VoxelVolume.Cubes.size(), 2u);
    // The first cube has no Size of its own and takes CubeSize from the volume; the second one's
    // Size overrides it.
    EXPECT_EQ(island->VoxelVolume.Cubes[0].Size, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(island->VoxelVolume.Cubes[1].Size, (Vector3{1, 0.5f, 1}));
    // Materials are numbered in the order they are written: Red is 0 and Blue is 1.
    EXPECT_EQ(island->VoxelVolume.Cubes[1].Material, 1);
    EXPECT_EQ(island->VoxelVolume.Rotation, Vector3{});
    EXPECT_TRUE(island->Obstacles.empty());
    EXPECT_TRUE(island->Volumes.empty());
}

TEST(IslandTemplateFileTest, CubeListsReadAlikeInEveryWrittenForm) {
    // Each list read straight from the text and as a tree gives the same cubes; the ones the direct
    // reading leaves alone (an escape in a name, a long whole number) too.
    const char* lists[] = {
        R"({"LocalPosition": [1, -0, 2], "Material": "Red"})",
        R"({"LocalPosition": [-0.0, 1e-3, 2.5E+1], "Material": "Blue"})",
        R"({"LocalPosition": [0.1, 1.0000001, 123456789012], "Material": "Red"})",
        "{\n\t\"Size\" :[ 1 , 2 , 3 ] ,\r\n \"Material\":\"Blue\",\"LocalPosition\":[3,2,1]\n}",
        R"({"LocalPosition": [0, 0, 0], "Material": "R\u0065d"})",
        R"({"LocalPosition": [12345678901234567890, 0, 0], "Material": "Red"})",
        R"({"LocalPosition": [0, 0, 1], "Material": "Red"}, {"LocalPosition": [0, 0, 2], "Material": "Blue"})",
    };
    // Each entry replaces the whole cube list of the minimal template. Between them they cover
    // signed zeros, exponents, tabs and line breaks around the punctuation, fields in another
    // order, and an escape that spells the e of Red.
    for (const char* list : lists) {
        const std::string text = With(kMinimal, kMinimalCubes, list);
        std::string error;
        auto direct = ParseIslandTemplate(text, "direct", &error);
        ASSERT_TRUE(direct) << list << ": " << error;
        // The same list again with the extra field, which forces the other way of reading; the two
        // results must then agree cube by cube.
        auto tree = ParseIslandTemplate(WithCubeListReadAsATree(text), "tree", &error);
        ASSERT_TRUE(tree) << list << ": " << error;
        ExpectSameCubes(*direct, *tree);
    }
    // A fault in a list the direct reading could follow is still named as the general reading names it.
    const std::pair<const char*, const char*> faults[] = {
        {R"({"LocalPosition": [0, 0, 0], "Material": "Red", "Size": [0, 1, 1]})",
         "field \"VoxelVolume.Cubes[0].Size\" must be positive"},
        {R"({"LocalPosition": [0, 1e39, 0], "Material": "Red"})",
         "field \"VoxelVolume.Cubes[0].LocalPosition\" must be a finite number"},
        {R"({"LocalPosition": [0, 0, 0], "Material": "Plum"})",
         "field \"VoxelVolume.Cubes[0].Material\" names no material of \"Materials\": \"Plum\""},
        {R"({"LocalPosition": [0, 0, 0]})", "missing required field \"VoxelVolume.Cubes[0].Material\""},
    };
    // Here the full message is compared, so the index of the cube and the path of the field have
    // to be right as well.
    for (const auto& [list, reason] : faults) {
        std::string error;
        EXPECT_FALSE(ParseIslandTemplate(With(kMinimal, kMinimalCubes, list), "broken", &error));
        EXPECT_EQ(error, reason);
    }
    std::string error;
    EXPECT_FALSE(ParseIslandTemplate(
        With(kMinimal, kMinimalCubes, R"({"LocalPosition": [0, 0, 0], "Material": "Red"},)"), "broken",
        &error));
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // leaves the parser's own detail open.
    EXPECT_EQ(error.rfind("not valid JSON", 0), 0u) << error;
}

TEST(IslandTemplateFileTest, KeysObstaclesAnimationsAndVolumesAreRead) {
    // The new sections go in just before "Materials", and the replacement ends with that key again
    // so that the object stays whole.
    std::string text =
        With(kMinimal, R"("Materials")", R"("Key": {"LocalPosition": [0, 6, 18], "Active": false},
  "Obstacles": [
    {"Kind": "MovingCylinder", "LocalPosition": [1, 2, 8], "Radius": 0.6, "Height": 4, "MoveTime": 1.2,
     "MoveAmount": -2, "Material": "Blue",
     "Animations": [{"Kind": "Path", "Looped": true, "LoopType": "Yoyo", "Delay": 0.5,
                     "Path": {"Points": [[1, 2, 8], [-1, 2, 8]]},
                     "Entries": [{"EndValue": 1, "Duration": 2, "Easing": "InOutSine"}]},
                    {"Kind": "Rotate", "Entries": [{"EndValue": [0, 90, 0], "Duration": 1, "IsRelative": true,
                                                    "Delay": 0.25}]}]}
  ],
  "Volumes": [
    {"Kind": "Trigger", "LocalPosition": [0, 5, 10], "Size": [30, 20, 40], "OnExit": ["DisposeProjectile"]},
    {"Kind": "Density", "LocalPosition": [0, 0, 16], "Size": [8, 1, 8], "VelocityDamping": 0.1,
     "SetConstraints": true, "Constraints": ["FreezeRotation", "FreezePositionY"]},
    {"Kind": "Vibration", "LocalPosition": [0, 0, 16], "Size": [1, 1, 1], "VibrationIntensity": "Hard", "Delay": 0.2}
  ],
  "Materials")");
    std::string error;
    auto island = ParseIslandTemplate(text, "full", &error);
    ASSERT_TRUE(island) << error;
    ASSERT_TRUE(island->Key);
    EXPECT_FALSE(island->HasKey());  // an inactive key counts as none
    // The key gives no radius in the text, so this is the default.
    EXPECT_EQ(island->Key->TriggerRadius, 0.9f);
    ASSERT_EQ(island->Obstacles.size(), 1u);
    const ObstacleData& o = island->Obstacles[0];
    EXPECT_EQ(o.Kind, ObstacleKind::MovingCylinder);
    EXPECT_EQ(o.MoveAmount, -2.0f);
    EXPECT_EQ(o.Material, 1);
    EXPECT_TRUE(o.PlayOnActivate);
    ASSERT_EQ(o.Animations.size(), 2u);
    EXPECT_EQ(o.Animations[0].Kind, AnimationKind::Path);
    EXPECT_EQ(o.Animations[0].LoopType, AnimationLoopType::Yoyo);
    // The animation is looped without a count, which is stored as -1.
    EXPECT_EQ(o.Animations[0].Loops, -1);
    // A Delay above zero is enough to set the flag; the text has no field for it. The same goes
    // for the entry and the volume further down.
    EXPECT_TRUE(o.Animations[0].Delayed);
    EXPECT_EQ(o.Animations[0].PathPoints.size(), 2u);
    EXPECT_EQ(o.Animations[0].Entries[0].Easing, Ease::InOutSine);
    // A path entry writes its end value as a single number, and it is kept in the x component.
    EXPECT_EQ(o.Animations[0].Entries[0].EndValue.x, 1.0f);
    EXPECT_TRUE(o.Animations[1].Entries[0].IsRelative);
    EXPECT_TRUE(o.Animations[1].Entries[0].Delayed);
    EXPECT_FALSE(o.Animations[1].Looped);
    ASSERT_EQ(island->Volumes.size(), 3u);
    EXPECT_EQ(island->Volumes[0].OnExit, std::vector<VolumeAction>{VolumeAction::DisposeProjectile});
    EXPECT_EQ(island->Volumes[0].Layer, "Default");
    // The names in the list are combined into one bit mask, in which their order does not matter.
    EXPECT_EQ(island->Volumes[1].Constraints, VolumeData::FreezeRotation | VolumeData::FreezePositionY);
    // The intensity is written as a word and stored as a number: Hard becomes 3.
    EXPECT_EQ(island->Volumes[2].VibrationIntensity, 3);
    EXPECT_TRUE(island->Volumes[2].IsDelayed);
}

// Each case spoils one thing in the minimal template and gives the start of the expected reason.
// The spoilt file lies beside a good one, so the test also shows that one bad file does not take
// the others down with it.
TEST(IslandTemplateFileTest, AMalformedFileIsLoggedWithItsPathAndReasonAndSkipped) {
    const struct {
        const char* Name;
        std::string Text;
        std::string Reason;
    } cases[] = {
        {"bad JSON", With(kMinimal, R"("ExitPoint")", R"("ExitPoint" "broken")"), "not valid JSON ("},
        {"not an object", "[1, 2, 3]", "the file must be an object"},
        {"missing required field", With(kMinimal, R"("Id": "0f3c2a1e-8b7d-4c6e-9a5f-1b2c3d4e5f60",)", ""),
         "missing required field \"Id\""},
        {"missing nested field", With(kMinimal, R"("ExplosionRadius": 10, )", ""),
         "missing required field \"Exploder.ExplosionRadius\""},
        {"wrong type", With(kMinimal, R"("EntryPoint": [0, 1, 0])", R"("EntryPoint": "launcher")"),
         "field \"EntryPoint\" must be an array of 3 numbers"},
        {"wrong type of a number", With(kMinimal, R"("Shooter": {})", R"("Shooter": {"Elevation": "2"})"),
         "field \"Shooter.Elevation\" must be a number"},
        {"negative size", With(kMinimal, R"("Size": [1, 0.5, 1])", R"("Size": [1, -0.5, 1])"),
         "field \"VoxelVolume.Cubes[1].Size\" must be positive"},
        {"zero box", With(kMinimal, R"("Size": [10, 4, 24])", R"("Size": [10, 0, 24])"),
         "field \"BoundingBox.Size\" must be positive"},
        {"right-angle threshold",
         With(kMinimal, R"("Shooter": {})", R"("Shooter": {"TargetAngleThreshold": 90})"),
         "field \"Shooter.TargetAngleThreshold\" must be at least 0 and less than 90"},
        {"unknown type", With(kMinimal, R"("IslandType": "Pyramid")", R"("IslandType": "Teapot")"),
         "field \"IslandType\" names no island type: \"Teapot\""},
        {"unknown material", With(kMinimal, R"("Material": "Blue")", R"("Material": "Plum")"),
         "field \"VoxelVolume.Cubes[1].Material\" names no material of \"Materials\": \"Plum\""},
        {"misspelt optional field", With(kMinimal, R"("Shooter": {})", R"("Shooter": {"Elevaton": 3})"),
         "unknown field \"Shooter.Elevaton\""},
        {"repeated field",
         With(kMinimal, R"("ExitPoint": [0, 1, 22],)", R"("ExitPoint": [0, 1, 22], "ExitPoint": [0, 1, 2],)"),
         "not valid JSON (duplicate key \"ExitPoint\")"},
        {"repeated material", With(kMinimal, R"("Blue": {)", R"("Red": {"Color": "#00FF00"}, "Blue": {)"),
         "not valid JSON (duplicate key \"Materials.Red\")"},
        {"no cubes", With(kMinimal, kMinimalCubes, ""),
         "field \"VoxelVolume.Cubes\" holds no cubes, so the island could never be cleared"},
        {"not a GUID", With(kMinimal, "0f3c2a1e-8b7d-4c6e-9a5f-1b2c3d4e5f60", "island-7"),
         "field \"Id\" must be a GUID (8-4-4-4-12 hexadecimal digits), not \"island-7\""},
        {"bad colour", With(kMinimal, "#FF0000", "red"),
         "field \"Materials.Red.Color\" must be a colour written #RRGGBB"},
        {"endless empty loop",
         With(kMinimal, R"("Materials")",
              R"("Obstacles": [{"Kind": "Cylinder", "LocalPosition": [0, 1, 8], "Radius": 1, "Height": 2,
                  "Animations": [{"Kind": "Scale", "Looped": true, "Entries": [{"EndValue": [2, 2, 2], "Duration": 0}]}]}],
              "Materials")"),
         "field \"Obstacles[0].Animations[0]\" loops but lasts no time"},
        {"unknown action",
         With(
             kMinimal, R"("Materials")",
             R"("Volumes": [{"Kind": "Trigger", "LocalPosition": [0, 0, 0], "Size": [1, 1, 1], "OnExit": ["Explode"]}],
              "Materials")"),
         "field \"Volumes[0].OnExit[0]\" must be one of DisposeProjectile, not \"Explode\""},
        // Taken for the default layer, the volume would no longer see the projectile.
        {"misspelt layer",
         With(
             kMinimal, R"("Materials")",
             R"("Volumes": [{"Kind": "Trigger", "LocalPosition": [0, 0, 0], "Size": [1, 1, 1], "Layer": "Volme"}],
              "Materials")"),
         "field \"Volumes[0].Layer\" names no physics layer: \"Volme\""},
        {"misspelt collision layer",
         With(kMinimal, R"("Shooter": {})",
              R"("Shooter": {"Projectile": {"CollisionLayers": ["Obstacles"]}})"),
         "field \"Shooter.Projectile.CollisionLayers[0]\" names no physics layer: \"Obstacles\""},
        {"newer format", With(kMinimal, R"("IslandType")", R"("FormatVersion": 2, "IslandType")"),
         "FormatVersion 2 is not one this game reads (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        folder.Write("00_good.json", kMinimal);
        auto bad = folder.Write("01_bad.json", c.Text);
        // Created after the files are written and kept to the end of the round, so it holds the
        // lines of this one load and no earlier case can add to the count.
        LogCapture log;
        auto islands = LoadIslandTemplates(folder.Path);
        ASSERT_EQ(islands.size(), 1u);
        EXPECT_EQ(std::filesystem::path(islands[0].SourcePath).filename(), "00_good.json");
        // One line per refused file: the reader must not follow the first fault with further ones.
        ASSERT_EQ(log.Lines.size(), 1u);
        const std::string expected =
            "[IslandTemplateFile] : Island template " + bad.string() + " is skipped: " + c.Reason;
        // Only the beginning is compared, because a reason such as "not valid JSON (" is followed
        // by details from the parser. The whole line is printed if it differs.
        EXPECT_EQ(log.Lines[0].substr(0, expected.size()), expected) << log.Lines[0];
    }
}

TEST(IslandTemplateFileTest, AnOutlineSkipsTheBodyWhichIsCheckedWhenTheDesignIsNeeded) {
    const struct {
        const char* Name;
        std::string Text;
        bool OutlineReads;    ///< the catalogue takes it
        std::string Refusal;  ///< the reason given when the file is refused (at once or when needed)
    } cases[] = {
        {"brackets and quotes inside body strings",
         With(kMinimal, R"("Blue": {)", R"("Comment": "}] \"{[", "Blue": {)"), true, ""},
        {"a broken cube list", With(kMinimal, R"("Material": "Blue")", R"("Material": "Plum")"), true,
         "field \"VoxelVolume.Cubes[1].Material\" names no material of \"Materials\": \"Plum\""},
        {"bad JSON in the body", With(kMinimal, R"("CubeSize": [0.5, 0.5, 0.5],)", R"("CubeSize" [0.5],)"),
         true, "not valid JSON ("},
        {"a broken head", With(kMinimal, R"("IslandType": "Pyramid")", R"("IslandType": "Teapot")"), false,
         "field \"IslandType\" names no island type: \"Teapot\""},
        {"a misspelt head field", With(kMinimal, R"("Shooter": {})", R"("Shooter": {"Elevaton": 3})"), false,
         "unknown field \"Shooter.Elevaton\""},
        {"text the scan cannot follow", With(kMinimal, R"("ExitPoint")", R"("ExitPoint" "broken")"), false,
         "not valid JSON ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        auto path = folder.Write("00_design.json", c.Text);
        // Spans the outline, the full reading and the repeated request, so the count at the end
        // covers all three.
        LogCapture log;
        auto outlines = LoadIslandOutlines(folder.Path);
        // A fault in the head, or text that cannot be scanned past, keeps a design out of the
        // catalogue. A fault within the skipped body does not show yet.
        ASSERT_EQ(outlines.size(), c.OutlineReads ? 1u : 0u);
        if (c.OutlineReads) {
            EXPECT_TRUE(log.Lines.empty());
            const IslandTemplateData* design = CompleteIslandTemplate(outlines[0]);
            // A design must be returned exactly when the case expects no refusal; otherwise the
            // answer is null.
            EXPECT_EQ(design != nullptr, c.Refusal.empty());
            if (design) {
                EXPECT_EQ(design->VoxelVolume.Cubes.size(), 2u);
            }
            // A refused design is named once, however often a level asks for it.
            EXPECT_EQ(CompleteIslandTemplate(outlines[0]), design);
        }
        // Whether the file was refused at once or only when needed, it has been named a single
        // time.
        ASSERT_EQ(log.Lines.size(), c.Refusal.empty() ? 0u : 1u);
        if (!c.Refusal.empty()) {
            const std::string expected =
                "[IslandTemplateFile] : Island template " + path.string() + " is skipped: " + c.Refusal;
            EXPECT_EQ(log.Lines[0].substr(0, expected.size()), expected) << log.Lines[0];
        }
    }
}

TEST(IslandTemplateFileTest, ADesignFileThatNowHoldsAnotherDesignIsRefusedWhenNeeded) {
    TempFolder folder;
    auto path = folder.Write("00_design.json", kMinimal);
    auto outlines = LoadIslandOutlines(folder.Path);
    ASSERT_EQ(outlines.size(), 1u);
    // The new text is valid in itself and differs only in its Id, so the refusal can only come
    // from comparing it with the outline read before.
    folder.Write("00_design.json", With(kMinimal, "0f3c2a1e-8b7d-4c6e-9a5f-1b2c3d4e5f60",
                                        "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
    LogCapture log;
    EXPECT_EQ(CompleteIslandTemplate(outlines[0]), nullptr);
    ASSERT_EQ(log.Lines.size(), 1u);
    // The rest of the message is left open; the path and the start of the reason are enough to
    // recognise it.
    EXPECT_NE(log.Lines[0].find(path.string() + " is skipped: it now holds design "), std::string::npos)
        << log.Lines[0];
}

TEST(IslandTemplateFileTest, ASecondFileWithTheSameIdIsSkipped) {
    TempFolder folder;
    auto first = folder.Write("a.json", kMinimal);
    // The second file has another type, so the shared Id is the only thing the two clash over.
    auto second = folder.Write("b.json", With(kMinimal, R"("Pyramid")", R"("Tower")"));
    // Files without the .json ending are passed over in silence, so this one must not add a log
    // line.
    folder.Write("notes.txt", "not a template");
    LogCapture log;
    auto islands = LoadIslandTemplates(folder.Path);
    ASSERT_EQ(islands.size(), 1u);
    // The file that comes first by name wins. The file system promises no order for its entries,
    // so the loader has to bring them into one for this to hold on every machine.
    EXPECT_EQ(islands[0].IslandType, IslandTypes::Pyramid);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_EQ(log.Lines[0],
              "[IslandTemplateFile] : Island template " + second.string() +
                  " is skipped: field \"Id\" \"0f3c2a1e-8b7d-4c6e-9a5f-1b2c3d4e5f60\" is already used by " +
                  first.string());
}

TEST(IslandTemplateFileTest, MissingFilesAndFoldersAreReportedNotFatal) {
    TempFolder folder;
    LogCapture log;
    std::string error;
    EXPECT_FALSE(LoadIslandTemplate(folder.Path / "absent.json", &error));
    // The caller gets the bare reason, while the log line adds which file it was about.
    EXPECT_EQ(error, "the file does not exist");
    // A folder that is not there gives an empty list, as an empty folder would; the log tells the
    // two apart.
    EXPECT_TRUE(LoadIslandTemplates(folder.Path / "absent").empty());
    ASSERT_EQ(log.Lines.size(), 2u);
    EXPECT_EQ(log.Lines[0], "[IslandTemplateFile] : Island template " +
                                (folder.Path / "absent.json").string() +
                                " is skipped: the file does not exist");
    // What follows the colon is not compared, so the wording of the underlying error may vary.
    EXPECT_NE(log.Lines[1].find("Island templates folder " + (folder.Path / "absent").string() +
                                " cannot be read: "),
              std::string::npos);
}

TEST(IslandTemplateFileTest, EntriesThatAreNotFilesOrTooLongAreNamedAndNeverOpened) {
    TempFolder folder;
    folder.Write("00_good.json", kMinimal);
    std::filesystem::create_directory(folder.Path / "01_folder.json");
    // A pipe would block the reader for ever if it were opened.
    ASSERT_EQ(mkfifo((folder.Path / "02_pipe.json").c_str(), 0600), 0);
    // One byte over the limit, so the smallest excess is already refused. Being nothing but
    // spaces, the file would fail as JSON too, and the reason below shows that its length was
    // checked first.
    folder.Write("03_long.json", std::string(kMaxIslandFileBytes + 1, ' '));
    folder.Write("04_notes.txt", "not a template");
    LogCapture log;
    auto islands = LoadIslandTemplates(folder.Path);
    ASSERT_EQ(islands.size(), 1u);
    const std::string skipped = "[IslandTemplateFile] : Island template " + folder.Path.string() + "/";
    // Comparing the whole list fixes the order by file name as well, and shows that the text file
    // left no line.
    EXPECT_EQ(log.Lines, (std::vector<std::string>{
                             skipped + "01_folder.json is skipped: it is a folder, not a file",
                             skipped + "02_pipe.json is skipped: it is not a regular file",
                             skipped + "03_long.json is skipped: the file holds " +
                                 std::to_string(kMaxIslandFileBytes + 1) + " bytes, more than " +
                                 std::to_string(kMaxIslandFileBytes),
                         }));
}

TEST(IslandTemplateFileTest, ContentChecksStayLinearUpToTheLimitsAndRefuseBeyondThem) {
    // The largest template allowed: every material named by a cube of its own. Checked by pairs, its
    // materials and cubes would take minutes to read.
    auto withMaterials = [](std::size_t count) {
        std::string materials, cubes;
        for (std::size_t i = 0; i < count; ++i) {
            // Materials are called m0, m1 and so on, with a comma in front of all but the first.
            materials += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": {\"Color\": \"#102030\"}";
            // There may be more materials than cubes are allowed, so the cubes stop at their own
            // limit. They name materials from the end of the table backwards, which is the worst
            // case for a search that starts at the front.
            if (i < kMaxIslandCubes)
                cubes += std::string(i ? ", " : "") + "{\"LocalPosition\": [0, 0, " + std::to_string(i) +
                         "], \"Material\": \"m" + std::to_string(count - 1 - i) + "\"}";
        }
        // Materials are swapped before cubes; either fragment occurs once in the minimal text, so
        // neither replacement disturbs the other.
        return With(With(kMinimal, kMinimalMaterials, "{" + materials + "}"), kMinimalCubes, cubes);
    };
    std::string error;
    auto largest = ParseIslandTemplate(withMaterials(0xFFFF), "largest", &error);
    ASSERT_TRUE(largest) << error;
    EXPECT_EQ(largest->Materials.size(), 0xFFFFu);
    ASSERT_EQ(largest->VoxelVolume.Cubes.size(), kMaxIslandCubes);
    // Cube 0 names m65534, the last of 65535 materials, and so holds the highest index, 0xFFFE.
    EXPECT_EQ(largest->VoxelVolume.Cubes[0].Material, 0xFFFE);
    // One more is refused by its count, before a single material is looked at.
    std::string tooMany = "{";
    // The values are plain zeros, which are no materials at all. Getting the message about the
    // count and not one about m0 proves that the count is checked first.
    for (int i = 0; i < 0x10000; ++i) tooMany += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
    EXPECT_FALSE(ParseIslandTemplate(With(kMinimal, kMinimalMaterials, tooMany + "}"), "too many", &error));
    EXPECT_EQ(error, "field \"Materials\" holds 65536 materials, more than 65535");
}

TEST(IslandTemplateFileTest, TypeNamesRoundTrip) {
    for (int i = 0; i < IslandTypesCount; ++i) {
        auto type = static_cast<IslandTypes>(i);
        // Covers the whole range of type values, so a type added without a name, or with one
        // already taken, fails here.
        EXPECT_EQ(IslandTypeFromName(IslandTypeName(type)), type);
    }
    EXPECT_EQ(IslandTypeName(IslandTypes::Ufo), "Ufo");
    // Names are matched with their capitals: Tower is a type, tower is not.
    EXPECT_FALSE(IslandTypeFromName("tower"));
}

}  // namespace
