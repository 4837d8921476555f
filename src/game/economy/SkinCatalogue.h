#pragma once
// The authored skin catalogue (content/skins/skins.json, described in content/skins/FORMAT.md): every
// skin, and the roles the start-up assembly gives them: the default skin, the roulette's skins, the
// prize machine's skins and its first-time ball, the crystal rewards, the skin rewards of the loot boxes
// and the very first loot box's reward. Read strictly: a file that breaks any rule is refused as a whole,
// with the reason logged, and the economy then stays off.
//
// The catalogue owns its skins; rewards and role lists point into it, so it is neither copied nor moved
// once read.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/CustomizationItem.h"
#include "game/economy/LootableData.h"

namespace cubeisles {

class SkinCatalogue {
public:
    /// Least weight of a crystal reward: any six crystal boxes of the prize machine then outweigh its
    /// placeholder slot (weight -1) and its draw always has something to pick.
    static constexpr float kMinCoinWeight = 0.25f;
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    SkinCatalogue() = default;
    SkinCatalogue(const SkinCatalogue&) = delete;
    SkinCatalogue& operator=(const SkinCatalogue&) = delete;

    std::vector<std::unique_ptr<CustomizationItem>> Skins;  ///< every skin, authored order
    const CustomizationItem* DefaultSkin = nullptr;         ///< unlocked and selected on first start
    std::vector<const CustomizationItem*> RouletteItems;    ///< the roulette's catalogue
    std::vector<const CustomizationItem*> LootableItems;    ///< the prize machine's catalogue
    const CustomizationItem* DefaultRewardBall = nullptr;   ///< the prize machine's first-time skin
    std::vector<LootableData> LootableCoins;                ///< crystal rewards
    std::vector<LootableData> LootableBalls;                ///< skin rewards of the loot boxes
    LootableData FirstTimeLoot;                             ///< the very first loot box's reward
    std::filesystem::path Folder;                           ///< where the pictures' paths start

    /// The skin with `id`, or none.
    const CustomizationItem* Find(int id) const;
    /// The roulette's skins followed by the prize machine's: the game-wide catalogue.
    std::vector<const CustomizationItem*> AllItems() const;
};

/// Reads a catalogue from JSON text; `source` names it in messages. None, with the reason in `error`,
/// when the text breaks a rule. Never logs.
std::unique_ptr<SkinCatalogue> ParseSkinCatalogue(std::string_view text, std::string_view source,
                                                  std::string* error = nullptr);
/// Reads content/skins/skins.json under `contentDir`; a file that cannot be read or breaks a rule is
/// logged with its path and the reason (whatever the debug switch says), and none is returned.
std::unique_ptr<SkinCatalogue> LoadSkinCatalogue(const std::filesystem::path& contentDir);

}  // namespace cubeisles
