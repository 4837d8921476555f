#pragma once
// A started player record and a small skin catalogue: roulette skins 1 (the default) to 4, prize-machine
// skins 5 (its first ball) to 7, two crystal rewards and every non-default skin as a loot-box reward.
// Customizations() assembles the economy over it the way the start-up does.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "game/economy/Customizations.h"
#include "game/economy/SkinCatalogue.h"
#include "support/StatsFixture.h"

namespace cubeisles::test {

inline std::string SkinLine(int id, float weight) {
    const std::string n = std::to_string(id);
    return R"({"id": )" + n + R"(, "weight": )" + std::to_string(weight) + R"(, "thumbnail": "thumbs/skin_)" +
           n + R"(.png", "texture": "textures/skin_)" + n + R"(.png", "color": "#FF3D7F"})";
}

/// The small catalogue's text, with `coins` as its crystal rewards and `firstTimeLoot` as the first box.
inline std::string SmallCatalogue(
    const std::string& coins = R"([{"coin": 40, "weight": 3}, {"coin": 100, "weight": 1}])",
    const std::string& firstTimeLoot = R"({"skin": 3})") {
    std::string skins;
    for (int id = 1; id <= 7; ++id) skins += (id > 1 ? ",\n" : "") + SkinLine(id, 1.0f);
    return "{\"skins\": [" + skins +
           "],\n\"defaultSkin\": 1, \"rouletteSkins\": [1, 2, 3, 4], \"prizeMachineSkins\": [5, 6, 7],"
           " \"prizeMachineInitialBall\": 5, \"lootableCoins\": " +
           coins +
           R"(, "lootableBalls": [{"skin": 2}, {"skin": 3}, {"skin": 4}, {"skin": 5}, {"skin": 6}, {"skin": 7}],)" +
           " \"firstTimeLoot\": " + firstTimeLoot + "}";
}

class EconomyFixture : public StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        Launch();
    }
    void TearDown() override {
        _economy.reset();
        StatsFixture::TearDown();
    }
    /// The economy over the small catalogue (or `text`), with the given switches.
    Customizations& Economy(bool prizeMachine = true, const std::string& text = SmallCatalogue()) {
        std::string error;
        std::shared_ptr<const SkinCatalogue> catalogue = ParseSkinCatalogue(text, "test", &error);
        EXPECT_TRUE(catalogue) << error;
        _economy = std::make_unique<Customizations>(catalogue);
        _economy->Create(true, prizeMachine);
        return *_economy;
    }
    PlayerData& Record() { return PlayerData::Instance(); }

    std::unique_ptr<Customizations> _economy;
};

}  // namespace cubeisles::test
