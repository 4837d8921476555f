// Every island is whole when it is played: the game as the program builds it, headless on the shipped
// content, played by the built-in player without deliberate misses, through the levels where the
// cubes a blasted island let go used to be taken back from the island after next when the blasted one
// was disposed. At every stage start and every launch the current island holds every cube of its
// design, and every shot the player meant to hit detonates. The field a level starts on, whether the
// program starts there or the player arrives, is one that every island of the level stands out from.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "data/PlayerData.h"
#include "game/session/GameController.h"
#include "game/session/LevelController.h"
#include "game/world/CubeBehaviour.h"
#include "game/world/FieldContrast.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/SceneController.h"
#include "game/world/StageFieldMaterialController.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DateTime.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "runtime/InternetConnectionController.h"
#include "support/HeadlessGameStart.h"

namespace cubeisles::test {
namespace {

class IslandsWholeTest : public HeadlessGameStartTest {
protected:
    void SetUp() override {
        HeadlessGameStartTest::SetUp();
        _tokens[0] = GameController::StageStarted.Subscribe([this] {
            ++StagesStarted;
            _pending = CurrentIsland();
            _pendingWhen = "stage start of " + Where();
        });
        _tokens[1] = ProjectileBehaviour::Launched.Subscribe([this](ProjectileBehaviour*) {
            ++Launches;
            CheckWhole(CurrentIsland(), "launch at " + Where());
        });
        _tokens[2] = ProjectileBehaviour::Missed.Subscribe(
            [this](ProjectileBehaviour*) { Broken.push_back("Missed at " + Where()); });
    }
    void TearDown() override {
        _tokens[0].Reset();
        _tokens[1].Reset();
        _tokens[2].Reset();
        HeadlessGameStartTest::TearDown();
    }

    /// Starts the game on `level` (its first island) and lets the built-in player play until `untilLevel`
    /// is reached or `maxFrames` have run.
    void Play(int level, int untilLevel, int maxFrames) {
        PreferenceStore::Current().SetInt("Level", level);
        PreferenceStore::Current().SetInt("ClearedStagesCount", 1);
        GameSceneOptions options;
        options.ContentDir = std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content";
        options.Autoplay = true;
        options.Seed = 7;
        BuildGameScene(options);
        for (int frame = 0; frame < maxFrames && PlayerData::Instance().Level() < untilLevel; ++frame) {
            Frames(1);
            // An island starting its stage before its last batch is built is checked once it is built.
            if (IslandBehaviour* island = _pending.Get(); island && island->VoxelVolume()->IsSpawned()) {
                CheckWhole(island, _pendingWhen);
                _pending.Reset();
            }
        }
    }

    /// The field colour shown now, as an index of the shipped colours (-1: none of them), and whether
    /// every island of the level being played passes on it.
    static std::pair<int, bool> FieldShown() {
        const Color shown = Renderer::Instance().GetMaterial(IslandFactory::StageFieldMaterial()).Albedo;
        const std::vector<Color> colours = StageFieldMaterialController::ShippedColors();
        const auto found = std::find(colours.begin(), colours.end(), shown);
        const int index = found == colours.end() ? -1 : static_cast<int>(found - colours.begin());
        bool readable = index >= 0;
        const LevelController* level = GameController::Find()->GetLevelController();
        for (const IslandTemplateRef& island : level->GetLevelData(level->Level())->Islands) {
            const IslandTemplateData* design = CompleteIslandTemplate(*island);
            readable = readable && design && IslandPalette(*design).Against(shown).Passes();
        }
        return {index, readable};
    }

    static IslandBehaviour* CurrentIsland() {
        GameController* game = GameController::Find();
        return game && game->GetSceneController() ? game->GetSceneController()->CurrentIsland() : nullptr;
    }
    static std::string Where() {
        IslandBehaviour* island = CurrentIsland();
        return "level " + std::to_string(PlayerData::Instance().Level()) + " stage " +
               std::to_string(PlayerData::Instance().ClearedStagesCount()) + " (" +
               (island ? island->GetGameObject()->Name() : std::string("none")) + ")";
    }
    /// Writes down an island that does not stand with every cube of its design.
    void CheckWhole(IslandBehaviour* island, const std::string& when) {
        ++Checked;
        VolumeBehaviour* volume = island ? island->VoxelVolume() : nullptr;
        if (!volume) {
            Broken.push_back("no island at " + when);
            return;
        }
        const int design = static_cast<int>(volume->VolumeModel().Cubes.size());
        int standing = 0;
        for (GameObject* c = volume->GetGameObject()->FirstChild(); c; c = c->NextSibling())
            standing += c->GetComponent<CubeBehaviour>() && c->ActiveInHierarchy() ? 1 : 0;
        if (standing != design || volume->CountHeldCubes() != design)
            Broken.push_back(when + ": " + std::to_string(standing) + " cubes standing, " +
                             std::to_string(volume->CountHeldCubes()) + " held, design " +
                             std::to_string(design));
    }

