#pragma once
// The game's analytics reporter: the framework's events and the game's own, a level completed and a
// stage completed (won, lost or skipped). One instance, made on first use.

#include <string>

#include "engagement/QorAnalyticsController.h"

namespace cubeisles {

class AnalyticsController final : public QorAnalyticsController {
public:
    static AnalyticsController& Instance();

    /// The game's StageCompleted; `status` is Failed 0, Succeeded 1, Skipped 2.
    void OnStageCompleted(const std::string& stageName, int level, int stage, int status);
    /// The game's LevelUp.
    void OnLevelUp(int previousLevel, int currentLevel);

    /// The level in at least three digits, "-", the stage ("007-2").
    static std::string StageText(int level, int stage);
};

}  // namespace cubeisles
