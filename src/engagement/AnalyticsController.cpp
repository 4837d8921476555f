/*
 * Turns finished stages and levels into a debug line and a named report with a JSON object of
 * parameters, handed to the inherited Report.
 */
#include "engagement/AnalyticsController.h"

#include <cstdio>
#include <memory>

#include "platform/core/Engine.h"

namespace cubeisles {

AnalyticsController& AnalyticsController::Instance() {
    // The slot itself is never freed, so the hook's pointer stays good; the hook empties it and
    // the next call builds a new instance.
    static auto* slot = [] {
        auto* made = new std::unique_ptr<AnalyticsController>();
        Engine::AddResetHook([made] { made->reset(); });
        return made;
    }();
    if (!*slot) *slot = std::make_unique<AnalyticsController>();
    return **slot;
}

std::string AnalyticsController::StageText(int level, int stage) {
    char text[48];
    // The width pads but never cuts: level 1234, stage 2 gives "1234-2".
    std::snprintf(text, sizeof text, "%03d-%d", level, stage);
    return text;
}

void AnalyticsController::OnStageCompleted(const std::string& stageName, int level, int stage, int status) {
    char level3[16];
    std::snprintf(level3, sizeof level3, "%03d", level);
    Log.Debug("[DBG] Stage Complete> island: " + stageName + ", stage: " + level3 + " - " +
              std::to_string(stage) + ", success: " + std::to_string(status));
    JsonValue parameters = JsonValue::MakeObject();
    parameters.Set("island", stageName);
    parameters.Set("stage", StageText(level, stage));
    parameters.Set("success", status);
    Report("StageComplete", parameters);
}

void AnalyticsController::OnLevelUp(int previousLevel, int) {
    Log.Debug("[DBG] Level Completed> level: " + std::to_string(previousLevel));
    JsonValue parameters = JsonValue::MakeObject();
    // Reports the level just finished: going from 4 to 5 sends 4.
    parameters.Set("level", previousLevel);
    Report("LevelCompleted", parameters);
}

}  // namespace cubeisles
