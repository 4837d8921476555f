#pragma once
// Loot boxes: a closed gift offered after every few cleared levels that opens for a rewarded video. Its
// reward is drawn by weight from a pool of the skin rewards whose skin is still locked and every crystal
// reward; the very first box holds the authored first-time reward (or, when that skin has been won
// elsewhere meanwhile, a draw). Nothing is credited until the box is opened. One per process.

#include <functional>
#include <utility>
#include <vector>

#include "game/economy/ICustomizationRepository.h"
#include "game/economy/LootBoxPopupParams.h"
#include "game/economy/LootableData.h"
#include "platform/core/Event.h"

namespace cubeisles {

class LootboxController {
public:
    static bool LootboxesEnabled() { return _enabled; }
    static const LootableData& InitialReward() { return _initialReward; }
    static const std::vector<LootableData>& Lootables() { return _lootables; }

    static void Initialize(const LootableData& initialReward, const std::vector<LootableData>& lootableCoins,
                           const std::vector<LootableData>& lootableSkins,
                           ICustomizationRepository& repository);
    /// Whether clearing `level` earns a box: a multiple of LootboxInterval (0: never; 1 or -1: always).
    static bool LootboxAvailable(int level);
    static LootboxFactory GetRandomLootboxFactory();
    /// The next box's reward and its collect action; a reward of 0 crystals (logged) when nothing can be
    /// drawn.
    static std::pair<LootableData, std::function<void()>> CreateLootbox();
    static void Dispose();

private:
    static void OnUnlockedCustomizationsChanged();
    static std::function<void()> CollectAction(const LootableData& reward, bool firstTime);

    static inline bool _enabled = false;
    static inline LootableData _initialReward;
    static inline std::vector<LootableData> _lootables;
    static inline ICustomizationRepository* _repository = nullptr;
    static inline Subscription _unlockedToken{};
};

}  // namespace cubeisles
