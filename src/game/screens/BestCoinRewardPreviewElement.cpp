/*
 * Each time the component is enabled it reads the preview amount from PlayerData once and updates
 * the HUD, so a later change shows after the next enable.
 */
#include "game/screens/BestCoinRewardPreviewElement.h"

#include <string>

#include "data/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

void BestCoinRewardPreviewElement::OnEnable() {
    // -1 means the machine has nothing to preview.
    const int coins = PlayerData::Instance().PrizeMachinePreviewCoins();
    if (GameObject* container = _displayContainer.Get()) container->SetActive(coins >= 0);
    if (UiText* text = _crystalAmountText.Get()) text->SetText(std::to_string(coins));
}

}  // namespace cubeisles
