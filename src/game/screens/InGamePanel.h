#pragma once
// The HUD while playing: the current level in a filled circle on the left and the next one on the right,
// a pip per stage between them (cleared, current, next), a hint hand that shows how to aim on a level's
// first stage, a "perfect" phrase after every detonation, the skip-level video button from the second
// stage on, and the customization, vibration, key-row and crystal-balance elements where they apply.
//
// The hand stops for good (until the next HUD of a first stage) at the player's first touch on the
// world, the moment they start aiming.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardedVideoResult.h"
#include "game/screens/InGamePanelParams.h"
#include "navigation/PanelView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"

namespace cubeisles {

class CrystalAmountElement;
class GameObject;
class KeyDisplayElement;
class ProjectileBehaviour;
class RewardedVideoButtonBehaviour;
class UiImage;
class UiText;
class VibrationButtonElement;
class SoundButtonElement;

/// How one stage pip of the HUD looks (the HUD draws its pips as shapes).
struct InGameStageSprite {
    Color Fill;
    float Size = 56;   ///< diameter, canvas units
    float Border = 0;  ///< ring width; 0: filled
    Color Edge;        ///< the lip under a filled pip
    float EdgeHeight = 0;
};

/// The HUD's authored looks, phrases and parts; a copy takes this with its parts pointed at the copy's own.
struct InGamePanelSettings {
    WeakRef<VibrationButtonElement> _vibrationButton;
    WeakRef<SoundButtonElement> _soundButton;  ///< the sound switch, shown on every stage
    InGameStageSprite _clearedLevelSprite;
    InGameStageSprite _currentLevelSprite;
    InGameStageSprite _nextLevelSprite;
    std::vector<WeakRef<UiImage>> _levelStages;  ///< the four stage pips, left to right
    WeakRef<UiText> _currentLevelText;
    WeakRef<UiText> _nextLevelText;
    WeakRef<GameObject> _handImage;
    Vector3 _leftPos;      ///< where the hand drags to on the left
    Vector3 _handInitPos;  ///< where it rests, beside the launcher's ball (above any bottom inset)
    Vector3 _rightPos;
    WeakRef<UiText> _perfectionText;
    std::vector<std::string> _perfectionTexts;
    WeakRef<GameObject> _skipLevelContainer;
    WeakRef<RewardedVideoButtonBehaviour> _skipLevelRewardedVideoButton;
    WeakRef<GameObject> _blockSkipLevel;  ///< covers the skip button while skipping is not allowed
    WeakRef<GameObject> _skinButtonContainer;
    WeakRef<KeyDisplayElement> _keyElement;         ///< shown for a level that carries a key
    WeakRef<CrystalAmountElement> _crystalElement;  ///< the balance, shown while customizations are on
};

class InGamePanel : public PanelView, public InGamePanelSettings {
    CUBEISLES_COMPONENT(InGamePanel)
public:
    using Settings = InGamePanelSettings;
    using SettingsParent = PanelView;

    /// How one stage pip looks (the HUD draws its pips as shapes).
    using StageSprite = InGameStageSprite;

    static constexpr int StageCount = 4;
    static constexpr float HandCycleInterval = 3.5f;  ///< game seconds from one hint cycle to the next
    static constexpr float HandFadeDuration = 0.2f;
    static constexpr float HandPressedScale = 0.7f;
    static constexpr float HandMoveDuration = 0.5f;
    static constexpr float HandPauseDuration = 1.0f;  ///< real seconds back in the middle
    /// Height of the hand's fingertip over the bottom edge, canvas units: level with the top of the ball.
    static constexpr float HandRestY = 330.0f;
    static constexpr float PhraseDelay = 0.3f;  ///< real seconds from detonation to the phrase
    static constexpr float PhraseGrowDuration = 0.3f;
    static constexpr float PhraseGrowScale = 1.3f;
    static constexpr float PhraseSettleDuration = 0.2f;
    /// The phrase's type size; a phrase too wide for the screen at the top of its pop-in is set smaller.
    static constexpr float PhraseFontSize = 150;
    /// Room kept beside the phrase's letters for their outline and soft shadow, as a share of the size.
    static constexpr float PhraseEdgeShare = 0.1f;

    InGamePanel() = default;

    /// Builds the HUD under `layer`.
    static InGamePanel* Build(RectNode* layer);

    using PanelView::Open;
    void Open(const std::shared_ptr<PanelParams>& panelParams) override;
    void Close() override;
    /// A projectile detonated: a phrase pops up.
    void OnDetonated(ProjectileBehaviour* projectile);
    /// The skip-level video ended; a watched one skips the level.
    void OnRewardedVideoFinished(RewardedVideoResult result);
    /// The customization button.
    void OnSkinButtonClick();
    /// Stops the hint hand for good and hides the customization button.
    void FinishHandAnimation();
    /// The hint routine: a cycle every HandCycleInterval game seconds until FinishHandAnimation.
    Routine StartHandAnimation();
    /// Shows a pip per stage of the level.
    void EnableStages();
    /// Gives each pip its cleared, current or next look.
    void SetLevelStages();

    /// The record of the open HUD; none when closed.
    const std::shared_ptr<InGamePanelParams>& Params() const { return _ingamePanelParams; }
    /// The look pip `index` was given (one of the three sprites); none before SetLevelStages.
    const StageSprite* StageSpriteOf(int index) const;
    /// Whether the hint routine runs.
    bool IsHandAnimationRunning() const;

protected:
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;
    /// Keeps the shown hint hand at its height over the bottom inset, which a banner may change at any time.
    void Update() override;

private:
    /// The steps of one hint cycle after the press, in order.
    enum class HandStep : std::uint8_t { Left, LeftBack, Pause, Right, RightBack, FadeOut };

    static Routine HandAnimation(WeakRef<InGamePanel> self);
    void RunHandCycle();
    /// Whether the hand cycle numbered `cycle` may take its next step.
    bool HandCycleLives(unsigned cycle) const;
    /// What runs `step` of cycle `cycle` once the one before it has ended: small enough to travel in a
    /// tween's callback without a heap allocation, so that a standing stage's hint costs none.
    std::function<void()> HandStepCall(unsigned cycle, HandStep step);
    void RunHandStep(unsigned cycle, HandStep step);
    void HandMoveX(Tween& slot, float x, std::function<void()> next);
    void PlaceHand();
    /// The screen's bottom inset (a banner) in this panel's canvas units.
    float BottomInsetUnits() const;
    void KillHandTweens();
    void ApplySprite(UiImage& pip, const StageSprite& sprite);
    /// Sets `text` in the phrase at the largest size up to PhraseFontSize that keeps it, grown to
    /// PhraseGrowScale, inside the HUD's safe margins.
    void SetPhrase(UiText& phrase, const std::string& text);
    void Unsubscribe();

    std::shared_ptr<InGamePanelParams> _ingamePanelParams;
    bool _handAnimFinishCheck = false;
    Tween _startFadeTween, _startScaleTween, _rightTween, _leftTween, _finishFadeTween, _finishScaleTween;
    unsigned _handCycle = 0;
    std::string _handRoutineKey;
    std::vector<const StageSprite*> _stageSpriteOf;
    Subscription _detonatedToken{}, _skipToken{}, _worldToken{}, _skinToken{};
};

}  // namespace cubeisles
