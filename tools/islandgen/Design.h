#pragma once
// What a design builder hands back: the cube layout on its canvas, plus the few things that differ from
// one island to the next (a key, obstacles, how far the layout stands from the launcher). Everything
// else about an island (launcher, camera, exploder, out-of-play volumes) is derived in Island.cpp so
// that all islands play alike.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace cubeisles::islandgen {

/// A point in the island frame as a designer names it: metres to the right of the launcher's line (as
/// seen from the launcher; +X), up from the ground (+Y), forward from the launcher (+Z).
struct ViewPoint {
    float Right = 0, Up = 0, Forward = 0;
};

struct AnimationStep {
    float EndValue[3] = {0, 0, 0};  ///< Euler degrees, scale, or (first value) position along the path 0..1
    float Duration = 1;
    std::string Easing = "Linear";
    bool IsRelative = false;
    float Delay = 0;  ///< > 0 writes Delayed/Delay
};

struct AnimationSpec {
    std::string Kind;  ///< "Rotate", "Scale" or "Path"
    std::vector<AnimationStep> Steps;
    bool Looped = true;
    std::string LoopType = "Yoyo";
    int Loops = -1;
    float StartDelay = 0;
    std::vector<ViewPoint> PathPoints;  ///< "Path" only: the spline's points
    bool ClosedPath = false;
};

struct ObstacleSpec {
    bool Moving = false;  ///< a cylinder that rises and sinks (Delay, MoveTime, MoveAmount)
    ViewPoint Centre;     ///< centre of the cylinder
    float Radius = 0.6f;
    float Height = 4.0f;
    /// Euler degrees in the island frame: positive about Y turns clockwise seen from above, positive
    /// about Z turns anticlockwise as the player sees it; a lying cylinder has ±90 about Z.
    float RotationDeg[3] = {0, 0, 0};
    float Delay = 0, MoveTime = 1.2f, MoveAmount = 0;
    std::vector<AnimationSpec> Animations;
};

struct Design {
    std::string Name;
    Canvas Cubes{0.8f};
    float FrontDistance = 16.0f;  ///< metres from the launcher to the near face of the canvas (z = 0)
    bool HasKey = false;
    std::optional<ViewPoint> KeyPosition;  ///< default: floating over the top of the layout
    std::vector<ObstacleSpec> Obstacles;
    bool NeedsBentShot = false;  ///< obstacles close the straight-ahead shot; the tool checks it
    float Elevation = 2.0f;      ///< launcher's target height (see Island.cpp)
    float VolumeYaw = 0;         ///< turns the layout about its centre (degrees, clockwise from above)
    bool Water = false;          ///< a shallow slowing volume around the base (boats, fish, fountains)
    float BlastScale = 1.0f;     ///< the blast's strength against the house rule for its size (Island.cpp)
};

struct DesignEntry {
    std::string Name;
    std::function<Design()> Build;
};

/// All 85 designs in island-type order (entry i is IslandTypes value i).
const std::vector<DesignEntry>& AllDesigns();

// Groups of builders, one file each.
void AddBuildingDesigns(std::vector<DesignEntry>& out);
void AddShapeDesigns(std::vector<DesignEntry>& out);
void AddNatureDesigns(std::vector<DesignEntry>& out);
void AddLetterDesigns(std::vector<DesignEntry>& out);
void AddAnimalDesigns(std::vector<DesignEntry>& out);
void AddMachineDesigns(std::vector<DesignEntry>& out);

}  // namespace cubeisles::islandgen
