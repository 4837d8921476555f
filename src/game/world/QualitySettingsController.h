#pragma once
// Turns a live-tuning quality setting (1..10) into what the game draws and simulates: the renderer's
// quality level (High from 7, Medium from 4, Low below), the number of physics layers an island's cubes
// are spread over (1, 2, 3; more layers, fewer cube-to-cube contacts) and the resolution, a fraction of
// the screen the tuner started with, from the configuration's range of that level.

#include "game/config/GameConfig.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QualitySettingsController {
public:
    static void SetQualitySettings(int qualitySetting);
    static void SetQualityLevel(GameConfig::QualityLevel level);
    /// Sets the resolution to `percentage` (1.0 = the tuner's starting size) of the tuner's starting size.
    static void SetResolutionByPercentage(float percentage);
    /// The fraction of the starting size a setting draws at (1.0 for 10).
    static float ResolutionFraction(int qualitySetting);

    /// The size resolutions are fractions of when the tuner has not taken one (the screen at start-up).
    static void SetBaseSize(int width, int height);

    static GameConfig::QualityLevel QualityLevel();
    static int VolumeLayerCount();
    static void SetVolumeLayerCount(int count);

    static QorLog& Log();
};

}  // namespace cubeisles
