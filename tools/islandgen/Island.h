#pragma once
// A complete island template in the island file's own frame (metres; the engine's left-handed frame,
// +X to the right as seen from the launcher, +Y up, +Z forward), made from a design with the house rules
// for launcher, camera, exploder and volumes, and written as the JSON text of content/islands/.

#include <optional>
#include <string>
#include <vector>

#include "Design.h"
#include "Geometry.h"

namespace cubeisles::islandgen {

struct CubeOut {
    Vec3 Position;  ///< relative to the voxel volume
    Vec3 Size;
    Paint Colour;
};

struct ObstacleOut {
    ObstacleSpec Spec;  ///< as designed; the fields below are its places in the island frame
    Vec3 Position;
    std::vector<Vec3> PathPoints;
};

struct VolumeOut {
    std::string Kind, Name, Layer;
    Vec3 Position, Size;
    std::vector<std::string> OnExit;       ///< Trigger
    bool OverrideDefaultBehaviour = true;  ///< Deactivator
    float VelocityDamping = 0;             ///< Density
    std::string Intensity;                 ///< IntervalledVibration
};

struct Island {
    int Type = 0;
    std::string Name, Id;
    Vec3 BoxCentre, BoxSize, Entry, Exit;
    // Launcher and projectile.
    float Elevation = 2, TargetDistance = 36, ControlDistance = 16, TargetAngle = 14, ControlAngle = 24;
    float ProjectileRadius = 0.4f, TravelTime = 1.1f, ProjectileMass = 1.0f;
    // Camera.
    Vec3 CameraPosition, CameraEuler;
    float FieldOfView = 60;
    // Exploder.
    float UpwardsModifier = 1, ExplosionRadius = 12, ExplosionForce = 14, ExplosionDamping = 0.12f;
    std::optional<Vec3> Key;
    std::vector<ObstacleOut> Obstacles;
    std::vector<VolumeOut> Volumes;
    Vec3 VolumePosition, VolumeEuler;
    float Pitch = 0.8f;
    std::vector<CubeOut> Cubes;
    std::vector<Paint> Materials;  ///< used by cubes and obstacles, palette order
    bool NeedsBentShot = false;

    /// Cube corners in the island frame (min, max) of cube i.
    void CubeBounds(std::size_t i, Vec3& lo, Vec3& hi) const;
};

/// Builds the island for design number `type`.
Island MakeIsland(int type, const Design& design);

/// What the launcher can do with this island: for each sampled aim, whether the shot detonates.
struct ShotSurvey {
    int Aims = 0;  ///< sampled aims from -1 to 1
    int Hits = 0;  ///< aims whose projectile touches a cube before any obstacle
    int BlockedByObstacle = 0;
    bool StraightHits = false;  ///< aim 0
    float BestAim = 0;          ///< the middle of the widest run of hitting aims
};
ShotSurvey SurveyShots(const Island& island);

/// Points of the aimed launch path at t = 1/count .. 1, as the path markers show it.
std::vector<Vec3> AimPathPoints(const Island& island, float aim, int count);

/// Problems that make the island unfit to ship (overlapping cubes, cubes outside the box, too many or
/// too few cubes or colours, no clear shot); empty when it is fine.
std::vector<std::string> CheckIsland(const Island& island, const ShotSurvey& survey);

/// The island file's text.
std::string WriteIslandJson(const Island& island);

}  // namespace cubeisles::islandgen
