#pragma once
// The popup after a miss: "{0}% COMPLETED" over a bar of the level done, and one of three offers: a
// continue paid by a rewarded video, with a countdown that restarts the level when it runs out; a free
// continue; or only a retry. A "no thanks" that restarts the level comes up three seconds after opening,
// so the offer is seen before it can be waved away.

#include <memory>
#include <string>

#include "ads/RewardedVideoResult.h"
#include "game/screens/GameOverPopupParams.h"
#include "navigation/PopupView.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CountdownRewardedVideoButtonElement;
class CrystalAmountElement;
class CustomRewardedVideoButton;
class GameObject;
class RectNode;
class UiText;

class GameOverPopup : public PopupView {
    CUBEISLES_COMPONENT(GameOverPopup)
public:
    static constexpr const char* NoThanksRoutineKey = "NoThanksRoutine";
    static constexpr float NoThanksDelay = 3.0f;     ///< game seconds before "no thanks" shows
    static constexpr float CountdownSeconds = 5.0f;  ///< the paid continue's countdown

    GameOverPopup() = default;

    // --- authored ---
    WeakRef<UiText> _progressText;
    WeakRef<RectNode> _progressFill;  ///< the bar of the level done (its horizontal scale)
    WeakRef<Button> _noThanksButton;
    WeakRef<GameObject> _retryContainer;
    WeakRef<GameObject> _adContainer;
    WeakRef<GameObject> _continueWithoutAdContainer;
    WeakRef<CountdownRewardedVideoButtonElement> _countdownContinueButton;
    WeakRef<CustomRewardedVideoButton> _continueButton;
    WeakRef<Button> _continueWithoutAdButton;
    WeakRef<CrystalAmountElement> _crystalElement;

    /// Component "GameOverPopup", level Info.
    QorLog Log{"GameOverPopup", DebugLevels::Info};

    /// Builds the popup under `layer`.
    static GameOverPopup* Build(RectNode* layer);
    /// "{0}% COMPLETED" with `progress` x 100 rounded to the nearest whole number, halves to even.
    static std::string ProgressText(float progress);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& panelParams) override;
    /// Reports the close at once and shrinks out.
    void Close() override;
    void ClosePopupNow() override;
    void OnClosed() override;
    /// The no-thanks and retry buttons, and the countdown running out.
    void Restart();
    void Continue();
    /// The free-continue button.
    void ContinueWithoutAd();
    void OnRewardedVideoFinished(RewardedVideoResult result);
    /// Waits NoThanksDelay game seconds, then shows the no-thanks button.
    Routine NoThanksRoutine();

    /// The record of the open popup; none when closed.
    const std::shared_ptr<GameOverPopupParams>& Params() const { return _gameOverParams; }

protected:
    void OnDestroy() override;

private:
    static Routine ShowNoThanksLater(WeakRef<GameOverPopup> self);
    void Release();
    void SubscribeRestart();

    std::shared_ptr<GameOverPopupParams> _gameOverParams;
    bool _closedReported = false;
    Subscription _restartToken{}, _countdownVideoToken{}, _continueVideoToken{};
};

}  // namespace cubeisles
