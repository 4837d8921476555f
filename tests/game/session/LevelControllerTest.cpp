// The level controller: stage advance on the simulated clock, level rise, generated levels.

#include "game/session/LevelController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/session/SeededRandom.h"
#include "game/world/ProjectileBehaviour.h"
#include "support/LevelTestSupport.h"

namespace cubeisles::test {

namespace {

// Drives a level controller through simulated time and checks when stages advance, when the level
// rises and which islands a level offers. A test builds a controller on a small catalogue, raises
// the shared Detonated event and moves the clock on with Seconds. The controller answers with
// StageCleared and LevelUp, which Listen turns into strings in Events, so one comparison covers
// both content and order. Tests of generated levels set the level in the record before building
// the controller, since that level decides whether one is generated.
std::vector<std::string> TypeNames(const LevelModel& level) {
    std::vector<std::string> names;
    for (auto& island : level.Islands) names.emplace_back(IslandTypeName(island->IslandType));
    return names;
}

}  // namespace

// GoogleTest builds a new fixture for each test, so Events starts empty every time.
class LevelControllerTest : public LevelTest {
protected:
    /// Levels 1..count: level 1 one island, the others two.
    LevelsCollection SmallCatalogue(int count) {
        // Level 1 goes in whatever the count is, so SmallCatalogue(5) has 1 + 4 * 2 = 9 stages in
        // all.
        LevelsDictionary dictionary;
        dictionary.emplace(1, LevelModel({MakeIsland(IslandTypes::Pyramid, false)}));
        for (int level = 2; level <= count; ++level)
            dictionary.emplace(level, LevelModel({MakeIsland(IslandTypes::House, false),
                                                  MakeIsland(IslandTypes::Tower, true)}));
        // The pool comes from the shipped islands, not from the levels above, so a generated level
        // can hold designs that this catalogue never names.
        std::vector<IslandTemplateRef> pool;
        for (auto& t : ShippedIslands()) pool.push_back(t);
        return LevelsCollection(std::move(dictionary), std::move(pool));
    }
    // Call this before the first detonation, or early events are missed. The lambdas keep the
    // fixture and the controller by reference, so both must live as long as events can be raised.
    void Listen(LevelController& controller) {
        // Stage() is read while the event is being raised. The arguments name the stage just
        // cleared, and the suffix shows where the controller already stands.
        controller.StageCleared.SubscribeForever([this, &controller](int level, int stage, bool up) {
            Events.push_back("StageCleared(" + std::to_string(level) + "," + std::to_string(stage) + "," +
                             (up ? "true" : "false") + ") stage=" + std::to_string(controller.Stage()));
        });
        controller.LevelUp.SubscribeForever([this](int previous, int current) {
            Events.push_back("LevelUp(" + std::to_string(previous) + "," + std::to_string(current) + ")");
        });
    }
    std::vector<std::string> Events;
};

// Level 1 has a single stage, so one detonation finishes it. After 1.9 s the advance is still
// pending; another 0.2 s makes 2.1 s and passes the mark.
TEST_F(LevelControllerTest, OneIslandLevelRisesTwoSecondsAfterDetonation) {
    LevelController controller(SmallCatalogue(5), [] { return false; });
    Listen(controller);
    ASSERT_EQ(controller.MaxStages(), 1);
    EXPECT_TRUE(controller.IsFinalStage());
    EXPECT_EQ(controller.GetIslandForNextStage(), nullptr);

    ProjectileBehaviour::Detonated.Raise(nullptr);
    Seconds(1.9f);
    EXPECT_TRUE(Events.empty()) << "the advance waits the full two seconds";
    Seconds(0.2f);
    // LevelUp comes before StageCleared. StageCleared still carries the finished level 1, although
    // the record already says 2.
    EXPECT_EQ(Events, (std::vector<std::string>{"LevelUp(1,2)", "StageCleared(1,1,true) stage=1"}));
    EXPECT_EQ(Record().Level(), 2);
    EXPECT_EQ(controller.MaxStages(), 2);

    // Level 2: the first stage advances without a level rise; handlers already see the new stage.
    Events.clear();
    ProjectileBehaviour::Detonated.Raise(nullptr);
    Seconds(2.1f);
    EXPECT_EQ(Events, (std::vector<std::string>{"StageCleared(2,1,false) stage=2"}));
    // Progress counts cleared stages, not the current one: on stage 2 of 2 it is (2 - 1) / 2 =
    // 0.5.
    EXPECT_FLOAT_EQ(controller.GetLevelProgress(), 0.5f);
    EXPECT_EQ(controller.GetIslandForCurrentStage()->IslandType, IslandTypes::Tower);
}

// Detonations at 0 s and 0.5 s each start their own wait, so the advances fall due at 2.0 s and
// 2.5 s. The first clears stage 1 of level 2, the second clears stage 2 and raises the level to 3.
TEST_F(LevelControllerTest, EveryDetonationSchedulesOneAdvanceAndDisposeStopsListening) {
    Record().SetLevel(2);
    LevelController controller(SmallCatalogue(5), [] { return false; });
    Listen(controller);
    ProjectileBehaviour::Detonated.Raise(nullptr);
    Seconds(0.5f);
    ProjectileBehaviour::Detonated.Raise(nullptr);
    // Dispose keeps the advances already scheduled, so both still run. Had the third detonation
    // been heard, a StageCleared for level 3 would follow within the 3 s wait.
    controller.Dispose();
    ProjectileBehaviour::Detonated.Raise(nullptr);  // no longer heard
    Seconds(3.0f);
    EXPECT_EQ(Events, (std::vector<std::string>{"StageCleared(2,1,false) stage=2", "LevelUp(2,3)",
                                                "StageCleared(2,2,true) stage=1"}));
}

// Destruction goes further than Dispose: it cancels the pending advance too, which would otherwise
// run on a dead controller.
TEST_F(LevelControllerTest, AdvancePendingWhenControllerIsDestroyedIsDropped) {
    {
        LevelController controller(SmallCatalogue(5), [] { return false; });
        ProjectileBehaviour::Detonated.Raise(nullptr);
    }
    // The wait outlasts the two seconds, so a surviving advance would have raised the level to 2.
    Seconds(2.5f);
    EXPECT_EQ(Record().Level(), 1);
}

// Stages count from 1 and level 1 has one, so 0 and 2 lie just outside on either side.
TEST_F(LevelControllerTest, StageOutsideLevelIsRefusedWithMessage) {
    LevelController controller(SmallCatalogue(5), [] { return false; });
    EXPECT_EQ(controller.GetIslandForStage(0), nullptr);
    EXPECT_EQ(controller.GetIslandForStage(2), nullptr);
    EXPECT_TRUE(LogContains(LogKind::Error, "[LevelController] : No island for stage 2 of level 1"));
    EXPECT_EQ(controller.GetLevelProgress(), 0.0f);
}

// Generation starts at the catalogue's level count minus one: with 20 levels that is 19, so level
// 18 leaves the optional empty.
TEST_F(LevelControllerTest, GeneratedLevelsFromSecondToLastAuthoredLevel) {
    // Catalogue of 20: 18 builds none, 19 and 20 build one but play the catalogue, 21 plays it.
    for (int level : {1, 18}) {
        Record().SetLevel(level);
        LevelController controller(SmallCatalogue(20), [] { return false; });
        EXPECT_FALSE(controller.RandomLevel().has_value()) << level;
    }
    Record().SetLevel(20);
    // The ids are copied out because the generated level goes away with its controller at the end
    // of the block.
    std::vector<std::string> generatedAt20;
    {
        LevelController controller(SmallCatalogue(20), [] { return false; });
        ASSERT_TRUE(controller.RandomLevel().has_value());
        EXPECT_EQ(controller.MaxStages(), 2) << "level 20 is played from the catalogue";
        for (auto& island : controller.RandomLevel()->Islands) generatedAt20.push_back(island->Id);
        // Level 20 has two stages, so it takes two detonations, each with its full wait, to bring
        // the record to 21.
        ProjectileBehaviour::Detonated.Raise(nullptr);
        Seconds(2.1f);
        ProjectileBehaviour::Detonated.Raise(nullptr);
        Seconds(2.1f);
    }
    ASSERT_EQ(Record().Level(), 21);
    std::vector<std::string> stored;
    for (int i = 0; i < Record().RandomGeneratedLevelIds().Count(); ++i)
        stored.push_back(Record().RandomGeneratedLevelIds()[i]);
    EXPECT_EQ(stored, generatedAt20) << "the level up records the islands generated for level 20";

    LevelController controller(SmallCatalogue(20), [] { return false; });
    ASSERT_EQ(controller.MaxStages(), 4);
    const LevelModel* played = controller.GetLevelData(3);
    ASSERT_EQ(played, &*controller.RandomLevel())
        << "past the catalogue any level asks give the generated one";
    std::set<IslandTypes> types;
    for (int stage = 1; stage <= 4; ++stage) {
        auto island = controller.GetIslandForStage(stage);
        EXPECT_EQ(island->HasKey(), stage == 1) << "stage " << stage;
        // Ids stored at the level up are kept out of the next draw, so level 21 repeats no island
        // generated at 20.
        EXPECT_EQ(std::count(generatedAt20.begin(), generatedAt20.end(), island->Id), 0);
        types.insert(island->IslandType);
    }
    EXPECT_EQ(types.size(), 4u);
}

TEST_F(LevelControllerTest, GeneratedLevelsMatchGoldenList) {
    // Recorded from the generator with nothing stored; a change here changes every player's levels.
    struct Case {
        int level;
        std::vector<std::string> types;
    };
    const std::vector<Case> golden = {
        {21, {"Diamond", "Temple", "Frog", "Pig"}},
        {22, {"Car", "Volcano", "Ziggurat", "WordBoom"}},
        {50, {"Robot", "LetterS", "StackedRings", "Snowman"}},
        {100, {"LetterC", "Airplane", "Jenga", "Igloo"}},
        {1000, {"Diamond", "Chapel", "PuzzleCube", "Pyramid"}},
    };
    for (const Case& c : golden) {
        Record().SetLevel(c.level);
        // Stored ids shut islands out of the draw, so they are cleared to let the level number
        // alone settle the result.
        Record().RandomGeneratedLevelIds().Clear();
        // The second run repeats without clearing. The same names show that building a controller
        // carries nothing over into the next one.
        for (int run = 0; run < 2; ++run) {
            LevelController controller(SmallCatalogue(20), [] { return false; });
            ASSERT_TRUE(controller.RandomLevel().has_value()) << c.level;
            EXPECT_EQ(TypeNames(*controller.RandomLevel()), c.types) << "level " << c.level;
        }
    }
}

TEST_F(LevelControllerTest, GeneratorSequenceIsFixed) {
    SeededRandom random(42);
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < 4; ++i) bits.push_back(random.NextUInt());
    // Exact values are pinned, so a changed algorithm shows up even if its numbers still look well
    // spread.
    EXPECT_EQ(bits, (std::vector<std::uint32_t>{3270867926u, 1795671209u, 1924641435u, 1143034755u}));
    SeededRandom bounded(7);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is excluded: Range(3, 10) gives 3 to 9.
        const int value = bounded.Range(3, 10);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 10);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(bounded.Range(5, 5), 5);
}

