/*
 * Decides by simulation what each of a launcher's evenly spaced aims would meet first, then
 * chooses aims from the stored results. Survey first takes a snapshot in a fixed order: the ball's
 * radii, the cube boxes in the volume's frame, a uniform grid over them, the obstacle shapes in
 * world space, and the bounds round them. Fly then moves the ball along each aimed path one
 * physics step at a time and hands every step to Sweep, which tests places along it against
 * obstacles and cubes. BestAim and MissAim read only the resulting outcomes, so they answer for
 * the island as it stood at the last Survey.
 */
#include "game/world/AimSurvey.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/world/CubeBehaviour.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/ObstacleBehaviour.h"
#include "game/world/PathAnimation.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ProjectileFlight.h"
#include "game/world/RotateAnimation.h"
#include "game/world/ScaleAnimation.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/SplineFollower.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/SphereCollider.h"

namespace cubeisles {
namespace {

// Spacing of the ball's places along one physics step. A ball of radius r passing a corner between two
// places comes at most spacing² / 8r closer than either place: under 1 cm for the game's projectile.
constexpr float kSampleSpacing = 0.15f;
// A flight that has not left the island by then never will (it stands still or circles).
constexpr float kMaxFlightSeconds = 8.0f;
// An obstacle sweeping along a curve or off its own axes is taken at places this far apart.
constexpr float kPoseSpacing = 0.1f;
// Beyond 64 * 0.1 = 6.4 m of movement the places spread out instead of growing in number: a 10 m
// move gets 64 intervals of about 0.16 m.
constexpr int kMaxPoses = 64;
constexpr int kMaxCellsPerAxis = 128;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vector3 v) {
    return std::max({v.x, v.y, v.z});
}
Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
// Lets loops run over the axes. An index other than 0 or 1 gives z, so callers must stay within 0
// to 2.
float& At(Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float At(const Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

/// Squared distance from `q` to the box [lo, hi] (0 inside).
float BoxDistanceSq(Vector3 q, Vector3 lo, Vector3 hi) {
    // With lo <= hi at most one of the two differences is positive, and 0 wins between the faces.
    // For a box from 0 to 1, q = 1.5 gives max(-1.5, 0, 0.5) = 0.5.
    const float dx = std::max({lo.x - q.x, 0.0f, q.x - hi.x});
    const float dy = std::max({lo.y - q.y, 0.0f, q.y - hi.y});
    const float dz = std::max({lo.z - q.z, 0.0f, q.z - hi.z});
    return dx * dx + dy * dy + dz * dz;
}

bool Overlaps(Vector3 aLo, Vector3 aHi, Vector3 bLo, Vector3 bHi) {
    // Touching faces count as overlap, so this rough test does not discard a pair that the exact
    // tests still need to see. An inverted box (lo above hi), used here for "nothing collected",
    // overlaps no ordinary box.
    return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z &&
           aHi.z >= bLo.z;
}

/// Whether the ray from `p` along `v` is in the box [lo, hi] now or enters it later.
bool RayMeetsBox(Vector3 p, Vector3 v, Vector3 lo, Vector3 hi) {
    // Clips the ray against one pair of faces after another. Starting at 0 drops the part behind
    // `p`: a box lying wholly behind gives a negative `leave` and is rejected.
    float enter = 0, leave = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float pi = At(p, i), vi = At(v, i), l = At(lo, i), h = At(hi, i);
        // Along this axis the ray practically stands still, so dividing would give infinities or
        // NaN. It has to be between the two faces already.
        if (std::fabs(vi) < 1e-9f) {
            if (pi < l || pi > h) return false;
            continue;
        }
        float a = (l - pi) / vi, b = (h - pi) / vi;
        // Against the axis the far face is met first: p = 5, v = -2 and a box from 0 to 1 give a =
        // 2.5 and b = 2, swapped to enter at 2 and leave at 2.5.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

/// The world position of a point given in `object`'s parent frame.
Vector3 InParentFrame(const GameObject& object, Vector3 local) {
    const GameObject* parent = object.Parent();
    return parent ? parent->TransformPoint(local) : local;
}

// Values outside the grid land in its border cells, so callers need no range check of their own.
// With origin 0, cell 0.5 and 4 cells, 1.2 falls in cell 2 and -0.3 in cell 0. `cells` must be at
// least 1, or the clamp's limits cross.
int CellOf(float value, float origin, float cell, int cells) {
    return std::clamp(static_cast<int>(std::floor((value - origin) / cell)), 0, cells - 1);
}

}  // namespace

// Spreads the indices evenly over -1 to 1. Of 201 aims, index 0 is -1, 100 is exactly 0 and 150 is
// 0.5. The whole-number numerator keeps both sides symmetrical, and a single aim or none gives 0
// instead of dividing by zero.
float AimSurvey::AimAt(int index) const {
    const int last = AimCount() - 1;
    if (last <= 0) return 0;
    return static_cast<float>(2 * index - last) / static_cast<float>(last);
}

int AimSurvey::HitCount() const {
    return static_cast<int>(std::count(_outcomes.begin(), _outcomes.end(), AimOutcome::Hit));
}

bool AimSurvey::Survey(const IslandBehaviour& island, float step) {
    // Cleared before any check can fail, so a false return leaves no aims behind instead of those
    // of an earlier survey.
    _outcomes.clear();
    ShooterBehaviour* shooter = island.Shooter();
    VolumeBehaviour* volume = island.VoxelVolume();
    if (!shooter || !shooter->CanShoot() || !volume || !volume->IsSpawned()) return false;
    ProjectileBehaviour* projectile = shooter->projectile.Get();
    GameObject* ball = projectile->GetGameObject();

    _travelTime = projectile->travelTime;
    _stepTime = Time::FixedDeltaTime();
    _solidRadius = _triggerRadius = 0;
    for (const auto& component : ball->Components()) {
        const auto* sphere = dynamic_cast<const SphereCollider*>(component.get());
        if (!sphere || !sphere->IsInSimulation()) continue;
        // The largest scale component sizes the sphere, and its absolute value keeps a mirrored
        // object from giving a negative radius. Of several spheres of one kind the largest counts.
        const float r = sphere->Radius() * MaxComponent(Abs(ball->LossyScale()));
        float& radius = sphere->IsTrigger() ? _triggerRadius : _solidRadius;
        radius = std::max(radius, r);
    }
    // Without a trigger of its own the ball detonates by its solid shape's contact.
    if (_triggerRadius <= 0) _triggerRadius = _solidRadius;

    // BuildGrid stores indices into _cubes, so the cubes must be complete before it runs, and it
    // must run again whenever they change.
    CollectCubes(island);
    BuildGrid();
    _obstacles.clear();
    // An inverted box: the first shape added replaces both corners, and without obstacles it stays
    // inverted and overlaps nothing.
    _obstaclesLo = Vector3{1, 1, 1} * std::numeric_limits<float>::max();
    _obstaclesHi = _obstaclesLo * -1.0f;
    // The volume's subtree is left out because its cubes are tested through the grid, and the
    // ball's so that it cannot meet itself.
    CollectObstacles(*island.GetGameObject(), projectile->collisionLayers, volume->GetGameObject(), ball);

    // The island's bounds, and whatever of its cubes and obstacles stands outside them.
    _boundsLo = Min(_volumeOrigin, _obstaclesLo);
    // The volume's origin is a finite starting point: Min and Max with the inverted box of an
    // island without obstacles simply return it.
    _boundsHi = Max(_volumeOrigin, _obstaclesHi);
    if (const BoxCollider* box = island.BoundingBox()) {
        const Bounds bounds = box->WorldBounds();
        _boundsLo = Min(_boundsLo, bounds.Min());
        _boundsHi = Max(_boundsHi, bounds.Max());
    }
    if (!_cubes.empty())
        for (int k = 0; k < 8; ++k) {
            // The bits of k choose the corner: k = 5 takes high x, low y, high z. All eight are
            // needed because the volume may be turned, and its two extreme corners need not be
            // extreme in the world.
            const Vector3 corner{k & 1 ? _cubesHi.x : _cubesLo.x, k & 2 ? _cubesHi.y : _cubesLo.y,
                                 k & 4 ? _cubesHi.z : _cubesLo.z};
            const Vector3 world = _toVolume.Inverse() * corner + _volumeOrigin;
            _boundsLo = Min(_boundsLo, world);
            _boundsHi = Max(_boundsHi, world);
        }
    // Fly tests the path of the ball's centre as a thin ray, so the bounds take on the ball's size
    // instead.
    const float grow = std::max(_triggerRadius, _solidRadius);
    _boundsLo -= Vector3{grow, grow, grow};
    _boundsHi += Vector3{grow, grow, grow};

    // Rounding makes the spacing divide the range evenly, so both -1 and 1 are flown and the real
    // spacing can differ from `step`: 0.01 gives 200 intervals, 0.3 gives 7 of about 0.286. The
    // clamp limits the work to 2000 intervals.
    const int intervals = std::max(1, static_cast<int>(std::lround(2.0f / std::clamp(step, 0.001f, 2.0f))));
    _outcomes.resize(static_cast<std::size_t>(intervals + 1));
    for (int i = 0; i <= intervals; ++i)
        _outcomes[static_cast<std::size_t>(i)] = Fly(shooter->AimedPath(AimAt(i)));
    return true;
}

// The frame used here has the volume's origin and rotation but not its scale. Lengths therefore
// stay world lengths, and the ball's radii can be compared with them directly. Sweep and the
// bounds in Survey use the same _volumeOrigin and _toVolume. The volume must exist, which Survey
// checks first.
void AimSurvey::CollectCubes(const IslandBehaviour& island) {
    const GameObject* volumeObject = island.VoxelVolume()->GetGameObject();
    _volumeOrigin = volumeObject->Position();
    _toVolume = volumeObject->Rotation().Inverse();
    _cubes.clear();
    const VolumeBehaviour& volume = *island.VoxelVolume();
    for (std::size_t i = 0; i < volume.CurrentGameCubes().size(); ++i) {
        // Only the island's own: a cube gone back to the pool may stand in another island by now.
        const CubeBehaviour* cube = volume.HeldCube(i);
        if (!cube) continue;
        const GameObject* object = cube->GetGameObject();
        const BoxCollider* collider = object->GetComponent<BoxCollider>();
        if (!collider || !collider->IsInSimulation()) continue;
        const Vector3 centre = _toVolume * (object->TransformPoint(collider->Center()) - _volumeOrigin);
        // Cubes stand unturned in their volume; a turned one is taken by its box in the volume's frame.
        const Quaternion turn = _toVolume * object->Rotation();
        const Vector3 h = Abs(Vector3::Scale(collider->Size(), object->LossyScale())) * 0.5f;
        // Each turned half axis adds its absolute share to every direction. A unit cube turned 45
        // degrees about y reaches 0.5 * 0.707 * 2 = 0.707 along x and z, while an unturned one
        // keeps 0.5.
        const Vector3 extent = Abs(turn * Vector3::Right()) * h.x + Abs(turn * Vector3::Up()) * h.y +
                               Abs(turn * Vector3::Forward()) * h.z;
        _cubes.push_back({centre - extent, centre + extent});
    }
}

// Afterwards the cubes of cell c are the entries _cellCubes[_cellStart[c]] up to, but not
// including, _cellStart[c + 1]. A cube is listed in each cell it reaches into, so one cube can
// have several entries.
void AimSurvey::BuildGrid() {
    _cellStart.clear();
    _cellCubes.clear();
    _cells[0] = _cells[1] = _cells[2] = 0;
    // Without cubes there is no grid to index. Sweep checks for that before it calls TouchesCube.
    if (_cubes.empty()) {
        _cubesLo = Vector3{1, 1, 1} * std::numeric_limits<float>::max();
        _cubesHi = _cubesLo * -1.0f;
        return;
    }
    _cubesLo = _cubes[0].Lo;
    _cubesHi = _cubes[0].Hi;
    float extent = 0;
    for (const Box& cube : _cubes) {
        _cubesLo = Min(_cubesLo, cube.Lo);
        _cubesHi = Max(_cubesHi, cube.Hi);
        extent += MaxComponent(cube.Hi - cube.Lo);
    }
    // A cell the size of a typical cube holds one or two of them.
    const Vector3 size = _cubesHi - _cubesLo;
    // The mean of the cubes' longest sides, held above 0.1 so that tiny cubes cannot make it
    // vanish, and wide enough that the capped cell count still spans everything. Cubes of 1 m
    // spread over 200 m get cells of 200 / 128 = 1.5625 m.
    _cellSize = std::max({extent / static_cast<float>(_cubes.size()), 0.1f,
                          MaxComponent(size) / static_cast<float>(kMaxCellsPerAxis)});
    std::size_t cellCount = 1;
    for (int i = 0; i < 3; ++i) {
        _cells[i] = std::clamp(static_cast<int>(std::ceil(At(size, i) / _cellSize)), 1, kMaxCellsPerAxis);
        cellCount *= static_cast<std::size_t>(_cells[i]);
    }
    // The extra entry closes the last cell's range, so c + 1 is a valid index for each cell.
    _cellStart.assign(cellCount + 1, 0);
    // Two passes over the cubes: count per cell, then fill, so the grid is two flat arrays.
    auto forEachCell = [this](const Box& cube, auto&& visit) {
        int lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            lo[i] = CellOf(At(cube.Lo, i), At(_cubesLo, i), _cellSize, _cells[i]);
            // A cube ending exactly on a cell's edge does not reach into the next cell.
            hi[i] =
                std::clamp(static_cast<int>(std::ceil((At(cube.Hi, i) - At(_cubesLo, i)) / _cellSize)) - 1,
                           lo[i], _cells[i] - 1);
        }
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    visit(static_cast<std::size_t>((z * _cells[1] + y) * _cells[0] + x));
    };
    for (const Box& cube : _cubes) forEachCell(cube, [this](std::size_t cell) { ++_cellStart[cell + 1]; });
    // Counts were stored one place late, so the running sum turns them into starts: cells holding
    // 2, 0 and 1 cubes go from 0, 2, 0, 1 to 0, 2, 2, 3.
    for (std::size_t c = 0; c < cellCount; ++c) _cellStart[c + 1] += _cellStart[c];
    _cellCubes.resize(_cellStart[cellCount]);
    // A write position per cell, moved on as entries are placed, while _cellStart keeps the starts
    // for lookups. Both passes must visit the same cells, or entries would run into the next
    // cell's range.
    std::vector<std::uint32_t>& fill = _scratch;
    fill.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (std::uint32_t i = 0; i < _cubes.size(); ++i)
        forEachCell(_cubes[i], [&](std::size_t cell) { _cellCubes[fill[cell]++] = i; });
}

// Walks the object and its descendants. An inactive or skipped object ends the walk for its whole
// subtree.
void AimSurvey::CollectObstacles(const GameObject& object, std::uint32_t layers, const GameObject* skipA,
                                 const GameObject* skipB) {
    if (&object == skipA || &object == skipB || !object.ActiveInHierarchy()) return;
    for (const auto& component : object.Components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (!collider || collider->IsTrigger() || !collider->IsInSimulation()) continue;
        const int layer = collider->Layer();
        // The range is checked before the shift, because shifting by a negative amount or by 32
        // and more is undefined.
        if (layer < 0 || layer >= 32 || !(layers & (1u << layer))) continue;
        AddObstacle(*collider);
    }
    for (const GameObject* child = object.FirstChild(); child; child = child->NextSibling())
        CollectObstacles(*child, layers, skipA, skipB);
}

// Takes the collider's shape as it stands, then widens it for each kind of animation. The order
// matters: scaling comes first because the turning ball is sized from the scaled shape, and
// movement comes last because it places copies of the finished shape.
void AimSurvey::AddObstacle(const Collider& collider) {
    const GameObject& object = *collider.GetGameObject();
    const Vector3 scale = object.LossyScale();
    Shape shape;
    shape.Centre = object.TransformPoint(collider.Center());
    const Quaternion rotation = object.Rotation();
    shape.Axis[0] = rotation * Vector3::Right();
    shape.Axis[1] = rotation * Vector3::Up();
    shape.Axis[2] = rotation * Vector3::Forward();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        shape.Half = Abs(Vector3::Scale(box->Size(), scale)) * 0.5f;
    } else if (const auto* post = dynamic_cast<const CylinderCollider*>(&collider)) {
        // The box round the post: a shot it calls clear misses the round post all the more.
        const float r = post->Radius() * std::max(std::fabs(scale.x), std::fabs(scale.z));
        shape.Half = {r, post->Height() * std::fabs(scale.y) * 0.5f, r};
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        shape.Ball = true;
        shape.Radius = sphere->Radius() * MaxComponent(Abs(scale));
    } else {
        shape.Ball = true;
        // The square root of 3 times the largest component is never shorter than the whole vector:
        // extents 1, 2, 1 give 3.46 against a length of 2.45. The ball may be too large, but not
        // too small.
        shape.Radius = MaxComponent(collider.WorldBounds().Extents) * std::sqrt(3.0f);
    }

    // Animations move the obstacle while the ball flies, and when in its loop the shot comes is not
    // known: the obstacle is taken as everything it can cover.
    if (const auto* grow = object.GetComponent<ScaleAnimation>(); grow && grow->Enabled()) {
        const Vector3 now = Abs(object.LocalScale());
        Vector3 value = object.LocalScale(), largest = now;
        for (const SequenceEntry& entry : grow->_animationEntries) {
            // Relative entries build on the value before them, absolute ones replace it. From
            // scale 1, a relative 0.5 followed by an absolute 0.8 passes through 1.5 and 0.8, so
            // the largest is 1.5. Starting from the present scale keeps the factor at 1 or more.
            value = entry.IsRelative ? value + entry.EndValue : entry.EndValue;
            largest = Max(largest, Abs(value));
        }
        Vector3 factor{1, 1, 1};
        for (int i = 0; i < 3; ++i)
            if (At(now, i) > 1e-6f) At(factor, i) = At(largest, i) / At(now, i);
        shape.Half = Vector3::Scale(shape.Half, factor);
        shape.Radius *= MaxComponent(factor);
    }
    if (const auto* turn = object.GetComponent<RotateAnimation>(); turn && turn->Enabled()) {
        const Vector3 pivot = object.Position();
        // However the object turns about its origin, no point of the shape gets farther from it
        // than the centre's distance plus the shape's own reach. A centre 2 m off with a half
        // diagonal of 0.5 m becomes a ball of radius 2.5. The reach must be read before Radius is
        // overwritten.
        const float reach = shape.Ball ? shape.Radius : shape.Half.Length();
        shape.Radius = (shape.Centre - pivot).Length() + reach;
        shape.Centre = pivot;
        shape.Ball = true;
    }

    // The places of the obstacle's origin it can move through, as offsets from where it is now: points
    // of its path, each stretched by its rise and fall.
    const Vector3 here = object.Position();
    Vector3 pathOffsets[33];
    int pathCount = 0;
    const auto* onPath = object.GetComponent<PathAnimation>();
    const SplineFollower* follower = onPath && onPath->Enabled() ? onPath->PathController() : nullptr;
    if (follower && follower->Points().size() > 1) {
        // The stretch of the curve covers the present position and the end value of each entry.
        // One relative entry is enough to take the whole curve, since its end value is an offset
        // and not a place on it.
        float from = follower->Position(), to = from;
        bool anywhere = false;
        for (const SequenceEntry& entry : onPath->_animationEntries) {
            anywhere = anywhere || entry.IsRelative;
            from = std::min(from, entry.EndValue.x);
            to = std::max(to, entry.EndValue.x);
        }
        if (anywhere) from = 0, to = 1;
        from = std::clamp(from, 0.0f, 1.0f);
        // `from` as the lower limit keeps the stretch from running backwards.
        to = std::clamp(to, from, 1.0f);
        for (int k = 0; k < 33; ++k)
            pathOffsets[pathCount++] =
                InParentFrame(object,
                              follower->Evaluate(from + (to - from) * static_cast<float>(k) / 32.0f)) -
                here;
    } else {
        // One zero offset lets the placing loop below run once for an obstacle that follows no
        // path.
        pathOffsets[pathCount++] = Vector3::Zero();
    }
    Vector3 riseLow, riseHigh;
    if (const auto* rises = object.GetComponent<MovableCylinderObstacleBehaviour>();
        rises && rises->Enabled() && rises->IsMoving()) {
        Vector3 low = object.LocalPosition(), high = low;
        // Only the local height varies. Both ends go through the parent's frame, because under a
        // tilted parent a local rise is a slanted move in the world.
        low.y = rises->YTarget() - rises->_moveAmount;
        high.y = rises->YTarget();
        riseLow = InParentFrame(object, low) - here;
        riseHigh = InParentFrame(object, high) - here;
    }

    // Each path point yields one shape when nothing rises there, one lengthened box when the rise
    // follows a box axis, or else a row of copies.
    for (int p = 0; p < pathCount; ++p) {
        const Vector3 a = pathOffsets[p] + riseLow, b = pathOffsets[p] + riseHigh;
        const Vector3 move = b - a;
        const float length = move.Length();
        if (length < 1e-4f) {
            Shape placed = shape;
            placed.Centre += a;
            AddShape(placed);
            continue;
        }
        // A box moving along one of its own axes sweeps a longer box.
        if (!shape.Ball) {
            // A dot product above 0.9999 of the length means the move is within about 0.8 degrees
            // of that axis, in either direction.
            int along = -1;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(Vector3::Dot(move, shape.Axis[i])) > length * 0.9999f) along = i;
            if (along >= 0) {
                Shape swept = shape;
                swept.Centre += (a + b) * 0.5f;
                // With the centre at the middle of the move, half its length on each side covers
                // both ends: a half size of 0.5 moved by 2 m becomes 1.5, reaching from 0.5 below
                // the lower centre to 0.5 above the upper one.
                At(swept.Half, along) += length * 0.5f;
                AddShape(swept);
                continue;
            }
        }
        // Rounding up keeps the copies no farther apart than kPoseSpacing until the cap applies:
        // 0.25 m gives 3 intervals and, with both ends, 4 copies.
        const int places = std::clamp(static_cast<int>(std::ceil(length / kPoseSpacing)), 1, kMaxPoses);
        for (int k = 0; k <= places; ++k) {
            Shape placed = shape;
            placed.Centre += a + move * (static_cast<float>(k) / static_cast<float>(places));
            AddShape(placed);
        }
    }
}

