// The shipped catalogue and the rules of the catalogue file.

#include "game/session/LevelsCollection.h"

#include <gtest/gtest.h>

#include <set>

#include "game/session/StageHelper.h"
#include "support/LevelTestSupport.h"

namespace cubeisles::test {

// Checks the level catalogue from two sides: the shipped file loaded with the shipped templates,
// and small JSON texts parsed with two templates made on the spot. Load reads a path, while Parse
// takes the text and the file name to quote in messages; both return an empty optional and log the
// reason when they refuse the input. On success the island names have become references to the
// templates passed in, reached through GetLevelData and the random pool. A separate table covers
// running stage numbers.
class LevelsCollectionTest : public LevelTest {};

TEST_F(LevelsCollectionTest, ShippedCatalogueIsComplete) {
    const auto& templates = ShippedIslands();
    // One template per island type is needed here, because the pool check below uses the type
    // number as an index.
    ASSERT_EQ(templates.size(), static_cast<std::size_t>(IslandTypesCount));
    auto levels = LevelsCollection::Load(ShippedCatalogue(), templates);
    // This has to be an assertion that stops the test, since the lines below dereference the
    // optional.
    ASSERT_TRUE(levels.has_value());
    ASSERT_GE(levels->GetLevelCount(), 30);
    for (int level = 1; level <= levels->GetLevelCount(); ++level) {
        const LevelModel* data = levels->GetLevelData(level);
        ASSERT_NE(data, nullptr) << "level " << level;
        EXPECT_GE(data->Islands.size(), 1u) << "level " << level;
        EXPECT_LE(data->Islands.size(), 4u) << "level " << level;
        // Keys are counted over the whole level, because the limit of one applies to all its
        // islands together. A level without a key passes.
        int keys = 0;
        for (auto& island : data->Islands) keys += island->HasKey() ? 1 : 0;
        EXPECT_LE(keys, 1) << "level " << level << " offers more than one key";
    }
    // Asking one past the last level gives null, not the last level again.
    EXPECT_EQ(levels->GetLevelData(levels->GetLevelCount() + 1), nullptr);
    // Gentle start: one island each for the first two levels.
    EXPECT_EQ(levels->GetLevelData(1)->Islands.size(), 1u);
    EXPECT_EQ(levels->GetLevelData(2)->Islands.size(), 1u);

    // The pool is every design, each once, in type order.
    const auto pool = levels->GetCopyOfIslandsForRandomSelection();
    ASSERT_EQ(pool.size(), static_cast<std::size_t>(IslandTypesCount));
    // Position i must hold the type numbered i. Together with the size check this rules out gaps
    // and duplicates.
    for (int i = 0; i < IslandTypesCount; ++i) EXPECT_EQ(static_cast<int>(pool[i]->IslandType), i);
}

// The entry under -1 can still be fetched by its key but does not count as a level: the keys -1, 1
// and 2 give a count of 2.
TEST_F(LevelsCollectionTest, LevelCountIgnoresMinusOneEntry) {
    LevelsDictionary dictionary;
    dictionary.emplace(-1, LevelModel({MakeIsland(IslandTypes::Tower, true)}));
    dictionary.emplace(1, LevelModel({MakeIsland(IslandTypes::Pyramid, false)}));
    dictionary.emplace(2, LevelModel({MakeIsland(IslandTypes::House, false)}));
    LevelsCollection levels(std::move(dictionary), {});
    EXPECT_EQ(levels.GetLevelCount(), 2);
    EXPECT_NE(levels.GetLevelData(-1), nullptr);
}

// Each case pairs a broken text with the message it must log. Levels are numbered from 1 by their
// place in the array, so a fault in the second entry is reported as level 2. "Teapot" is no island
// type at all, whereas "Castle" is a known type with no template among the two given, and the
// messages keep these apart. An empty RandomPool is refused, though leaving the field out is
// allowed.
TEST_F(LevelsCollectionTest, RejectsBadFilesWithTheReason) {
    const std::vector<IslandTemplateRef> templates{MakeIsland(IslandTypes::Tower, true),
                                                   MakeIsland(IslandTypes::Pyramid, false)};
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2]", "[LevelsCollection] : Level catalogue t.json is not a JSON object"},
        {"{}", "[LevelsCollection] : Level catalogue t.json has no \"Levels\" array"},
        {R"({"Levels": [{"Islands": []}]})",
         "[LevelsCollection] : Level 1 of t.json must list 1 to 4 islands"},
        {R"({"Levels": [{"Islands": ["Tower"]}, {"Islands": ["Tower","Tower","Tower","Tower","Tower"]}]})",
         "[LevelsCollection] : Level 2 of t.json must list 1 to 4 islands"},
        {R"({"Levels": [{"Islands": ["Teapot"]}]})",
         "[LevelsCollection] : Level 1 of t.json names unknown island \"Teapot\""},
        {R"({"Levels": [{"Islands": ["Tower"]}, {"Islands": ["Castle"]}]})",
         "[LevelsCollection] : Level 2 of t.json names island \"Castle\", whose template was not loaded"},
        {R"({"Levels": [{"Islands": ["Tower", 7]}]})",
         "[LevelsCollection] : Level 1 of t.json lists 7, which is not an island name"},
        {R"({"Levels": [{"Islands": ["Tower"]}], "RandomPool": ["Nope"]})",
         "[LevelsCollection] : Random pool of t.json names unknown island \"Nope\""},
        {R"({"Levels": [{"Islands": ["Tower"]}], "RandomPool": []})",
         "[LevelsCollection] : Random pool of t.json must be a non-empty array of island names"},
        {R"({"Levels": [{"Islands": ["Tower"]}], "RandomPool": "Tower"})",
         "[LevelsCollection] : Random pool of t.json must be a non-empty array of island names"},
        // A misspelt field would otherwise be passed over and its default taken.
        {R"({"Levels": [{"Islands": ["Tower"]}], "RandomPol": ["Tower"]})",
         "[LevelsCollection] : Level catalogue t.json has an unknown field \"RandomPol\""},
        {R"({"Levels": [{"Islands": ["Tower"], "Island": ["Pyramid"]}]})",
         "[LevelsCollection] : Level 1 of t.json has an unknown field \"Island\""},
        {R"({"Levels": [{"Islands": ["Tower"]}], "Levels": []})",
         "[LevelsCollection] : Level catalogue t.json is not valid JSON: duplicate key \"Levels\""},
    };
    for (const Case& c : cases) {
        // Without clearing, a message left by an earlier case could satisfy the check; two cases
        // expect the same random pool text.
        Logged.clear();
        EXPECT_FALSE(LevelsCollection::Parse(c.text, "t.json", templates).has_value()) << c.text;
        EXPECT_TRUE(LogContains(LogKind::Error, c.message)) << c.text;
    }
    Logged.clear();
    // A missing file is refused like bad content, with an empty optional and a logged reason, and
    // the message quotes the full path.
    EXPECT_FALSE(LevelsCollection::Load("/nonexistent/levels.json", templates).has_value());
    EXPECT_TRUE(LogContains(LogKind::Error,
                            "[LevelsCollection] : Cannot read level catalogue "
                            "/nonexistent/levels.json: the file does not exist"));

    // "Comment" is accepted both at the top and inside a level, although other unknown fields are
    // refused.
    auto narrowed = LevelsCollection::Parse(
        R"({"Comment": "c", "Levels": [{"Comment": "c", "Islands": ["Pyramid", "Tower"]}], "RandomPool": ["Pyramid"]})",
        "t.json", templates);
    ASSERT_TRUE(narrowed.has_value());
    // Islands keep the order of the text, not that of the templates: "Tower" is listed second, so
    // index 1 is templates[0].
    EXPECT_EQ(narrowed->GetLevelData(1)->Islands[1], templates[0]);
    // A RandomPool in the file narrows the pool to the names it lists, so "Tower" is left out of
    // it although level 1 uses it.
    ASSERT_EQ(narrowed->GetCopyOfIslandsForRandomSelection().size(), 1u);
    EXPECT_EQ(narrowed->GetCopyOfIslandsForRandomSelection()[0], templates[1]);
}

// Each row holds level, stage and expected number. Numbering runs on across levels, with levels 1,
// 2 and 3 taking 1, 2 and 3 numbers and later ones four each. Level 4 therefore starts at 1 + 1 +
// 2 + 3 = 7. Level 10 starts at 7 + 6 * 4 = 31, which makes its stage 2 number 32.
TEST(StageHelperTest, RunningStageNumbers) {
    const int cases[][3] = {{1, 1, 1},  {2, 1, 2},  {2, 2, 3},  {3, 1, 4},  {4, 1, 7},
                            {5, 1, 11}, {5, 3, 13}, {6, 4, 18}, {10, 2, 32}};
    for (auto& c : cases) EXPECT_EQ(StageHelper::GetStageId(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

}  // namespace cubeisles::test
