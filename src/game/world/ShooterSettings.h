#pragma once
// The authored shape of a launcher's paths, with its defaults: read from island content and held by the
// launcher component, so each value has one default in one place.

namespace cubeisles {

struct ShooterSettings {
    float elevation = 2.0f;                      ///< height of the target point above the launcher
    float targetShortestDistance = 36.0f;        ///< forward distance of the target point
    float controlPointShortestDistance = 16.0f;  ///< forward distance of the control point
    float targetAngleThreshold = 14.0f;   ///< degrees: widest sideways angle of the target; a positive aim
                                          ///< swings the path towards +X
    float controlAngleThreshold = 24.0f;  ///< degrees: widest sideways angle of the control point
};

}  // namespace cubeisles
