#pragma once
// What the loot box popup is opened with: whether it opens by rewarded video, the factory that decides
// the box's reward when the popup opens, and the crystal balance to show.

#include <functional>
#include <utility>

#include "game/economy/LootableData.h"
#include "navigation/PopupParams.h"

namespace cubeisles {

/// A box: its reward and the action that credits it.
using LootboxFactory = std::function<std::pair<LootableData, std::function<void()>>()>;

class LootBoxPopupParams : public PopupParams {
public:
    static constexpr const char* ContentTypeName = "LootBoxPopup";

    LootBoxPopupParams(bool openWithAd, LootboxFactory factory, std::function<int()> fetchCrystals)
        : PopupParams(ContentTypeName),
          OpenWithAd(openWithAd),
          Factory(std::move(factory)),
          FetchCrystals(std::move(fetchCrystals)) {}

    bool OpenWithAd = true;              ///< the box opens by rewarded video
    LootboxFactory Factory;              ///< decides the reward when the popup opens
    std::function<int()> FetchCrystals;  ///< the balance to show
};

}  // namespace cubeisles
