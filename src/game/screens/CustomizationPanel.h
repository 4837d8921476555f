#pragma once
// The skin shop, full screen over the world: the selected skin large at the top, the crystal balance, and
// the roulette's 3 x 3 grid with the spin button (its price on it) and the crystal gift for a video. With
// the prize machine in the game the roulette is the first of two pages and the prize machine's skins the
// second; without, the roulette stands alone. A spin blocks every press until it ends.
//
// The two models refresh each other: a new prize list rebuilds the roulette's model and a new roulette
// model the prize list, each with the other's subscription lifted meanwhile, so neither sets itself off
// again. Selecting an owned skin on either page therefore shows on both. A spin outlives the panel (it is
// the scheduler's); what it pushes after the panel closed reaches no view, since closing ends the
// subscriptions, and a panel opened meanwhile hears the new selection from the skin controller.

#include <memory>
#include <vector>

#include "ads/RewardedVideoResult.h"
#include "data/ObservableModel.h"
#include "game/economy/RouletteViewModel.h"
#include "game/screens/CustomizationPanelParams.h"
#include "navigation/PanelView.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CrystalAmountElement;
class CustomizationScrollElement;
class GameObject;
class ObjectPreview3DBehaviour;
class RectNode;
class RewardedVideoButtonBehaviour;
class SkinGridView;
class UiText;

struct CustomizationPanelSettings {
    WeakRef<UiText> _randomUnlockPriceText;
    WeakRef<UiText> _randomUnlockPriceTextNoPrizeMachine;
    std::vector<WeakRef<GameObject>> _inputBlockers;  ///< on while a spin runs
    WeakRef<RewardedVideoButtonBehaviour> _crystalRewardButton;
    WeakRef<RewardedVideoButtonBehaviour> _crystalRewardButtonOnlyRoulette;
    WeakRef<CrystalAmountElement> _crystalAmountElement;
    WeakRef<GameObject> _crystalParticlePrefab;
    WeakRef<GameObject> _targetCoinIcon;
    WeakRef<Button> _unlockRandomButton;
    WeakRef<Button> _unlockRandomOnOnlyRouletteButton;
    WeakRef<GameObject> _tabsContainer;
    WeakRef<GameObject> _rouletteOnlyContainer;
    WeakRef<SkinGridView> _rouletteView;
    WeakRef<SkinGridView> _rouletteOnlyView;
    WeakRef<SkinGridView> _prizesView;
    WeakRef<CustomizationScrollElement> _scrollElement;
    WeakRef<Button> _backButton;
    WeakRef<ObjectPreview3DBehaviour> _preview;  ///< the worn skin on a turning ball, live
};

class CustomizationPanel : public PanelView, public CustomizationPanelSettings {
    CUBEISLES_COMPONENT(CustomizationPanel)
public:
    using Settings = CustomizationPanelSettings;
    using SettingsParent = PanelView;

    /// Unscaled seconds from a watched gift video to the counter counting up.
    static constexpr float GiftCountDelay = 1.0f;

    CustomizationPanel() = default;

    QorLog Log{"CustomizationPanel", DebugLevels::Info};

    static CustomizationPanel* Build(RectNode* layer);

    using PanelView::Open;
    void Open(const std::shared_ptr<PanelParams>& panelParams) override;
    void Close() override;

    void OnBackButtonClick();
    void OnUnlockButtonClick();
    void OnRewardedVideoFinished(RewardedVideoResult result);
    void RefreshRouletteItems();
    void RefreshPrizeItems();
    void InitializePanelState();

    const std::shared_ptr<CustomizationPanelParams>& Params() const { return _panelParams; }
    /// The layout's roulette grid, spin button and gift button.
    SkinGridView* RouletteView() const;
    Button* UnlockButton() const;
    RewardedVideoButtonBehaviour* GiftButton() const;
    UiText* PriceText() const;
    /// Whether the covers of a running spin are up.
    bool InputBlocked() const;

protected:
    void RemapReferences(const ReferenceMap& copies) override;
    void OnDestroy() override;

private:
    void SubscribeModels();
    void UnsubscribeModels();
    void ShowRoulette(const RouletteViewModel& model);
    void ShowPrizes(const CustomizationPanelParams::PrizeItems& items);
    /// The page the panel opens on: the prize collection's when the worn skin is one of its skins.
    int OpeningPage() const;
    void SetCoinParticle(RectNode* from);
    void Release();

    std::shared_ptr<CustomizationPanelParams> _panelParams;
    std::shared_ptr<ObservableModel<RouletteViewModel>::Subscription> _rouletteSubscription;
    std::shared_ptr<ObservableModel<CustomizationPanelParams::PrizeItems>::Subscription>
        _prizeItemsSubscription;
    Subscription _videoTokens[2]{};
    Subscription _selectionToken{};
    unsigned _serial = 0;
};

}  // namespace cubeisles