    int StagesStarted = 0, Launches = 0, Checked = 0;
    std::vector<std::string> Broken;

private:
    Subscription _tokens[3];
    WeakRef<IslandBehaviour> _pending;
    std::string _pendingWhen;
};

TEST_F(IslandsWholeTest, EveryIslandHoldsEveryCubeOfItsDesignWhenItsStageStartsAndWhenItIsShot) {
    // Each sitting starts the program afresh, on a fresh pool, two islands before the first one that
    // was found gone or half built (LetterH on level 12, DoubleHelix on 25), and plays on past it.
    struct Sitting {
        int Level, UntilLevel, Stages;
    };
    for (const Sitting s : {Sitting{12, 15, 12}, Sitting{25, 26, 4}}) {
        SCOPED_TRACE("from level " + std::to_string(s.Level));
        Engine::Reset();  // a new start of the program, on a fresh pool
        PreferenceStore::CloseCurrent();
        StagesStarted = Launches = Checked = 0;
        Broken.clear();
        const std::size_t designsRead = CompletedIslandTemplateCount();
        Play(s.Level, s.UntilLevel, 2400 * (s.UntilLevel - s.Level));
        EXPECT_EQ(PlayerData::Instance().Level(), s.UntilLevel);
        // Designs are read as their stages come near: at most the current and the next of each stage.
        EXPECT_LE(CompletedIslandTemplateCount() - designsRead, static_cast<std::size_t>(s.Stages) + 1);
        EXPECT_EQ(StagesStarted, s.Stages);
        EXPECT_EQ(Launches, s.Stages) << "one shot per island";
        EXPECT_EQ(Checked, 2 * s.Stages);
        EXPECT_TRUE(Broken.empty()) << ::testing::PrintToString(Broken);
    }
}

TEST_F(IslandsWholeTest, TheProgramStartsOnOutlinesAndReadsTheDesignsOfTheFirstStagesInFull) {
    const std::size_t before = CompletedIslandTemplateCount();
    Play(1, 2, 10);
    // The current island and the next: two designs of the catalogue, not all of it.
    const std::size_t read = CompletedIslandTemplateCount() - before;
    EXPECT_LE(read, 2u);
    CheckWhole(CurrentIsland(), "start-up");
    EXPECT_TRUE(Broken.empty()) << ::testing::PrintToString(Broken);
}

TEST_F(IslandsWholeTest, TheFieldALevelStartsOnLetsEveryIslandOfItStandOut) {
    // Level 11's own colour is peach, which Temple's sandstone melts into, as into the lemon and rose
    // after it; the cycle comes round to mint. Level 31's lilac hides Robot; peach follows.
    for (const auto& [level, colour] : {std::pair{11, 0}, std::pair{31, 3}}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Engine::Reset();
        PreferenceStore::CloseCurrent();
        Play(level, level + 1, 3);
        EXPECT_EQ(FieldShown(), std::pair(colour, true));
    }
    // Arriving: level 2 is cleared and level 3 (Stonehenge, Igloo) starts, where lilac hides
    // Stonehenge's grey stones and peach and aqua the Igloo's snow.
    Engine::Reset();
    PreferenceStore::CloseCurrent();
    Play(2, 3, 2400);
    ASSERT_EQ(PlayerData::Instance().Level(), 3);
    const LevelController* cleared = GameController::Find()->GetLevelController();
    for (int frame = 0; frame < 2400 && GameController::Find()->GetLevelController() == cleared; ++frame)
        Frames(1);
    ASSERT_NE(GameController::Find()->GetLevelController(), cleared) << "level 3 never started";
    EXPECT_EQ(FieldShown(), std::pair(5, true));
}

}  // namespace
}  // namespace cubeisles::test
