#pragma once
// The popup after the last stage of a level: "LEVEL {0} COMPLETED", the crystals the level earned
// counting beside the balance, and either one continue button or (with customizations on) a rewarded
// video that multiplies the reward next to a plain continue. Whichever the player picks, crystals fly
// from the earned counter to the balance, the balance counts up, and the game moves on to the next level
// a little later. Only the first choice counts.

#include <memory>

#include "ads/RewardedVideoResult.h"
#include "game/screens/VictoryPopupParams.h"
#include "navigation/PopupView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CrystalAmountElement;
class GameObject;
class RectNode;
class RewardedVideoButtonBehaviour;
class UiText;

class VictoryPopup : public PopupView {
    CUBEISLES_COMPONENT(VictoryPopup)
public:
    static constexpr float BalanceCountDelay = 1.0f;  ///< real seconds from the choice to the balance count
    static constexpr float ContinueDelay = 2.0f;      ///< real seconds from the choice to DelayedContinue
    static constexpr float FinalDelay = 0.2f;         ///< game seconds DelayedContinue waits

    VictoryPopup() = default;
    // A copy keeps nothing of the original's run: references are authored anew where it is built.

    // --- authored ---
    WeakRef<RectNode> _card;  ///< the white card, cut to what it shows
    WeakRef<GameObject> _adsContainer;
    WeakRef<GameObject> _noAdsContainer;
    WeakRef<CrystalAmountElement> _crystalAmountElement;  ///< the balance
    WeakRef<CrystalAmountElement> _earnedAmountElement;   ///< the level's reward
    WeakRef<UiText> _levelCompletedText;
    WeakRef<RewardedVideoButtonBehaviour> _x3ClaimButton;
    WeakRef<UiText> _x3ClaimLabel;
    WeakRef<Button> _continueButton;
    WeakRef<Button> _noAdsContinueButton;
    WeakRef<GameObject> _coinParticleTemplate;  ///< the flying-crystals effect
    WeakRef<GameObject> _coinIcon;              ///< where the crystals fly to

    /// Component "VictoryPopup", level Info.
    QorLog Log{"VictoryPopup", DebugLevels::Info};

    /// Builds the popup under `layer`.
    static VictoryPopup* Build(RectNode* layer);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& popupParams) override;
    /// Reports the close at once and shrinks out.
    void Close() override;
    void ClosePopupNow() override;
    /// Kills the popup's running tweens and reports the close.
    void OnClosed() override;
    /// Both continue buttons.
    void OnContinueButtonClicked();
    /// The multiplier video ended.
    void OnRewardedx3ClaimAdFinish(RewardedVideoResult result);
    /// Waits FinalDelay game seconds, then runs the continue action.
    Routine DelayedContinue();
    /// Starts the flying crystals at `initialPosition` (a screen point) towards the balance icon.
    void SetCoinParticle(Vector2 initialPosition);
    /// Does nothing: the no-thanks button of this popup is never blocked.
    void BlockNoThanksButtonInteractable() {}

    /// The record of the open popup; none when closed.
    const std::shared_ptr<VictoryPopupParams>& Params() const { return _victoryParams; }
    bool IsClosing() const { return _closing; }

protected:
    void OnDestroy() override;

private:
    static Routine ContinueAfter(WeakRef<VictoryPopup> self, std::shared_ptr<VictoryPopupParams> params);
    /// Logs what is missing to go on; true when the record and its continue action are there.
    bool CheckContinue(const std::shared_ptr<VictoryPopupParams>& params) const;
    void Choose();
    void Release();
    void ShowCounters(bool shown);
    /// Sizes the card to what it shows: the counters and the video offer, or the title and one button.
    void FitCard(bool withCounters);

    std::shared_ptr<VictoryPopupParams> _victoryParams;
    bool _closing = false;
    bool _closedReported = false;
    Subscription _x3Token{};
    unsigned _choice = 0;  ///< bumped by every open, so that deferred steps of an earlier one stop
};

}  // namespace cubeisles
