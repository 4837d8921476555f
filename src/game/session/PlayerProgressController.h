#pragma once
// The game's side of progress reporting: turns the first touch after install and every stage into timed
// steps of the game-master client's progress module ("GameStart", "L" and the running stage id with at
// least three digits). Installed as the session's progress-reporting module; the start-up controller
// initializes it on the first frame.

#include <memory>
#include <string>

#include "game/session/ProgressStatus.h"
#include "game/session/SessionModules.h"
#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class PlayerProgressController final : public IStartableModule {
public:
    void Initialize() override;
    void OnFirstTouch();
    void OnStageStarted();
    void OnStageCompleted(const std::string& stageName, int level, int stage, ProgressStatus status);

    /// "L" followed by the stage id written with at least three digits (L001, L1234).
    static std::string StepName(int stageId);

    QorLog Log{"PlayerProgressController", DebugLevels::Info};

private:
    bool _isTrackProgressActive = false;
    Subscription _stageStartedToken, _stageCompletedToken, _firstTouchToken;
    std::shared_ptr<int> _life = std::make_shared<int>(0);  ///< ends the client's hold on this adapter
};

}  // namespace cubeisles
