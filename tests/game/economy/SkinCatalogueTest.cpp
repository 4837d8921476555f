// The skin catalogue's reader: the shipped catalogue reads with its roles, and a catalogue that breaks a
// rule is refused as a whole with the reason named.

#include <gtest/gtest.h>

#include "game/economy/EconomyFixture.h"
#include "game/economy/SkinCatalogue.h"
#include "game/screens/SkinGridView.h"

namespace cubeisles::test {
namespace {

// Reads the content folder named by CUBEISLES_CONTENT_DIR, so the numbers here follow the shipped
// data: adding a skin means changing the counts and the loop's end. Ids must run from 1 to 16
// without a gap, since both picture paths are rebuilt from the id.
TEST(SkinCatalogueTest, TheShippedCatalogueReadsWithEveryRole) {
    std::unique_ptr<SkinCatalogue> catalogue = LoadSkinCatalogue(CUBEISLES_CONTENT_DIR);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->Skins.size(), 16u);
    for (int id = 1; id <= 16; ++id) {
        const CustomizationItem* skin = catalogue->Find(id);
        // Stops the test at the first missing id, because the lines below dereference the pointer.
        ASSERT_TRUE(skin) << id;
        EXPECT_EQ(skin->Thumbnail(), "thumbs/skin_" + std::to_string(id) + ".png");
        EXPECT_EQ(skin->Texture(), "textures/skin_" + std::to_string(id) + ".png");
    }
    EXPECT_EQ(catalogue->DefaultSkin->Id(), 1);
    EXPECT_EQ(catalogue->DefaultRewardBall->Id(), 9);
    // The shop's roulette grid would otherwise show an empty place.
    EXPECT_EQ(catalogue->RouletteItems.size(),
              static_cast<std::size_t>(SkinGridView::Columns * SkinGridView::Rows));
    EXPECT_EQ(catalogue->AllItems().size(), 16u);
    for (const LootableData& coin : catalogue->LootableCoins)
        EXPECT_GE(coin.Weight(), SkinCatalogue::kMinCoinWeight);
}

TEST(SkinCatalogueTest, ABrokenCatalogueIsRefusedWithItsReason) {
    const std::string good = SmallCatalogue();
    // Swaps the first match only: the weight 1.000000 found is that of the first skin, hence
    // skins[0] in the reason. A pattern that is not found fails the test and is named, since the
    // unchanged text would parse.
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Each text is aimed at one rule, and Reason is a fragment of the expected message, so
    // rewording the parser's messages means updating it here. Indexes count from 0: skin 2 is
    // skins[1], and giving it id 1 repeats the first skin's id.
    const struct {
        const char* Name;
        std::string Text;
        const char* Reason;
    } cases[] = {
        {"not JSON", "{\"skins\": [", "not JSON"},
        {"a repeated id", with("{\"id\": 2,", "{\"id\": 1,"), "skins[1] repeats id 1"},
        {"a zero weight", with("\"weight\": 1.000000", "\"weight\": 0"), "skins[0].weight must be a number"},
        {"a picture outside the folder", with("thumbs/skin_3.png", "../skin_3.png"),
         "skins[2].thumbnail must be a .png path"},
        {"an unknown skin in a role",
         with("\"rouletteSkins\": [1, 2, 3, 4]", "\"rouletteSkins\": [1, 2, 3, 40]"),
         "rouletteSkins[3] names skin 40"},
        {"a skin in two roles", with("\"prizeMachineSkins\": [5", "\"prizeMachineSkins\": [4, 5"),
         "skin 4 is both a roulette and a prize-machine skin"},
        {"a first ball outside the machine",
         with("\"prizeMachineInitialBall\": 5", "\"prizeMachineInitialBall\": 2"),
         "prizeMachineInitialBall must be one of prizeMachineSkins"},
        {"a crystal weight the machine's placeholder could outweigh",
         with("\"weight\": 3}", "\"weight\": 0.1}"),
         "lootableCoins[0].weight must be a number of at least 0.25"},
        {"no crystal reward", with(R"([{"coin": 40, "weight": 3}, {"coin": 100, "weight": 1}])", "[]"),
         "\"lootableCoins\" must be a list"},
        {"the default skin as a reward", with("{\"skin\": 2}, {\"skin\": 3}", "{\"skin\": 1}, {\"skin\": 3}"),
         "lootableBalls[0] offers the default skin"},
        {"an unknown member", with("\"defaultSkin\"", "\"defaultSkinn\": 1, \"defaultSkin\""),
         "unknown member \"defaultSkinn\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        EXPECT_EQ(ParseSkinCatalogue(c.Text, "cat.json", &error), nullptr);
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the message opens with the file name passed in.
        EXPECT_EQ(error.rfind("cat.json", 0), 0u) << error;
    }
    std::string error;
    // The control case: the unedited text parses, so the refusals above come from the edits and
    // not from the base text.
    EXPECT_TRUE(ParseSkinCatalogue(good, "cat.json", &error)) << error;
}

}  // namespace
}  // namespace cubeisles::test
