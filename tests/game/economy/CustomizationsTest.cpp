// Ownership of skins: the first start unlocks and selects the default skin and a later one keeps what is
// stored; the prize machine's preview stands in for the selection while set; every unlock, whichever
// feature makes it, moves the skin across every controller's lists and never stores an id twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/economy/EconomyFixture.h"
#include "game/economy/LootboxController.h"

namespace cubeisles::test {
namespace {

class CustomizationsTest : public EconomyFixture {};

std::vector<int> Ids(const std::vector<const CustomizationItem*>& items) {
    std::vector<int> ids;
    for (const CustomizationItem* item : items) ids.push_back(item->Id());
    return ids;
}

TEST_F(CustomizationsTest, TheFirstStartOwnsTheDefaultSkinAndALaterStartKeepsTheStore) {
    Customizations& economy = Economy();
    EXPECT_EQ(Record().UnlockedSkins().Items(), std::vector<int>{1});
    EXPECT_EQ(Record().SelectedItem(), 1);
    EXPECT_EQ(economy.GetController()->GetSelectedItem()->Id(), 1);

    Record().UnlockedSkins().Add(3);
    Record().SetSelectedItem(3);
    _economy.reset();
    Customizations& again = Economy();
    EXPECT_EQ(Record().UnlockedSkins().Items(), (std::vector<int>{1, 3}));
    EXPECT_EQ(again.GetController()->GetSelectedItem()->Id(), 3);
}

TEST_F(CustomizationsTest, ThePreviewStandsInForTheSelectionWhileSet) {
    Customizations::Controller& skins = *Economy().GetController();
    std::vector<int> selected;
    Subscription token = skins.ItemSelected.Subscribe(
        [&](const CustomizationItem* item) { selected.push_back(item ? item->Id() : -1); });
    Record().SetPrizeMachinePreviewData(6);
    EXPECT_TRUE(skins.IsSelected(*skins.GetItem(6)));
    EXPECT_FALSE(skins.IsSelected(*skins.GetItem(1)));
    Record().SetPrizeMachinePreviewData(-1);
    EXPECT_TRUE(skins.IsSelected(*skins.GetItem(1)));
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), 1) << "clearing the preview announces the stored selection";
    EXPECT_EQ(skins.GetItem(99), nullptr);
}

TEST_F(CustomizationsTest, EveryUnlockMovesTheSkinAcrossTheListsAndNeverStoresItTwice) {
    Customizations& economy = Economy();
    economy.InitializeLootBoxes();
    Customizations::Controller& skins = *economy.GetController();
    // Every way a skin is won, each twice.
    const struct {
        const char* Feature;
        std::function<void()> Unlock;
    } ways[] = {
        {"the game-wide controller", [&] { skins.UnlockItem(*skins.GetItem(2)); }},
        {"the prize machine", [&] { economy.PrizeMachine()->UnlockSkin(6); }},
        {"a loot box",
         [&] {
             auto box = LootboxController::CreateLootbox();  // the first box: skin 3, the first-time reward
             box.second();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Feature);
        way.Unlock();
        way.Unlock();
    }
    const std::vector<int>& owned = Record().UnlockedSkins().Items();
    EXPECT_EQ(std::set<int>(owned.begin(), owned.end()).size(), owned.size())
        << testing::PrintToString(owned);
    EXPECT_EQ(std::set<int>(owned.begin(), owned.end()), (std::set<int>{1, 2, 3, 6}));
    EXPECT_EQ(Ids(economy.Roulette()->UnlockedItems()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ids(economy.Roulette()->LockedItems()), (std::vector<int>{4}));
    EXPECT_EQ(Ids(economy.PrizeMachine()->LockedItems()), (std::vector<int>{5, 7}));
    EXPECT_EQ(Ids(skins.LockedItems()), (std::vector<int>{4, 5, 7}));
    // Won skins left the loot boxes' pool; the crystal rewards stay.
    for (const LootableData& entry : LootboxController::Lootables()) {
        if (entry.Skin) {
            EXPECT_FALSE(Record().UnlockedSkins().Contains(entry.Skin->Id())) << entry.Skin->Id();
        }
    }
    EXPECT_EQ(std::count_if(LootboxController::Lootables().begin(), LootboxController::Lootables().end(),
                            [](const LootableData& e) { return !e.Skin; }),
              2);
}

}  // namespace
}  // namespace cubeisles::test
