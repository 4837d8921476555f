#pragma once
// The loot box after a level: a wobbling closed gift that opens for a rewarded video, or "no thanks".
// Opened, it bursts (rays and a puff) and shows its reward: crystals ("+40") that fly to the balance,
// which counts up, or a skin's picture; then the collect button. The reward is decided when the popup
// opens and credited the moment the box opens.

#include <functional>
#include <memory>

#include "ads/RewardedVideoResult.h"
#include "game/economy/LootBoxPopupParams.h"
#include "game/economy/LootableData.h"
#include "navigation/PopupView.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CrystalAmountElement;
class GameObject;
class RectNode;
class RewardedVideoButtonBehaviour;
class UiImage;
class UiText;

struct LootBoxPopupSettings {
    WeakRef<GameObject> _giftBox;  ///< the closed box's picture (wobbles)
    WeakRef<RewardedVideoButtonBehaviour> _rewardButton;
    WeakRef<GameObject> _crystalIcon;  ///< where crystals fly to
    WeakRef<GameObject> _coinParticleTemplate;
    WeakRef<CrystalAmountElement> _crystalCounter;
    WeakRef<RectNode> _crystalRewardContainer;
    WeakRef<UiText> _crystalRewardText;
    WeakRef<RectNode> _skinRewardContainer;
    WeakRef<UiImage> _skinRewardImage;
    WeakRef<GameObject> _closedBoxContainer;
    WeakRef<GameObject> _revealParticle;  ///< rays behind the reward
    WeakRef<GameObject> _collectContainer;
    WeakRef<RectNode> _adButtonsContainer;
    WeakRef<GameObject> _openWithoutAdContainer;
    WeakRef<RectNode> _puffEffect;
    WeakRef<Button> _okButton;
    WeakRef<Button> _noThanksButton;
    WeakRef<UiText> _title;
};

class LootBoxPopup : public PopupView, public LootBoxPopupSettings {
    CUBEISLES_COMPONENT(LootBoxPopup)
public:
    using Settings = LootBoxPopupSettings;
    using SettingsParent = PopupView;
    enum class ContainerState { WatchAdToReveal = 0, Revealed = 1 };

    static constexpr float RevealWait = 0.9f;     ///< game seconds from the opening to the ad buttons' exit
    static constexpr float ButtonsExit = 0.2f;    ///< game seconds of that exit
    static constexpr float RewardGrow = 0.3f;     ///< seconds the reward takes to grow in
    static constexpr float FlightWait = 0.1f;     ///< game seconds before the crystals fly
    static constexpr float OkButtonDelay = 0.5f;  ///< real seconds from the count to the collect button

    LootBoxPopup() = default;

    /// Component "LootBoxPopup", level Info.
    QorLog Log{"LootBoxPopup", DebugLevels::Info};

    static LootBoxPopup* Build(RectNode* layer);

    using PopupView::Open;
    void Open(const std::shared_ptr<PopupParams>& popupParams) override;
    void Close() override;
    void ClosePopupNow() override;

    void ManageContainerState(ContainerState state);
    /// The box opens: credited now, then the reveal sequence.
    void OpenLootBox();
    void OnRewardButtonFinished(RewardedVideoResult result);
    void OnOkClicked();
    void OnNoThanksClicked();

    ContainerState State() const { return _state; }
    const LootableData& Reward() const { return _lootable; }
    bool IsOpened() const { return _opened; }

protected:
    void RemapReferences(const ReferenceMap& copies) override;
    void OnDestroy() override;

private:
    static Routine RevealSequence(WeakRef<LootBoxPopup> self, unsigned serial);
    void Release();
    void StartWobble();

    std::shared_ptr<LootBoxPopupParams> _myParams;
    LootableData _lootable;
    std::function<void()> _collectMethod;
    ContainerState _state = ContainerState::WatchAdToReveal;
    bool _opened = false;
    unsigned _serial = 0;  ///< bumped by every open, so that an earlier reveal's steps stop
    Subscription _videoToken{};
};

}  // namespace cubeisles
