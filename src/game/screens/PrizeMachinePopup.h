#pragma once
// The prize machine: nine closed boxes in a 3 x 3 grid that shake row by row, and three keys, one per
// box. An opened box bursts into confetti and shows its prize (crystals, credited at once and flown to
// the counter, or a skin); when the keys run out, a video offers three more (once per popup) beside
// "no thanks", which shows what the other boxes held and leaves. After the video's three boxes the popup
// closes by itself.

#include <deque>
#include <memory>
#include <vector>

#include "ads/RewardedVideoResult.h"
#include "game/economy/PrizeMachinePopupParams.h"
#include "navigation/PopupView.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CrystalAmountElement;
class GameObject;
class RectNode;
class RewardedVideoButtonBehaviour;
class UiImage;
class UiText;

/// One box of the grid: closed (a wrapped box that shakes), then opened to its prize.
struct PrizeMachineItemSettings {
    WeakRef<GameObject> _skinAndCrystalContainer;
    WeakRef<RectNode> _packetIcon;  ///< the closed box
    WeakRef<UiImage> _skinImage;
    WeakRef<GameObject> _crystalContainer;
    WeakRef<UiText> _crystalText;
    WeakRef<Button> _button;
    WeakRef<RectNode> _confetti;
    int Index = 0;  ///< place in the grid, 0..8
};

class PrizeMachineItemElement : public Component, public PrizeMachineItemSettings {
    CUBEISLES_COMPONENT(PrizeMachineItemElement)
public:
    using Settings = PrizeMachineItemSettings;

    Event<PrizeMachineItemElement*> Clicked;
    bool Unlocked = false;  ///< opened

    /// Back to a closed box.
    void ResetBox();
    void OnTapped();
    void SetData(const PrizeItem& prizeItem);
    void SetInteractable(bool enable);
    /// Shakes the closed box for ever: a fading 0.8 s shake every cycle after `delay`.
    void StartShake(float delay);
    void StopShake();
    void PlayConfetti();

protected:
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;
};

struct PrizeMachinePopupSettings {
    WeakRef<GameObject> _boxSelectionContainer;
    WeakRef<GameObject> _adContainer;
    WeakRef<Button> _noThanksButton;
    std::vector<WeakRef<GameObject>> _keyImages;
    std::vector<WeakRef<PrizeMachineItemElement>> _items;
    WeakRef<RewardedVideoButtonBehaviour> _extraLootBoxButton;
    WeakRef<CrystalAmountElement> _crystalCounter;
    WeakRef<GameObject> _crystalIcon;
    WeakRef<GameObject> _coinParticleTemplate;
    WeakRef<Button> _continueButton;
    WeakRef<GameObject> _inputPreventer;
};

class PrizeMachinePopup : public PopupView, public PrizeMachinePopupSettings {
    CUBEISLES_COMPONENT(PrizeMachinePopup)
public:
    using Settings = PrizeMachinePopupSettings;
    using SettingsParent = PopupView;
    static constexpr float SetDataDelay = 0.4f;      ///< real seconds from the tap to the prize
    static constexpr float FlightDelay = 1.2f;       ///< real seconds from the tap to the crystals' flight
    static constexpr float InputBlockTime = 3.0f;    ///< real seconds the screen is blocked after crystals
    static constexpr float NoThanksDelay = 3.0f;     ///< game seconds from the last key to "no thanks"
    static constexpr float AutoCloseDelay = 2.5f;    ///< real seconds from the last box to the close
    static constexpr float CountExtraWait = 2.1f;    ///< game seconds the counter waits past a flight
    static constexpr float RevealCloseDelay = 1.6f;  ///< real seconds the reveal is shown before closing

    PrizeMachinePopup() = default;

    QorLog Log{"PrizeMachinePopup", DebugLevels::Info};

    static PrizeMachinePopup* Build(RectNode* layer);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& popupParams) override;
    void Close() override;
    void ClosePopupNow() override;

    void OnPrizeMachineItemClicked(PrizeMachineItemElement* element);
    void OnExtraKeysFinished(RewardedVideoResult result);
    /// Shows what every unopened box held (crystal amounts doubled); credits nothing.
    void RevealUnlockedItems();
    void OnContinueButtonClick();
    /// "No thanks": the reveal, then the close.
    void OnNoThanksClicked();

    int ClickedBoxAmount() const { return _clickedBoxAmount; }
    bool RewardedWatched() const { return _rewardedWatched; }
    bool Revealed() const { return _revealed; }
    const std::shared_ptr<PrizeMachinePopupParams>& Params() const { return _params; }

protected:
    void RemapReferences(const ReferenceMap& copies) override;
    void OnDestroy() override;

private:
    static Routine BoxShake(WeakRef<PrizeMachinePopup> self, unsigned serial);
    static Routine CrystalCount(WeakRef<PrizeMachinePopup> self, unsigned serial);
    void FlyCrystals(PrizeMachineItemElement* from);
    void Release();
    void CloseAfter(float seconds);

    std::shared_ptr<PrizeMachinePopupParams> _params;
    std::deque<int> _crystalQueue;
    int _clickedBoxAmount = 0;
    bool _rewardedWatched = false;
    bool _revealed = false;
    bool _closing = false;
    std::int64_t _totalCoinPriceInOneSession = 0;
    float _movingDuration = 0;
    bool _counting = false;
    unsigned _serial = 0;
    std::vector<Subscription> _boxTokens;
    Subscription _videoToken{};
};

}  // namespace cubeisles
