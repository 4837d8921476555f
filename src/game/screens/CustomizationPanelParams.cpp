/*
 * Builds the record the panel is opened with and prints its three plain values; the two observable
 * models come from the header's member initializers, so each record gets its own pair.
 */
#include "game/screens/CustomizationPanelParams.h"

namespace cubeisles {

// Both callbacks arrive by value and are moved in, while the numbers are plain copies.
CustomizationPanelParams::CustomizationPanelParams(std::function<void()> closePanel,
                                                   std::function<void()> getCrystalsWithAd,
                                                   bool showPrizeMachineTab, int rewardedCrystalAmount,
                                                   int playerCrystalAmount)
    : PanelParams(ContentTypeName, cubeisles::NavigationType::Queue, PanelTransitionType::None),
      ClosePanel(std::move(closePanel)),
      GetCrystalsWithAd(std::move(getCrystalsWithAd)),
      ShowPrizeMachineTab(showPrizeMachineTab),
      RewardedCrystalAmount(rewardedCrystalAmount),
      PlayerCrystalAmount(playerCrystalAmount) {}

std::string CustomizationPanelParams::ToString() const {
    // The ternary needs its std::string wrapper, since two character pointers cannot be added.
    return "CustomizationPanelParams(PrizeMachineTab: " + std::string(ShowPrizeMachineTab ? "true" : "false") +
           ", Gift: " + std::to_string(RewardedCrystalAmount) +
           ", Crystals: " + std::to_string(PlayerCrystalAmount) + ")";
}

}  // namespace cubeisles
