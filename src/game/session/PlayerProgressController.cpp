/*
 * Forwards session events to the game-master client's progress module as start and stop calls on
 * named steps. Initialize subscribes at once, before the client's settings are known, and drops
 * the subscriptions later if those settings switch tracking off. A stage's stop is tied to its
 * start only by the step name, which both handlers build from the player record's stage id, so
 * that id must not change between the two events.
 */
#include "game/session/PlayerProgressController.h"

#include <cstdio>

#include "data/PlayerData.h"
#include "data/QorPlayerData.h"
#include "game/session/GameController.h"
#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmPlayerProgress.h"
#include "gamemaster/QorGmPlayerStats.h"

namespace cubeisles {
namespace {

constexpr const char* kGameStart = "GameStart";

QorGmPlayerProgress* Progress() {
    return QorGm::PlayerProgress();
}

}  // namespace

std::string PlayerProgressController::StepName(int stageId) {
    // The longest int, -2147483648, takes 11 characters; with the L and the terminator that is 13
    // of the 24.
    char text[24];
    std::snprintf(text, sizeof text, "L%03d", stageId);
    return text;
}

void PlayerProgressController::Initialize() {
    QorGmPlayerStats::DoAfterInitialized([] {
        if (!QorPlayerData::GameStartTracked())
            if (QorGmPlayerProgress* progress = Progress()) progress->StartProgress(kGameStart);
    });
    _stageStartedToken = GameController::StageStarted.Subscribe([this] { OnStageStarted(); });
    _stageCompletedToken = GameController::StageCompleted.Subscribe(
        [this](const std::string& name, int level, int stage, ProgressStatus status) {
            OnStageCompleted(name, level, stage, status);
        });
    _firstTouchToken = PlayerControllerBehaviour::FirstTouch.Subscribe([this] { OnFirstTouch(); });
    const std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life](const JsonValue&, const QorGmGameSettings& settings) {
        // The client may call back after this object is gone, and the lambda holds a plain `this`,
        // so the weak pointer is tested before any member is touched.
        if (life.expired()) return;
        _isTrackProgressActive = settings.TrackProgress();
        if (_isTrackProgressActive) return;
        _stageStartedToken.Reset();
        _stageCompletedToken.Reset();
        _firstTouchToken.Reset();
    });
}

void PlayerProgressController::OnFirstTouch() {
    if (QorPlayerData::GameStartTracked()) return;
    // The flag is set even when there is no progress module, so later touches return at the check
    // above.
    QorPlayerData::SetGameStartTracked(true);
    if (QorGmPlayerProgress* progress = Progress()) progress->StopProgress(kGameStart, 1);
}

void PlayerProgressController::OnStageStarted() {
    const std::string name = StepName(PlayerData::Instance().StageId());
    if (QorGmPlayerProgress* progress = Progress()) progress->StartProgress(name);
    Log.Debug("Start stage progress: " + name);
}

void PlayerProgressController::OnStageCompleted(const std::string&, int, int, ProgressStatus status) {
    const char* word = "";
    // These defaults survive only for a status outside the three enumerators. The codes set below
    // equal the enumerators' own values.
    int code = -1;
    switch (status) {
        case ProgressStatus::Skipped:
            word = "skip";
            code = 2;
            break;
        case ProgressStatus::Succeeded:
            word = "success";
            code = 1;
            break;
        case ProgressStatus::Failed:
            word = "failed";
            code = 0;
            break;
    }
    const std::string name = StepName(PlayerData::Instance().StageId());
    if (QorGmPlayerProgress* progress = Progress()) progress->StopProgress(name, code);
    Log.Debug("Stop stage progress: " + name + " (" + word + ")");
}

}  // namespace cubeisles