// Shapes have to enter _obstacles through here. It fills in their bounds and widens the common
// ones, and Sweep skips every obstacle when a step stays outside those. The shape is taken by
// value so that it can be completed before it is stored.
void AimSurvey::AddShape(Shape shape) {
    Vector3 extent{shape.Radius, shape.Radius, shape.Radius};
    if (!shape.Ball)
        extent = Abs(shape.Axis[0]) * shape.Half.x + Abs(shape.Axis[1]) * shape.Half.y +
                 Abs(shape.Axis[2]) * shape.Half.z;
    shape.Lo = shape.Centre - extent;
    shape.Hi = shape.Centre + extent;
    _obstaclesLo = Min(_obstaclesLo, shape.Lo);
    _obstaclesHi = Max(_obstaclesHi, shape.Hi);
    _obstacles.push_back(shape);
}

AimOutcome AimSurvey::Fly(const Path& path) const {
    // The projectile's own steering, step by step, as a swept ball.
    const float dt = _stepTime;
    Vector3 position = path.Start, velocity;
    float time = 0;
    // The limit on a flight that neither meets anything nor leaves: 400 steps at 0.02 s each. The
    // step time must be above zero.
    const int steps = static_cast<int>(std::ceil(kMaxFlightSeconds / dt));
    for (int i = 0; i < steps; ++i) {
        // Time moves on before steering, so the first step is steered for the moment it ends and
        // not for time 0.
        time += dt;
        const FlightStep steer = SteerAlong(path, _travelTime, time, position, dt, velocity);
        const bool straight = steer.Straight;
        velocity = steer.Velocity;
        const Vector3 next = position + velocity * dt;
        if (const AimOutcome met = Sweep(position, next); met != AimOutcome::Miss) return met;
        position = next;
        // While steered the ball may swing out of the island and back; flying straight outside it, only
        // a course back into it can still meet anything.
        if (straight && !RayMeetsBox(position, velocity, _boundsLo, _boundsHi)) return AimOutcome::Miss;
    }
    return AimOutcome::Miss;
}

