// The built-in player's aims, checked on the real physics: on every shipped design the survey's best aim,
// fired by the island's own launcher, detonates once and never misses; on a few, its miss aim misses.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/world/AimSurvey.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShooterParts.h"
#include "platform/io/PreferenceStore.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

constexpr float kMaxFlightSeconds = 6.0f;
// The session gives up on a launched projectile after this much game time without an event.
constexpr float kLaunchTimeOut = 3.0f;

class AimSurveyTest : public ShotTest {
protected:
    void BeforeWorldTearDown() override { Scene.reset(); }

    /// Puts shipped design `type` in the scene as the current island, its cubes not yet built.
    IslandBehaviour* Load(int type) {
        const std::optional<IslandTemplateData> data = LoadShippedDesign(type);
        if (!data) return nullptr;
        Scene.emplace(std::vector<IslandBehaviour*>{IslandFactory::BuildTemplate(*data)});
        return Scene->CurrentIsland();
    }
    /// Runs frames until the island's cubes are built.
    bool Build(IslandBehaviour& island) {
        for (int i = 0; i < 60 && !island.VoxelVolume()->IsSpawned(); ++i) Steps(1);
        return island.VoxelVolume()->IsSpawned();
    }
    /// Fires the island's launcher at `aim`; returns the flight's seconds.
    float Fire(IslandBehaviour& island, float aim) {
        return ShotTest::Fire(*island.Shooter<ShooterBehaviour>(), aim, kMaxFlightSeconds);
    }

    std::optional<SceneController> Scene;
};

class AimSurveyDesignTest : public AimSurveyTest, public ::testing::WithParamInterface<int> {};

TEST_P(AimSurveyDesignTest, BestAimDetonatesOnTheRealPhysics) {
    // One design per run, as each runs in its own test process.
    IslandBehaviour* island = Load(GetParam());
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(Build(*island));
    AimSurvey survey;
    ASSERT_TRUE(survey.Survey(*island));
    const std::optional<float> aim = survey.BestAim();
    ASSERT_TRUE(aim.has_value()) << "no aim hits";
    std::printf("%s: %d of %d aims hit, best %.3f\n", island->GetGameObject()->Name().c_str(),
                survey.HitCount(), survey.AimCount(), *aim);

    const float seconds = Fire(*island, *aim);
    EXPECT_EQ(Shots.Count("Detonated"), 1) << "aim " << *aim << ", " << seconds << " s";
    EXPECT_EQ(Shots.Count("Missed"), 0) << "aim " << *aim;
    EXPECT_TRUE(island->VoxelVolume()->Exploder()->HasExploded());
    Steps(25);
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_EQ(Shots.Count("Missed"), 0);
}

std::string DesignName(const ::testing::TestParamInfo<int>& param) {
    return std::string(IslandTypeName(static_cast<IslandTypes>(param.param)));
}

INSTANTIATE_TEST_SUITE_P(Shipped, AimSurveyDesignTest, ::testing::Range(0, IslandTypesCount), DesignName);

// Designs whose miss aim is fired: a fixed obstacle in the straight shot, one beside it that grows and
// shrinks, two crossing the bent shots, a turned volume, and plain layouts narrow and wide.
constexpr IslandTypes kMissDesigns[] = {IslandTypes::Tower,   IslandTypes::Pyramid, IslandTypes::LetterX,
                                        IslandTypes::Diamond, IslandTypes::Giraffe, IslandTypes::Rainbow};

class AimSurveyMissTest : public AimSurveyTest, public ::testing::WithParamInterface<IslandTypes> {};

TEST_P(AimSurveyMissTest, MissAimLeavesPlayWithoutDetonating) {
    IslandBehaviour* island = Load(static_cast<int>(GetParam()));
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(Build(*island));
    AimSurvey survey;
    ASSERT_TRUE(survey.Survey(*island));
    const std::optional<float> aim = survey.MissAim();
    ASSERT_TRUE(aim.has_value()) << "every aim meets something";

    const float seconds = Fire(*island, *aim);
    EXPECT_EQ(Shots.Count("Missed"), 1) << "aim " << *aim << ", " << seconds << " s";
    EXPECT_EQ(Shots.Count("Detonated"), 0) << "aim " << *aim;
    EXPECT_LT(seconds, kLaunchTimeOut) << "the miss is reported before the session gives up on the shot";
}

std::string MissDesignName(const ::testing::TestParamInfo<IslandTypes>& param) {
    return std::string(IslandTypeName(param.param));
}

INSTANTIATE_TEST_SUITE_P(Shipped, AimSurveyMissTest, ::testing::ValuesIn(kMissDesigns), MissDesignName);

TEST_F(AimSurveyTest, SurveysOnlyABuiltIslandAndLeavesTheLauncherAimed) {
    IslandBehaviour* island = Load(static_cast<int>(IslandTypes::Tower));
    ASSERT_NE(island, nullptr);
    AimSurvey survey;
    EXPECT_FALSE(survey.Survey(*island)) << "its cubes are not built yet";
    EXPECT_EQ(survey.AimCount(), 0);
    EXPECT_FALSE(survey.BestAim().has_value());

    ASSERT_TRUE(Build(*island));
    auto* shooter = island->Shooter<ShooterBehaviour>();
    const Path aimed = shooter->AdjustAim(0.3f);
    ASSERT_TRUE(survey.Survey(*island));
    EXPECT_EQ(survey.AimCount(), 201);
    EXPECT_FLOAT_EQ(survey.AimAt(0), -1.0f);
    EXPECT_FLOAT_EQ(survey.AimAt(100), 0.0f);
    EXPECT_FLOAT_EQ(survey.AimAt(200), 1.0f);
    EXPECT_EQ(shooter->path.End, aimed.End) << "the player's aim is untouched";
    EXPECT_EQ(shooter->path.Control, aimed.Control);
    // The cylinder in front of the tower stands in the straight shot.
    EXPECT_EQ(survey.OutcomeAt(100), AimOutcome::Obstacle);
}

TEST_F(AimSurveyTest, AnExcludedAimIsAvoidedUntilNothingElseHits) {
    IslandBehaviour* island = Load(static_cast<int>(IslandTypes::TwinTowers));
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(Build(*island));
    AimSurvey survey;
    ASSERT_TRUE(survey.Survey(*island));
    const std::optional<float> best = survey.BestAim();
    ASSERT_TRUE(best.has_value());

    constexpr float kWindow = 0.05f;
    std::vector<float> failed{*best};
    const std::optional<float> next = survey.BestAim(failed, kWindow);
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(std::fabs(*next - *best), kWindow);
    const int index = static_cast<int>(std::lround((*next + 1.0f) * 100.0f));
    EXPECT_EQ(survey.OutcomeAt(index), AimOutcome::Hit);

    // Excluding every hitting aim leaves none to try.
    failed.clear();
    for (int i = 0; i < survey.AimCount(); ++i)
        if (survey.OutcomeAt(i) == AimOutcome::Hit) failed.push_back(survey.AimAt(i));
    EXPECT_FALSE(survey.BestAim(failed, 0.0f).has_value());
}

}  // namespace
}  // namespace cubeisles::test