// With one authored level the threshold is 1 - 1 = 0, so level 1 already generates. Two pool
// islands cannot fill four stages, and the shorter level is kept with a warning.
TEST_F(LevelControllerTest, PoolRunningOutIsReported) {
    LevelsDictionary dictionary;
    dictionary.emplace(1, LevelModel({MakeIsland(IslandTypes::Pyramid, false)}));
    LevelsCollection levels(std::move(dictionary),
                            {MakeIsland(IslandTypes::Tower, true), MakeIsland(IslandTypes::Pyramid, false)});
    LevelController controller(std::move(levels), [] { return false; });
    ASSERT_TRUE(controller.RandomLevel().has_value());
    EXPECT_LT(controller.RandomLevel()->Islands.size(), 4u);
    // The expected text stops before the number of islands, so the check does not depend on it.
    EXPECT_TRUE(
        LogContains(LogKind::Warning, "[LevelController] : Island pool ran out: level 1 generated with"));
}

TEST_F(LevelControllerTest, KeyOfferFollowsRecord) {
    Record().SetLevel(4);
    LevelController controller(SmallCatalogue(5), [] { return false; });
    EXPECT_TRUE(controller.LevelHasKey());
    Record().SetCollectedKeyLevel(4);
    EXPECT_FALSE(controller.LevelHasKey()) << "a key was already collected on this level";
    // Moving the collected level off 4 lifts the first refusal, so the key count alone decides the
    // next check.
    Record().SetCollectedKeyLevel(3);
    Record().SetLootBoxKeys(3);
    EXPECT_FALSE(controller.LevelHasKey()) << "the player holds enough keys";
    // Two keys are below the limit, which leaves the prize machine as the sole reason to refuse.
    Record().SetLootBoxKeys(2);
    KeyRule::SetPrizeMachineAvailability([] { return false; });
    EXPECT_FALSE(controller.LevelHasKey()) << "no prize machine";
}

}  // namespace cubeisles::test