AimOutcome AimSurvey::Sweep(Vector3 from, Vector3 to) const {
    const Vector3 solid{_solidRadius, _solidRadius, _solidRadius};
    // Obstacles are met by the solid radius and cubes by the trigger radius, so each rough test
    // widens the step's box by its own.
    const bool nearObstacles = !_obstacles.empty() && Overlaps(Min(from, to) - solid, Max(from, to) + solid,
                                                               _obstaclesLo, _obstaclesHi);
    // The two frames differ only by a shift and a turn, so one fraction `s` marks the same place
    // on both segments.
    const Vector3 localFrom = _toVolume * (from - _volumeOrigin), localTo = _toVolume * (to - _volumeOrigin);
    const Vector3 trigger{_triggerRadius, _triggerRadius, _triggerRadius};
    const bool nearCubes = !_cubes.empty() && Overlaps(Min(localFrom, localTo) - trigger,
                                                       Max(localFrom, localTo) + trigger, _cubesLo, _cubesHi);
    if (!nearObstacles && !nearCubes) return AimOutcome::Miss;
    const int places = std::max(1, static_cast<int>(std::ceil((to - from).Length() / kSampleSpacing)));
    // Starts at 1 because `from` was already tested as the end of the previous step. A step of 0.4
    // m is tested at 3 places about 0.133 m apart.
    for (int k = 1; k <= places; ++k) {
        const float s = static_cast<float>(k) / static_cast<float>(places);
        // An obstacle first when both are touched at once: a shot that grazes one is not a sure hit.
        if (nearObstacles && TouchesObstacle(Vector3::Lerp(from, to, s))) return AimOutcome::Obstacle;
        if (nearCubes && TouchesCube(Vector3::Lerp(localFrom, localTo, s))) return AimOutcome::Hit;
    }
    return AimOutcome::Miss;
}

