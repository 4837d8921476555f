// Every shipped design, built through the scene as the game builds it, is cleared by one shot from its
// own launcher on the real physics: the shot detonates once and never reports a miss.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShooterParts.h"
#include "platform/io/PreferenceStore.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

struct DesignShot {
    const char* Name;
    float Aim;  ///< the launcher's aim, -1..1
};

// The aim of each design's clear shot, in design order, as `islandgen --list` reports it ("best": the
// middle of the widest run of aims that detonate in its flight model). Beyond ±0.5 the path bends round
// the obstacles. Re-record this table when a design is regenerated.
constexpr DesignShot kShots[] = {
    {"Tower", -0.90f},       {"TwinTowers", 0.00f},  {"Pyramid", -0.07f},  {"Ziggurat", 0.00f},
    {"StoneArch", 0.00f},    {"Aqueduct", -0.75f},   {"Bridge", 0.00f},    {"Castle", -0.57f},
    {"StackedRings", 0.00f}, {"Lighthouse", 0.00f},  {"Windmill", 0.00f},  {"Pagoda", 0.00f},
    {"Skyscraper", -0.91f},  {"House", 0.00f},       {"Temple", 0.00f},    {"Colosseum", 0.00f},
    {"Igloo", -0.02f},       {"Stonehenge", -0.02f}, {"Obelisk", -0.92f},  {"ToriiGate", 0.00f},
    {"GreatWall", 0.00f},    {"Chapel", 0.00f},      {"Barn", 0.31f},      {"Fountain", -0.87f},
    {"SpiralStair", 0.10f},  {"DoubleHelix", 0.00f}, {"BeachBall", 0.00f}, {"Donut", 0.00f},
    {"CubeFrame", -0.78f},   {"Heart", 0.00f},       {"Star", 0.00f},      {"Diamond", 0.00f},
    {"Hourglass", 0.00f},    {"Dominoes", -0.81f},   {"Jenga", 0.00f},     {"Crates", 0.12f},
    {"Skyline", -0.25f},     {"Maze", 0.00f},        {"Wave", 0.00f},      {"Tetris", -0.28f},
    {"PuzzleCube", 0.01f},   {"Dice", -0.32f},       {"Rainbow", -0.53f},  {"Volcano", 0.00f},
    {"Tree", 0.00f},         {"Mushroom", -0.52f},   {"Cactus", 0.00f},    {"Moai", 0.00f},
    {"Snowman", 0.00f},      {"Totem", 0.00f},       {"LetterA", 0.00f},   {"LetterC", 0.00f},
    {"LetterH", 0.00f},      {"LetterK", 0.00f},     {"LetterS", 0.00f},   {"LetterX", -0.76f},
    {"WordBoom", 0.00f},     {"WordPow", 0.00f},     {"WordZap", -0.60f},  {"WordWow", 0.40f},
    {"Duck", -0.31f},        {"Elephant", -0.52f},   {"Giraffe", -0.51f},  {"Cat", -0.29f},
    {"Dog", 0.05f},          {"Pig", 0.03f},         {"Turtle", 0.00f},    {"Fish", 0.05f},
    {"Whale", 0.26f},        {"Snail", -0.28f},      {"Owl", 0.00f},       {"Penguin", 0.00f},
    {"Frog", 0.00f},         {"Dinosaur", -0.09f},   {"Robot", 0.00f},     {"Rocket", 0.00f},
    {"Train", 0.00f},        {"Car", -0.60f},        {"Truck", 0.00f},     {"Tractor", 0.00f},
    {"Ship", 0.00f},         {"Submarine", 0.00f},   {"Airplane", 0.00f},  {"Helicopter", 0.14f},
    {"Ufo", 0.00f},
};
static_assert(std::size(kShots) == static_cast<std::size_t>(IslandTypesCount));

constexpr float kMaxFlightSeconds = 6.0f;

class AllDesignsClearableTest : public ShotTest, public ::testing::WithParamInterface<int> {};

TEST_P(AllDesignsClearableTest, OneShotFromItsLauncherDetonatesTheIsland) {
    // One file per run: reading every design costs seconds under the sanitizers, and each design runs
    // as its own test process.
    const auto type = static_cast<IslandTypes>(GetParam());
    const DesignShot& shot = kShots[GetParam()];
    ASSERT_EQ(IslandTypeName(type), shot.Name) << "the table is out of step with the designs";
    const std::optional<IslandTemplateData> data = LoadShippedDesign(GetParam());
    ASSERT_TRUE(data.has_value()) << shot.Name;
    ASSERT_EQ(data->IslandType, type);

    SceneController scene({IslandFactory::BuildTemplate(*data)});
    IslandBehaviour* island = scene.CurrentIsland();
    ASSERT_NE(island, nullptr);
    auto* shooter = island->Shooter<ShooterBehaviour>();
    ASSERT_NE(shooter, nullptr);
    VolumeBehaviour* volume = island->VoxelVolume();
    ASSERT_NE(volume, nullptr);
    bool spawned = false;
    Subscription spawnedToken = volume->VolumeSpawned.Subscribe([&spawned] { spawned = true; });
    // The volume builds a batch of cubes a frame; a design of at most 1000 cubes is done well within this.
    for (int i = 0; i < 60 && !spawned; ++i) Steps(1);
    spawnedToken.Reset();
    ASSERT_TRUE(spawned) << "its cubes are built";
    ASSERT_TRUE(shooter->CanShoot());

    ProjectileBehaviour* projectile = shooter->projectile.Get();
    ASSERT_NE(projectile, nullptr);
    const float seconds = Fire(*shooter, shot.Aim, kMaxFlightSeconds);
    EXPECT_EQ(Shots.Count("Detonated"), 1) << "aim " << shot.Aim << ", " << seconds << " s";
    EXPECT_EQ(Shots.Count("Missed"), 0) << "aim " << shot.Aim;
    EXPECT_TRUE(volume->Exploder()->HasExploded());
    // Whatever the blast sets off afterwards, the one shot does not detonate or miss again.
    Steps(25);
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_EQ(Shots.Count("Missed"), 0);
}

std::string DesignName(const ::testing::TestParamInfo<int>& param) {
    return kShots[param.param].Name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, AllDesignsClearableTest, ::testing::Range(0, IslandTypesCount), DesignName);

}  // namespace
}  // namespace cubeisles::test
