/*
 * Maps a setting to one of three bands and applies that band to the physics layers, the renderer
 * and the screen. SetQualitySettings drives the path: BandOf picks the band, ResolutionFraction
 * places the setting inside it, and SetResolutionByPercentage scales the base size by the result.
 * The level and the base size are function-local statics shared by these static methods, and an
 * engine reset hook puts them back to their defaults.
 */
#include "game/world/QualitySettingsController.h"

#include <cmath>

#include "game/world/VolumeBehaviour.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmLiveTune.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/core/Engine.h"
#include "platform/render/QualityPresets.h"
#include "platform/render/Screen.h"

namespace cubeisles {
namespace {

struct BaseSize {
    int Width = 0, Height = 0;
};

BaseSize& Base() {
    static BaseSize base;
    return base;
}

// The first call registers the hook, and the static flag keeps later calls from adding it again.
// The hook calls this function itself, so it must run after that first call has finished, not from
// inside AddResetHook.
GameConfig::QualityLevel& CurrentLevel() {
    static GameConfig::QualityLevel level = GameConfig::QualityLevel::High;
    static const bool hooked = [] {
        Engine::AddResetHook([] {
            CurrentLevel() = GameConfig::QualityLevel::High;
            VolumeBehaviour::SetVolumeLayerCount(1);
            Base() = BaseSize{};
        });
        return true;
    }();
    (void)hooked;
    return level;
}

const char* Name(GameConfig::QualityLevel level) {
    switch (level) {
        case GameConfig::QualityLevel::Low:
            return "Low";
        case GameConfig::QualityLevel::Medium:
            return "Medium";
        case GameConfig::QualityLevel::High:
            break;
    }
    return "High";
}

struct Band {
    GameConfig::QualityLevel Level;
    int Layers;
    IntRange Range;
    int Lower, Upper;
};

/// The level band a setting falls in; a setting below the last threshold counts as the lowest band.
Band BandOf(int q) {
    const GameConfig& config = GameConfig::Instance();
    const std::vector<int>& t = config.QualityLevelThresholds;
    // Thresholds are listed highest first and each missing entry has its own default. They must
    // descend, because the tests below run from the top and the first match wins.
    const int high = t.size() > 0 ? t[0] : 7, medium = t.size() > 1 ? t[1] : 4, low = t.size() > 2 ? t[2] : 1;
    if (q >= high) return {GameConfig::QualityLevel::High, 1, config.HighQualityResolutionRange, high, 10};
    if (q >= medium)
        return {GameConfig::QualityLevel::Medium, 2, config.MediumQualityResolutionRange, medium, high};
    return {GameConfig::QualityLevel::Low, 3, config.LowQualityResolutionRange, low, medium};
}

}  // namespace

QorLog& QualitySettingsController::Log() {
    static QorLog log("QualitySettingsController", DebugLevels::Info);
    return log;
}

// Interpolates across the band: with the default thresholds, setting 5 lies in Medium's 4 to 7, so
// t is 1/3, and a range of 70 to 85 percent gives 0.75.
float QualitySettingsController::ResolutionFraction(int qualitySetting) {
    const Band band = BandOf(qualitySetting);
    const float t = band.Upper > band.Lower ? static_cast<float>(qualitySetting - band.Lower) /
                                                  static_cast<float>(band.Upper - band.Lower)
                                            : 0.0f;
    const float start = static_cast<float>(band.Range.Start), end = static_cast<float>(band.Range.End());
    return (start + (end - start) * t) / 100.0f;
}

void QualitySettingsController::SetQualitySettings(int qualitySetting) {
    const Band band = BandOf(qualitySetting);
    SetVolumeLayerCount(band.Layers);
    SetQualityLevel(band.Level);
    const float fraction = ResolutionFraction(qualitySetting);
    Log().Debug("Percentage: " + QorGmValueText::FloatText(fraction));
    SetResolutionByPercentage(fraction);
    Log().Debug(std::string("Quality Level Set To: ") + Name(band.Level));
}

void QualitySettingsController::SetQualityLevel(GameConfig::QualityLevel level) {
    Log().Info(std::string("Quality level set to: ") + Name(level) + " (" +
               std::to_string(static_cast<int>(level)) + ")");
    CurrentLevel() = level;
    // The enum's number is what the presets receive, so renumbering the enum changes the preset
    // asked for.
    QualityPresets::SetQualityLevel(static_cast<int>(level));
}

void QualitySettingsController::SetResolutionByPercentage(float percentage) {
    // Always a fraction of one size taken before any tuning, never of the size the last setting left.
    const QorGmLiveTune* tuner = QorGm::LiveTune();
    // The tuner's size counts only when both sides are positive; otherwise each side falls back to
    // the stored base, then to the screen's present size, which an earlier call here may have
    // changed.
    const bool tunerSize = tuner && tuner->InitialWidth() > 0 && tuner->InitialHeight() > 0;
    const int baseWidth = tunerSize          ? tuner->InitialWidth()
                          : Base().Width > 0 ? Base().Width
                                             : Screen::Width();
    const int baseHeight = tunerSize           ? tuner->InitialHeight()
                           : Base().Height > 0 ? Base().Height
                                               : Screen::Height();
    // Rounded to the nearest pixel: 1920 x 1080 at 0.75 gives 1440 x 810.
    const int width = static_cast<int>(std::nearbyint(static_cast<float>(baseWidth) * percentage));
    const int height = static_cast<int>(std::nearbyint(static_cast<float>(baseHeight) * percentage));
    // A phone is always full screen; a desktop window keeps its mode and takes the size.
    Screen::SetResolution(width, height, Screen::FullScreen());
    Log().Debug("Resolution is set. W: " + std::to_string(width) + ", H: " + std::to_string(height));
}

// Without the hook registered first, a reset would leave this size in place. A side of zero or
// less counts as not set.
void QualitySettingsController::SetBaseSize(int width, int height) {
    CurrentLevel();  // the reset hook
    Base() = BaseSize{width, height};
}

GameConfig::QualityLevel QualitySettingsController::QualityLevel() {
    return CurrentLevel();
}

int QualitySettingsController::VolumeLayerCount() {
    return VolumeBehaviour::VolumeLayerCount();
}

void QualitySettingsController::SetVolumeLayerCount(int count) {
    VolumeBehaviour::SetVolumeLayerCount(count);
}

}  // namespace cubeisles