bool AimSurvey::TouchesObstacle(Vector3 q) const {
    const float r = _solidRadius;
    const Vector3 reach{r, r, r};
    for (const Shape& shape : _obstacles) {
        if (!Overlaps(q - reach, q + reach, shape.Lo, shape.Hi)) continue;
        const Vector3 d = q - shape.Centre;
        if (shape.Ball) {
            // Two balls meet when their centres are closer than both radii together. Comparing
            // squares saves the root, and the strict test leaves out an exact touch.
            const float touch = shape.Radius + r;
            if (Vector3::Dot(d, d) < touch * touch) return true;
            continue;
        }
        float distanceSq = 0;
        for (int i = 0; i < 3; ++i) {
            // Measures along the box's own axes how far the centre lies outside its faces: a
            // projection of 0.8 against a half size of 0.5 leaves 0.3. Summing the squares gives
            // the true distance at edges and corners too, provided the axes are unit length and
            // perpendicular.
            const float out = std::fabs(Vector3::Dot(d, shape.Axis[i])) - At(shape.Half, i);
            if (out > 0) distanceSq += out * out;
        }
        if (distanceSq < r * r) return true;
    }
    return false;
}

bool AimSurvey::TouchesCube(Vector3 q) const {
    const float r = _triggerRadius;
    // Rejects a place out of reach of all the cubes before any cell is looked up. `q` must be in
    // the volume's frame, as the boxes are.
    if (BoxDistanceSq(q, _cubesLo, _cubesHi) >= r * r) return false;
    int lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        // The cells covered by the ball's bounding cube. A cube listed in several of them may be
        // tested more than once, which costs time but does not change the answer.
        lo[i] = CellOf(At(q, i) - r, At(_cubesLo, i), _cellSize, _cells[i]);
        hi[i] = CellOf(At(q, i) + r, At(_cubesLo, i), _cellSize, _cells[i]);
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const auto cell = static_cast<std::size_t>((z * _cells[1] + y) * _cells[0] + x);
                for (std::uint32_t e = _cellStart[cell]; e < _cellStart[cell + 1]; ++e) {
                    const Box& cube = _cubes[_cellCubes[e]];
                    if (BoxDistanceSq(q, cube.Lo, cube.Hi) < r * r) return true;
                }
            }
    return false;
}

