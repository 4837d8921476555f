#pragma once
// One timed step of the player's progress ("GameStart", or "L" and a stage id), as the game-master
// server receives it: its name, how many finished steps it stands for, their summed seconds and how they
// ended. Steps with the same Key (name and status) are merged before they are sent.

#include <string>

#include "platform/core/Stopwatch.h"

namespace cubeisles {

struct PlayerProgress {
    std::string stepName;
    int stepCount = 1;
    int stepDuration = 0;
    int status = -1;       ///< 0 failed, 1 succeeded, 2 skipped, -1 any other outcome
    Stopwatch _stopwatch;  ///< running time of the step; not sent

    /// The name followed by the decimal status ("L0071", "GameStart1").
    std::string Key() const { return stepName + std::to_string(status); }

    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        field("stepName", self.stepName);
        field("stepCount", self.stepCount);
        field("stepDuration", self.stepDuration);
        field("status", self.status);
    }
};

}  // namespace cubeisles
