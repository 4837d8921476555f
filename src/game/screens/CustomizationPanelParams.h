#pragma once
// What opening the customization panel takes: the roulette's model and the prize collection's list (both
// created empty and filled by the UI controller), what the back button and the crystal gift do, whether
// the prize machine's page is shown, the gift's size and the balance when the record was built.

#include <functional>
#include <memory>
#include <string>

#include "data/EnumerableResult.h"
#include "data/ObservableModel.h"
#include "game/economy/CustomizationItemViewModel.h"
#include "game/economy/RouletteViewModel.h"
#include "navigation/PanelParams.h"

namespace cubeisles {

class CustomizationPanelParams : public PanelParams {
public:
    static constexpr const char* ContentTypeName = "CustomizationPanel";
    using PrizeItems = EnumerableResult<std::shared_ptr<LootableItemViewModel>>;

    CustomizationPanelParams(std::function<void()> closePanel, std::function<void()> getCrystalsWithAd,
                             bool showPrizeMachineTab, int rewardedCrystalAmount, int playerCrystalAmount);

    std::shared_ptr<ObservableModel<cubeisles::RouletteViewModel>> RouletteViewModel =
        std::make_shared<ObservableModel<cubeisles::RouletteViewModel>>();
    std::shared_ptr<ObservableModel<PrizeItems>> PrizeItemsViewModel =
        std::make_shared<ObservableModel<PrizeItems>>();
    std::function<void()> ClosePanel;        ///< what the back button does
    std::function<void()> GetCrystalsWithAd;  ///< credits the crystal gift of a watched video
    bool ShowPrizeMachineTab = false;         ///< the prize machine's page is shown
    int RewardedCrystalAmount = 0;            ///< crystals of the gift
    int PlayerCrystalAmount = 0;              ///< the balance when the record was built

    std::string ToString() const override;
};

}  // namespace cubeisles