std::optional<float> AimSurvey::BestAim(std::span<const float> excluded, float window) const {
    // The small tolerance keeps an aim exactly `window` away excluded in spite of float rounding.
    auto counts = [&](int i) {
        if (OutcomeAt(i) != AimOutcome::Hit) return false;
        const float aim = AimAt(i);
        for (float e : excluded)
            if (std::fabs(aim - e) <= window + 1e-5f) return false;
        return true;
    };
    int bestFirst = -1, bestLength = 0, first = -1;
    // Runs one index past the end so that a run reaching the last aim is closed by the same code
    // as the others. The range check must stand before counts(i), which reads the outcome.
    for (int i = 0; i <= AimCount(); ++i) {
        if (i < AimCount() && counts(i)) {
            if (first < 0) first = i;
            continue;
        }
        // The strict comparison keeps the first of equally long runs, the one at the lower aims.
        if (first >= 0 && i - first > bestLength) {
            bestFirst = first;
            bestLength = i - first;
        }
        first = -1;
    }
    if (bestFirst < 0) return std::nullopt;
    // Averages the run's two ends. Hits from 0.10 to 0.12 give 0.11; a run with an even number of
    // aims gives a value between two flown ones, such as 0.115 for 0.10 to 0.13.
    return (AimAt(bestFirst) + AimAt(bestFirst + bestLength - 1)) * 0.5f;
}

