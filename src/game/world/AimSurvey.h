#pragma once
// The built-in player's eye: flies every sampled aim of an island's launcher the way its projectile
// would (steered along the aimed curve, then straight on) as a swept ball against the island's cubes and
// obstacles, and picks from what each flight meets first the surest hitting aim and a surely missing one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/world/LaunchPath.h"
#include "platform/core/Math.h"

namespace cubeisles {

class Collider;
class GameObject;
class IslandBehaviour;

/// What a flight meets first.
enum class AimOutcome : std::uint8_t {
    Hit,       ///< a cube of the island: the projectile detonates
    Obstacle,  ///< an obstacle: the projectile stops steering and falls
    Miss,      ///< nothing: it leaves the island
};

class AimSurvey {
public:
    /// Aims sampled from -1 to 1 by default: 201 flights.
    static constexpr float kDefaultStep = 0.01f;

    /// Flies the aims of `island`'s launcher from -1 to 1 every `step` against the island as it stands
    /// now (cubes built, obstacles where they are and where their animations can take them). False, with
    /// no aims, when the island cannot be shot yet (no loaded launcher, cubes not built).
    bool Survey(const IslandBehaviour& island, float step = kDefaultStep);

    /// Sampled aims, in increasing order.
    int AimCount() const { return static_cast<int>(_outcomes.size()); }
    float AimAt(int index) const;
    AimOutcome OutcomeAt(int index) const { return _outcomes[static_cast<std::size_t>(index)]; }
    int HitCount() const;

    /// The middle of the widest run of hitting aims; none when no aim hits.
    std::optional<float> BestAim() const { return BestAim({}, 0.0f); }
    /// The same, with every aim within `window` of one of `excluded` counted as not hitting: after a shot
    /// that did not detonate, the next try is somewhere else.
    std::optional<float> BestAim(std::span<const float> excluded, float window) const;
    /// A missing aim as far as possible from every aim that hits or meets an obstacle (an obstacle hit
    /// drops the ball, which may still land on the cubes); none when no aim misses.
    std::optional<float> MissAim() const;

private:
    /// A cube in the volume's frame.
    struct Box {
        Vector3 Lo, Hi;
    };
    /// One place an obstacle takes or sweeps: a box (centre, axes, half sizes) or a ball around it.
    struct Shape {
        Vector3 Centre;
        Vector3 Axis[3];
        Vector3 Half;
        float Radius = 0;
        bool Ball = false;
        Vector3 Lo, Hi;  ///< world bounds, for a cheap rejection
    };

    void CollectCubes(const IslandBehaviour& island);
    void BuildGrid();
    void CollectObstacles(const GameObject& object, std::uint32_t layers, const GameObject* skipA,
                          const GameObject* skipB);
    void AddObstacle(const Collider& collider);
    void AddShape(Shape shape);
    AimOutcome Fly(const Path& path) const;
    /// What the ball meets first along the step from `from` to `to`; Miss for nothing.
    AimOutcome Sweep(Vector3 from, Vector3 to) const;
    bool TouchesObstacle(Vector3 world) const;
    bool TouchesCube(Vector3 local) const;

    // Flight: the projectile's steering, the radii of its solid ball and of its detonating trigger, and
    // the island's bounds (grown by the trigger) outside which a straight flight has nothing left to meet.
    float _travelTime = 1;
    float _stepTime = 0.02f;
    float _solidRadius = 0;
    float _triggerRadius = 0;
    Vector3 _boundsLo, _boundsHi;

    // Cubes, in the frame of their volume (they share its rotation), with a uniform grid over them.
    Vector3 _volumeOrigin;
    Quaternion _toVolume;
    std::vector<Box> _cubes;
    Vector3 _cubesLo, _cubesHi;
    float _cellSize = 1;
    int _cells[3] = {0, 0, 0};
    std::vector<std::uint32_t> _cellStart;  ///< per cell, the first of its entries in _cellCubes
    std::vector<std::uint32_t> _cellCubes;
    std::vector<std::uint32_t> _scratch;

    std::vector<Shape> _obstacles;
    Vector3 _obstaclesLo, _obstaclesHi;

    std::vector<AimOutcome> _outcomes;
};

}  // namespace cubeisles
