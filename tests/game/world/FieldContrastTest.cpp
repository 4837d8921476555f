// The stage field's colour against the islands on it: the colour measure, the choice of a colour that
// every island of a level reads against, and that choice over the shipped level curve and designs.

#include "game/world/FieldContrast.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/session/LevelController.h"
#include "game/world/StageFieldMaterialController.h"
#include "support/LevelTestSupport.h"

namespace cubeisles::test {
namespace {

/// A design of `counts[i]` cubes of colour `colours[i]`.
IslandTemplateData Design(const std::vector<unsigned>& colours, const std::vector<int>& counts) {
    IslandTemplateData design;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        design.Materials.push_back({"M" + std::to_string(i), Color::Hex(colours[i])});
        for (int n = 0; n < counts[i]; ++n)
            design.VoxelVolume.Cubes.push_back(
                {{static_cast<float>(n), 0, 0}, {1, 1, 1}, static_cast<std::uint16_t>(i)});
    }
    return design;
}

TEST(FieldContrastTest, LabValuesAndDistancesMatchTheStandardFormulas) {
    const struct {
        unsigned Rgb;
        float L, A, B;
    } lab[] = {{0xFFFFFF, 100, 0, 0},
               {0x000000, 0, 0, 0},
               {0xFF0000, 53.24f, 80.09f, 67.20f},
               {0x808080, 53.59f, 0, 0},
               {0x00FF00, 87.73f, -86.18f, 83.18f},
               {0x0000FF, 32.30f, 79.19f, -107.86f}};
    for (const auto& c : lab) {
        const LabColor got = FieldContrast::ToLab(Color::Hex(c.Rgb));
        EXPECT_NEAR(got.L, c.L, 0.05f) << std::hex << c.Rgb;
        EXPECT_NEAR(got.A, c.A, 0.05f) << std::hex << c.Rgb;
        EXPECT_NEAR(got.B, c.B, 0.05f) << std::hex << c.Rgb;
    }
    EXPECT_NEAR(FieldContrast::Distance({50, 10, -10}, {53, 14, 2}), 13.0f, 1e-4f);
}

TEST(FieldContrastTest, AnIslandIsJudgedByTheShareOfItsCubesCloseToTheFieldAndTheirMeanDistance) {
    const Color white = Color::Hex(0xFFFFFF);
    const float redFromWhite =
        FieldContrast::Distance(FieldContrast::ToLab(Color::Hex(0xFF0000)), {100, 0, 0});
    const struct {
        const char* Name;
        IslandTemplateData Island;
        float Share, Mean;
        bool Passes;
    } cases[] = {
        {"all red", Design({0xFF0000}, {4}), 0.0f, redFromWhite, true},
        {"a quarter near white", Design({0xF8F6F0, 0xFF0000}, {1, 3}), 0.25f, -1, true},
        {"three quarters near white", Design({0xF8F6F0, 0xFF0000}, {3, 1}), 0.75f, -1, false},
        // None within 20, yet a pale grey all over is still too near.
        {"pale grey", Design({0xC0C0C0}, {5}), 0.0f, 22.3f, false},
        {"no cubes", IslandTemplateData{}, 0.0f, 1000.0f, true},
    };
    for (const auto& c : cases) {
        const FieldContrast got = IslandPalette(c.Island).Against(white);
        EXPECT_NEAR(got.CloseShare, c.Share, 1e-5f) << c.Name;
        if (c.Mean >= 0) {
            EXPECT_NEAR(got.MeanDistance, c.Mean, 0.5f) << c.Name;
        }
        EXPECT_EQ(got.Passes(), c.Passes) << c.Name;
        EXPECT_EQ(got.Shortfall() == 0, c.Passes) << c.Name;
    }
    // A cube naming no material of the design is not counted.
    IslandTemplateData stray = Design({0xFF0000}, {1});
    stray.VoxelVolume.Cubes.push_back({{}, {1, 1, 1}, 7});
    EXPECT_NEAR(IslandPalette(stray).Against(white).MeanDistance, redFromWhite, 1e-3f);
}

TEST(FieldContrastTest, TheFieldTakesTheFirstColourFromTheLevelsOwnThatEveryIslandReadsAgainst) {
    const std::vector<Color> fields = {Color::Hex(0xFFFFFF), Color::Hex(0xFF0000), Color::Hex(0x0000FF),
                                       Color::Hex(0x00FF00)};
    const IslandPalette white(Design({0xFFFFFF}, {4})), red(Design({0xFF0000}, {4})),
        blue(Design({0x0000FF}, {4})), green(Design({0x00FF00}, {4})),
        thirds(Design({0xFFFFFF, 0xFF0000, 0x0000FF}, {1, 1, 1})), none;
    const struct {
        const char* Name;
        int Preferred;
        std::vector<const IslandPalette*> Islands;
        int Chosen;
    } cases[] = {
        {"passes at once", 1, {&white, &blue}, 1},
        {"skips one", 0, {&white}, 1},
        {"skips two islands' clashes", 1, {&red, &blue, &white}, 3},
        {"wraps round past the end", 3, {&green}, 0},
        {"wraps round past two clashes", 2, {&blue, &green}, 0},
        {"a preferred index past the list is taken round", 5, {&white}, 1},
        {"a negative one too", -3, {&white}, 1},
        {"no islands", 2, {}, 2},
        {"an island without cubes", 2, {&none}, 2},
        // A third of each colour is close to the white, red or blue field, the green one hides the
        // green island: nothing passes, and the green field falls furthest short.
        {"nothing passes: the least short", 3, {&thirds, &green}, 0},
        {"nothing passes: of equals the earliest", 2, {&thirds, &green}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseFieldColour(fields, c.Preferred, c.Islands), c.Chosen) << c.Name;
    EXPECT_EQ(ChooseFieldColour({}, 0, {&white}), -1);
}

class ShippedFieldContrastTest : public LevelTest {};

TEST_F(ShippedFieldContrastTest, EveryIslandOfTheLevelCurveReadsAgainstTheFieldItIsGiven) {
    std::optional<LevelsCollection> levels = LevelsCollection::Load(ShippedCatalogue(), ShippedIslands());
    ASSERT_TRUE(levels.has_value());
    StageFieldMaterialController* field =
        GameObject::Create("Field")->AddComponent<StageFieldMaterialController>();
    field->_colors = StageFieldMaterialController::ShippedColors();
    ASSERT_EQ(field->_colors.size(), 7u);
    // The designs on the field colours they used to meet, where a player could hardly see them.
    const std::map<std::string, int> clashes = {
        {"Snowman", 4}, {"Igloo", 4}, {"Robot", 2}, {"Chapel", 3}, {"Temple", 3}};
    std::map<std::string, int> designsSeen;
    int moved = 0;
    // As the game goes: each level after the last, the ids of a generated level kept at its level up.
    for (int level = 1; level <= 100; ++level) {
        Record().SetLevel(level);
        Record().SetClearedStagesCount(1);
        LevelController controller(*levels, [] { return false; });
        const LevelModel* data = controller.GetLevelData(level);
        ASSERT_NE(data, nullptr) << level;
        std::vector<const IslandTemplateData*> designs;
        for (const IslandTemplateRef& island : data->Islands) designs.push_back(island.get());
        const int chosen = field->ChosenColorIndex(level, designs);
        ASSERT_GE(chosen, 0);
        moved += chosen != StageFieldMaterialController::ColorIndexFor(level, 7) ? 1 : 0;
        for (const IslandTemplateData* design : designs) {
            const std::string name(IslandTypeName(design->IslandType));
            const FieldContrast contrast =
                IslandPalette(*design).Against(field->_colors[static_cast<std::size_t>(chosen)]);
            EXPECT_TRUE(contrast.Passes()) << name << " on level " << level << " field " << chosen << ": "
                                           << contrast.CloseShare << " close, mean " << contrast.MeanDistance;
            ++designsSeen[name];
            if (auto clash = clashes.find(name); clash != clashes.end()) {
                EXPECT_NE(chosen, clash->second) << name << " on level " << level;
                EXPECT_FALSE(IslandPalette(*design).Against(field->_colors[clash->second]).Passes()) << name;
            }
        }
        if (controller.RandomLevel()) {
            auto& ids = Record().RandomGeneratedLevelIds();
            ids.Clear();
            for (const IslandTemplateRef& island : controller.RandomLevel()->Islands) ids.Add(island->Id);
        }
    }
    EXPECT_GE(designsSeen.size(), 80u) << "the curve meets nearly every design";
    // Most levels keep their own colour: the cycle still changes from level to level.
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 40);
}

}  // namespace
}  // namespace cubeisles::test