std::optional<float> AimSurvey::MissAim() const {
    const int n = AimCount();
    constexpr float kFar = std::numeric_limits<float>::max();
    // How far aim i is from the nearest aim that hits, or (anyBlock) that meets anything at all.
    auto distanceTo = [&](int i, bool anyBlock) {
        // Remains kFar when no aim has the outcome asked for.
        float nearest = kFar;
        for (int j = 0; j < n; ++j) {
            const AimOutcome o = OutcomeAt(j);
            if (anyBlock ? o != AimOutcome::Miss : o == AimOutcome::Hit)
                nearest = std::min(nearest, std::fabs(AimAt(j) - AimAt(i)));
        }
        return nearest;
    };
    std::optional<float> best;
    float bestBlocked = 0, bestHit = 0;
    for (int i = 0; i < n; ++i) {
        if (OutcomeAt(i) != AimOutcome::Miss) continue;
        // Hits count as blocked too, so `hit` is never less than `blocked`. With aims -1, -0.5, 0,
        // 0.5, 1 and an obstacle at 0 and a hit at 0.5, the blocked distances of the three misses
        // are 1, 0.5 and 0.5, and -1 is chosen.
        const float aim = AimAt(i), blocked = distanceTo(i, true), hit = distanceTo(i, false);
        // Farthest from anything it could meet, then from the cubes, then the straightest.
        const bool better =
            !best || blocked > bestBlocked + 1e-6f ||
            (blocked > bestBlocked - 1e-6f &&
             (hit > bestHit + 1e-6f || (hit > bestHit - 1e-6f && std::fabs(aim) < std::fabs(*best))));
        if (better) {
            best = aim;
            bestBlocked = blocked;
            bestHit = hit;
        }
    }
    return best;
}

}  // namespace cubeisles
