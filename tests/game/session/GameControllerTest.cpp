// The session controller in the game scene as the program builds it: where a launch starts, game over
// with its continue and restart, the skip, the stage announcements, victory and its reward, the launch
// time-out, the application events, the quality setting and the start-up queue.

#include "game/session/GameController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "game/config/GameConfig.h"
#include "game/screens/CoinsOperationsHelper.h"
#include "game/screens/GameOverPopupParams.h"
#include "game/screens/VictoryPopupParams.h"
#include "game/session/StageHelper.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/io/DateTime.h"
#include "platform/io/Vibrator.h"
#include "platform/render/Screen.h"
#include "runtime/CoroutineController.h"
#include "runtime/VibrationController.h"
#include "support/EngineTest.h"
#include "support/GameFixture.h"

namespace cubeisles::test {
namespace {

using Texts = std::vector<std::string>;

// The islands of level 4 in stage order. Stages count from 1, so a stage is looked up at its
// number less one: stage 3 is kLevel4[2], "Igloo".
const char* const kLevel4[] = {"Tower", "House", "Igloo", "Barn"};

PlayerData& PlayerRecord() {
    return PlayerData::Instance();
}
// Reads the stored value directly from the statistics, which lets a test see whether an
// application event wrote a new time.
DateTime LastActiveAt() {
    return PlayerStats::Get<DateTime>("LastActiveAt");
}
// Builds the log entry expected for a started stage. The id comes from StageHelper, so the tests
// speak of level and stage and do not repeat how the two are combined.
std::string Started(int level, int stage) {
    return "StageStarted " + std::to_string(StageHelper::GetStageId(level, stage));
}

/// The quality tuner's notification: only the tuner sends it, and it is not part of this build.
struct QualityTunerProbe : GameController {
    // The handler is protected, so it is reached through a pointer to member named by way of the
    // derived struct. That pointer has GameController's own type, so it can be called on the
    // scene's controller although no QualityTunerProbe object is ever made.
    static void Apply(GameController& game, int qualitySetting) {
        (game.*&QualityTunerProbe::OnQualitySettingsApplied)(qualitySetting);
    }
};

class GameControllerTest : public GameFixture {};

// --- no controller -----------------------------------------------------------------------------------

class GameControllerInstanceTest : public EngineTest {};

// Instance() and Find() both give null without a controller, but only the first complains. The
// total of one log entry at the end covers both calls, so it also proves that Find() added
// nothing.
TEST_F(GameControllerInstanceTest, WithoutAControllerInTheSceneItLogsAnErrorAndGivesNone) {
    EXPECT_EQ(GameController::Instance(), nullptr);
    int errors = 0;
    for (const auto& e : Logged)
        errors += e.Kind == LogKind::Error &&
                  e.Text == "An instance of GameController is needed in the scene, but there is none.";
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(GameController::Find(), nullptr);
    EXPECT_EQ(Logged.size(), 1u) << "the quiet lookup says nothing";
}

// --- start -------------------------------------------------------------------------------------------

struct StartCase {
    const char* Name;
    int Level, Stage;
    std::vector<std::string> Islands;  ///< in the scene after the start, the current one first
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.Name; }
};

class GameStartTest : public GameFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(GameStartTest, ALaunchPlaysTheStoredStageOnceTheRemoteSettingsAreReady) {
    const StartCase& c = GetParam();
    StoreProgress(c.Level, c.Stage);
    // Stored as false before the launch, so a true afterwards can only have been granted by the
    // start itself. Rows on stages 3 and 4 must leave it false.
    Prefs().SetBool("CanContinue", false);
    LaunchGame();

    // The whole log is compared, so a stage announced twice or an extra event during the start
    // fails here.
    EXPECT_EQ(SessionEvents, Texts{Started(c.Level, c.Stage)});
    EXPECT_EQ(Levels().Stage(), c.Stage);
    EXPECT_EQ(IslandNames(), c.Islands);
    // The player must hold the launcher of the current island and not that of the next one, which
    // may already be in the scene.
    EXPECT_EQ(Player->shooter.Get(), CurrentIsland()->Shooter<ShooterBehaviour>());
    EXPECT_FALSE(Game->_loadingGameOverlay->ActiveInHierarchy()) << "the loading overlay is hidden";
    EXPECT_EQ(PlayerRecord().CanContinue(), c.Stage == 1)
        << "only the first stage of a level grants a continue";
    EXPECT_FALSE(Game->IsLaunched());
    EXPECT_EQ(GameController::Instance(), Game);
    EXPECT_FALSE(LogContains(LogKind::Error, "is needed in the scene"));
}

INSTANTIATE_TEST_SUITE_P(Stages, GameStartTest,
                         ::testing::Values(StartCase{"OneIslandLevel", 1, 1, {"Pyramid"}},
                                           StartCase{"FirstOfFour", 4, 1, {"Tower", "House"}},
                                           StartCase{"ThirdOfFour", 4, 3, {"Igloo", "Barn"}},
                                           StartCase{"LastOfFour", 4, 4, {"Barn"}}),
                         [](const auto& row) { return std::string(row.param.Name); });

// --- game over ---------------------------------------------------------------------------------------

enum class Choice { Continue, Restart };

// The fields from FreeContinue to Taken describe what is done, and the last three what must
// follow. For a paid continue on stage 3 the stored stage is 1 while the popup is open, then 3 is
// played again and the continue is spent. With a free continue the stored stage stays at 3
// throughout.
struct MissCase {
    const char* Name;
    bool FreeContinue;  ///< the remote switch "cffEnabled"
    int Stage;          ///< the stage of the four-stage level 4 that is missed
    bool WideShot;      ///< the shot flies out of play by itself (else it is put out of play at once)
    Choice Taken;
    int StoredWhileOpen;  ///< the stored stage while the game-over popup is open
    int Replayed;         ///< the stage played after the choice
    bool CanContinue;     ///< afterwards
    friend void PrintTo(const MissCase& c, std::ostream* os) { *os << c.Name; }
};

class GameOverTest : public GameFixture, public ::testing::WithParamInterface<MissCase> {};

// Follows one miss from the shot to the stage replayed after it. It checks in turn the events, the
// popup's record, the progress stored while the popup is open, the effect of the choice, and that
// the replayed stage can be shot at again.
TEST_P(GameOverTest, AMissOpensGameOverAndTheChoiceDecidesTheStagePlayedNext) {
    const MissCase& c = GetParam();
    StoreProgress(4, c.Stage);
    Prefs().SetBool("CanContinue", true);
    // The stored settings have to be in place before the launch, which is when they are read. The
    // assertion after the launch confirms that the switch arrived.
    if (c.FreeContinue) StoredRemoteSettings = R"({"cffEnabled": true})";
    LaunchGame();
    ASSERT_EQ(static_cast<bool>(GameConfig::Instance().ContinueForFreeEnabled), c.FreeContinue);

    // Marks the present end of the log, so the comparison below sees the shot's events and not
    // those of the start.
    std::size_t from = SessionEvents.size();
    if (c.WideShot) {
        Shoot(0.5f);
        ASSERT_TRUE(RunUntil([&] { return Count("Missed") > 0; }, 3));
    } else {
        Miss();
    }
    ASSERT_TRUE(RunUntil([] { return GameOver() != nullptr; }, 1));
    const std::string stage = std::to_string(c.Stage);
    // The island name and the stage must agree: a miss on stage 2 is reported as "StageCompleted
    // House 4 2 Failed".
    EXPECT_EQ(LogFrom(from),
              (Texts{"Launched", "Missed",
                     "StageCompleted " + std::string(kLevel4[c.Stage - 1]) + " 4 " + stage + " Failed"}));
    // The snapshot is taken when the shot is launched and the result is applied once the stage has
    // ended, so a finished stage leaves exactly this pair.
    EXPECT_EQ(Tuner.Calls, (Texts{"TakeSnapshot 4", "ApplyResult"}));
    const std::shared_ptr<GameOverPopupParams> params = GameOver()->Params();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->ContinueWithoutAd, c.FreeContinue);
    EXPECT_EQ(static_cast<bool>(params->RestartAction), !c.FreeContinue)
        << "a free continue offers no restart";
    // Progress counts the stages cleared before the missed one: stage 3 of 4 gives 2 / 4 = 0.5,
    // and stage 1 gives 0.
    EXPECT_FLOAT_EQ(params->Progress, static_cast<float>(c.Stage - 1) / 4.0f);
    // A game over left without a choice restarts the level, unless the continue is free.
    Seconds(1);
    EXPECT_EQ(PlayerRecord().ClearedStagesCount(), c.StoredWhileOpen);

    from = SessionEvents.size();
    // The action is copied out and the record is held by a shared pointer, so both outlive the
    // popup that the action closes.
    const auto action = c.Taken == Choice::Continue ? params->ContinueAction : params->RestartAction;
    // Calling an empty function would throw. A free continue has no restart action, so a row with
    // FreeContinue may only choose Continue.
    ASSERT_TRUE(action);
    action();
    ASSERT_TRUE(RunUntil([] { return GameOver() == nullptr && Hud() != nullptr; }, 2));
    EXPECT_EQ(Levels().Stage(), c.Replayed);
    // The stored stage must match the stage played again. For a paid continue on stage 3 it moves
    // from 1 back to 3, so a later launch would resume there.
    EXPECT_EQ(PlayerRecord().ClearedStagesCount(), c.Replayed);
    // A restart lands on stage 1, which grants a continue anew, while a continue on a later stage
    // leaves none.
    EXPECT_EQ(PlayerRecord().CanContinue(), c.CanContinue);
    EXPECT_EQ(CurrentIslandName(), kLevel4[c.Replayed - 1]);
    EXPECT_FALSE(Game->IsLaunched());
    // Announced once: the camera cuts to the restarted island, and nothing more follows.
    Seconds(3);
    EXPECT_EQ(LogFrom(from), Texts{Started(4, c.Replayed)});

    // The stage is played from its own launcher.
    from = SessionEvents.size();
    // A detonation proves that the player holds the launcher of the island on screen: the shot
    // leaves it and hits. The log is read at that moment, before the completion of the stage is
    // added.
    Shoot();
    ASSERT_TRUE(RunUntil([&] { return Count("Detonated") > 0; }, 2));
    EXPECT_EQ(LogFrom(from), (Texts{"Launched", "Detonated"}));
}

// On stage 1 a continue and a restart play the same stage, so the rows on later stages are the
// ones that tell the two choices apart by the stage replayed.
INSTANTIATE_TEST_SUITE_P(
    Choices, GameOverTest,
    ::testing::Values(MissCase{"PaidContinueOnStage3", false, 3, false, Choice::Continue, 1, 3, false},
                      MissCase{"RestartOnStage3", false, 3, false, Choice::Restart, 1, 1, true},
                      MissCase{"ContinueOnStage1LeavesAContinue", false, 1, false, Choice::Continue, 1, 1,
                               true},
                      MissCase{"RestartOnStage2AfterAWideShot", false, 2, true, Choice::Restart, 1, 1, true},
                      MissCase{"FreeContinueOnStage3", true, 3, false, Choice::Continue, 3, 3, false},
                      MissCase{"FreeContinueAfterAWideShot", true, 2, true, Choice::Continue, 2, 2, false}),
    [](const auto& row) { return std::string(row.param.Name); });

// --- skip --------------------------------------------------------------------------------------------

enum class SkipMoment { AfterTheCameraSettled, DuringTheIslandTransition, DuringTheCameraBlend };

struct SkipCase {
    const char* Name;
    SkipMoment Moment;  ///< when, after stage 1 was cleared, the skip is pressed
    friend void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.Name; }
};

class SkipTest : public GameFixture, public ::testing::WithParamInterface<SkipCase> {};

// Clears stage 1 of level 4 and skips from stage 2 at one of three moments. The outcome must be
// the same for all three: the remaining stages are reported as skipped, the level goes up once,
// and level 5 opens on its first stage with its own launcher.
TEST_P(SkipTest, SkipOnStage2ReportsTheRestOfTheLevelAndPlaysTheNextOne) {
    const SkipMoment moment = GetParam().Moment;
    StoreProgress(4, 1);
    LaunchGame();
    // The times are changed after the launch and before the shot that starts the transition.
    if (moment == SkipMoment::DuringTheCameraBlend) {
        // A transition shorter than the camera blend, so that the skip restarts the game mid-blend.
        GameConfig::Instance().ITTransitionTime = 0.4f;
        GameConfig::Instance().ITClenaupTime = 0.2f;
    }
    if (moment == SkipMoment::AfterTheCameraSettled) {
        ClearStage();
        ASSERT_TRUE(RunUntil([&] { return !Game->IsTransitioning(); }, 3));
    } else {
        // Here only the shot is fired, and the wait ends with the first frame in which the
        // transition is seen, so the skip arrives while it is under way.
        Shoot();
        ASSERT_TRUE(RunUntil([&] { return Game->IsTransitioning(); }, 4));
        if (moment == SkipMoment::DuringTheCameraBlend) {
            // The limit of one second leaves room for the shortened times, 0.4 and 0.2 seconds.
            ASSERT_TRUE(RunUntil([&] { return !Game->IsTransitioning(); }, 1));
        }
    }
    // The stage number has already advanced even when the transition is still running, so in all
    // three cases the skip applies to stage 2.
    ASSERT_EQ(Levels().Stage(), 2);
    // Remembered to show later that the camera had not settled when the skip was pressed and that
    // it did settle afterwards.
    const int settled = CameraSettled;

    Game->SkipToNextLevel();
    // When no transition is running the body is not entered. Otherwise each frame confirms that
    // the skip is being held back: House is not reported as completed and the level is still 4.
    while (Game->IsTransitioning()) {
        ASSERT_EQ(Count("StageCompleted House"), 0) << "the skip waits for the transition to end";
        ASSERT_EQ(PlayerRecord().Level(), 4);
        Frames(1);
    }
    ASSERT_TRUE(RunUntil([] { return PlayerRecord().Level() == 5; }, 1));
    // Leaves time for late events, such as a second announcement when the camera settles, to reach
    // the log before it is compared.
    Seconds(3);
    if (moment == SkipMoment::DuringTheCameraBlend) {
        EXPECT_EQ(settled, 0) << "skipped before the camera had settled on stage 2";
        EXPECT_GT(CameraSettled, settled) << "the interrupted blend has completed since";
    }

    // Finds where the skip's own events begin, since the entries before it differ between the
    // three moments. If the entry is missing, the index stops at the end of the log and the
    // comparison fails.
    std::size_t from = 0;
    while (from < SessionEvents.size() && SessionEvents[from] != "StageCompleted House 4 2 Skipped") ++from;
    // Stage 2 is reported under its island's name, stages 3 and 4 under "[SKIPPED]". Stages 3 and
    // 4 are still announced before they are completed, so each completion follows a start, and the
    // level goes up after the last of them.
    EXPECT_EQ(LogFrom(from), (Texts{"StageCompleted House 4 2 Skipped", Started(4, 3),
                                    "StageCompleted [SKIPPED] 4 3 Skipped", Started(4, 4),
                                    "StageCompleted [SKIPPED] 4 4 Skipped", "LevelUp 4 5", Started(5, 1)}));
    EXPECT_EQ(PlayerRecord().Level(), 5);
    EXPECT_EQ(PlayerRecord().ClearedStagesCount(), 1);
    EXPECT_EQ(Levels().Stage(), 1);
    // Level 5 opens with a single island in the scene, so nothing of level 4 is left behind.
    EXPECT_EQ(IslandNames(), Texts{"Pyramid"});
    EXPECT_EQ(Player->shooter.Get(), CurrentIsland()->Shooter<ShooterBehaviour>());
    EXPECT_TRUE(Hud() != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SkipTest,
    ::testing::Values(SkipCase{"AfterTheCameraSettled", SkipMoment::AfterTheCameraSettled},
                      SkipCase{"DuringTheIslandTransition", SkipMoment::DuringTheIslandTransition},
                      SkipCase{"DuringTheCameraBlend", SkipMoment::DuringTheCameraBlend}),
    [](const auto& row) { return std::string(row.param.Name); });

// --- stage announcements -----------------------------------------------------------------------------

TEST_F(GameControllerTest, EveryPlayableStageIsAnnouncedOnceAcrossTransitionsAndVictory) {
    // Level 3 has two stages, so one run passes through both a transition between islands and a
    // victory.
    StoreProgress(3, 1);
    LaunchGame();
    EXPECT_EQ(IslandNames(), (Texts{"Tower", "House"}));
    Shoot();
    EXPECT_TRUE(Game->IsLaunched());
    // Goes straight to the launcher a second time. The projectile is already out, so there must be
    // no second launch event.
    Player->shooter->Shoot();
    EXPECT_EQ(Count("Launched"), 1) << "a launcher gives out its projectile once";
    ASSERT_TRUE(RunUntil([&] { return Count("StageCompleted") > 0; }, 3));
    // The flag is cleared with the completion of the stage; if it stayed set, the next stage would
    // still count as launched.
    EXPECT_FALSE(Game->IsLaunched()) << "the next stage opens";
    ASSERT_TRUE(RunUntil([&] { return Count("StageStarted") == 2; }, 4));
    // The wait runs past the point where the camera settles, so an island spawned late or a
    // repeated announcement would be caught.
    Seconds(3);
    EXPECT_EQ(IslandNames(), Texts{"House"}) << "the last stage has no island after it";
    EXPECT_EQ(Player->shooter.Get(), CurrentIsland()->Shooter<ShooterBehaviour>());
    Shoot();
    ASSERT_TRUE(RunUntil([] { return Victory() != nullptr; }, 4));
    // Runs the record's action directly, without the button and its delay.
    Victory()->Params()->ContinueAction();
    ASSERT_TRUE(RunUntil([] { return Victory() == nullptr && Hud() != nullptr; }, 2));
    Seconds(3);
    // On a victory the level goes up before the last stage is reported as completed, the reverse
    // of the order after a skip. Code that reads the current level while handling the completion
    // therefore already sees the new one.
    EXPECT_EQ(
        SessionEvents,
        (Texts{Started(3, 1), "Launched", "Detonated", "StageCompleted Tower 3 1 Succeeded", Started(3, 2),
               "Launched", "Detonated", "LevelUp 3 4", "StageCompleted House 3 2 Succeeded", Started(4, 1)}));
    // From the second stage on, the island after the next one is spawned once the camera has settled.
    ClearStage();
    Seconds(1);
    // On stage 2 of level 4 the first island, Tower, is gone and Igloo, the island of stage 3, is
    // waiting behind House.
    EXPECT_EQ(IslandNames(), (Texts{"House", "Igloo"}));
    EXPECT_EQ(SessionEvents.back(), Started(4, 2));
}

// --- victory -----------------------------------------------------------------------------------------

class VictoryTest : public GameFixture, public ::testing::WithParamInterface<int> {};

// Both levels are won with a single shot. The reward arrives in two parts: the plain amount before
// the popup opens and twice that from the callback. With 40 earned, the balance goes from 100 to
// 140 and then to 220.
TEST_P(VictoryTest, VictoryCreditsTheLevelsCrystalsAndTheTripleRewardTwiceThatAgain) {
    const int level = GetParam();
    StoreProgress(level, 1);
    // A balance other than zero shows that the reward is added to what the player had and does not
    // replace it.
    Prefs().SetInt("Crystals", 100);
    LaunchGame();
    const int earned = CoinsOperationsHelper::CalculateEarnedMoney(level);
    // With an amount of zero the sums below would hold even if nothing were ever credited.
    ASSERT_GT(earned, 0);

    Shoot();
    ASSERT_TRUE(RunUntil([] { return Victory() != nullptr; }, 4));
    EXPECT_EQ(PlayerRecord().Crystals(), 100 + earned) << "credited before the player chooses";
    const std::shared_ptr<VictoryPopupParams> params = Victory()->Params();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->Level, level);
    EXPECT_EQ(params->EarnedCoinAmount, earned);
    EXPECT_EQ(params->RewardCoinMultiplier, 3);
    EXPECT_EQ(params->GetCoinAmount(), 100 + earned);
    EXPECT_EQ(Tuner.Calls, (Texts{"TakeSnapshot 4", "ApplyResult"}));
    // The record already points to the first stage of the next level while the popup is open, so
    // progress does not depend on the player pressing continue.
    EXPECT_EQ(PlayerRecord().Level(), level + 1);
    EXPECT_EQ(PlayerRecord().ClearedStagesCount(), 1);

    params->X3RewardCallback();
    EXPECT_EQ(PlayerRecord().Crystals(), 100 + 3 * earned);

    params->ContinueAction();
    ASSERT_TRUE(RunUntil([] { return Victory() == nullptr && Hud() != nullptr; }, 2));
    EXPECT_EQ(SessionEvents.back(), Started(level + 1, 1));
    // Continuing pays nothing more; the balance is the same as after the callback.
    EXPECT_EQ(PlayerRecord().Crystals(), 100 + 3 * earned);
}

INSTANTIATE_TEST_SUITE_P(Levels, VictoryTest, ::testing::Values(1, 2));

// --- launch time-out ---------------------------------------------------------------------------------

struct TimeoutCase {
    const char* Name;
    float Aim;       ///< 0: straight into the island; 0.5: wide past it
    // Selects which half of the test runs: a hit returns early after showing that the time-out was
    // cancelled, and the other case waits for the time-out to strike.
    bool Detonates;  ///< else it flies on in play (nothing on this island ends play)
    friend void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.Name; }
};

class LaunchTimeoutTest : public GameFixture, public ::testing::WithParamInterface<TimeoutCase> {};

// The time-out starts with the launch and has two possible ends: a detonation stops it, or it
// removes the projectile after three seconds of game time and the stage is lost.
TEST_P(LaunchTimeoutTest, AShotStillInPlayThreeSecondsAfterItsLaunchIsAMiss) {
    const TimeoutCase& c = GetParam();
    StoreProgress(2, 1);
    LaunchGame();
    // Taken before the shot, so the test can show that a launch counts as one play.
    const int plays = QorPlayerData::TotalPlayCount();
    ProjectileBehaviour* projectile = Shoot(c.Aim);
    ASSERT_NE(projectile, nullptr);
    // The time-out destroys the ball, so it is watched through a weak reference, which turns empty
    // when the object goes. The plain pointer above could not tell.
    WeakRef<GameObject> ball(projectile->GetGameObject());
    const double launchedAt = Time::GameTime();
    EXPECT_TRUE(Game->IsLaunched());
    EXPECT_EQ(QorPlayerData::TotalPlayCount(), plays + 1);
    // Only the snapshot is there so far; the result is not applied before the stage has ended.
    EXPECT_EQ(Tuner.Calls, Texts{"TakeSnapshot 4"});
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning(GameController::_timeoutRoutineName));

    if (c.Detonates) {
        ASSERT_TRUE(RunUntil([&] { return Count("Detonated") > 0; }, 2));
        // The routine must end with the hit. If it went on, it would strike three seconds after
        // the launch and count a miss on a stage already won.
        EXPECT_FALSE(CoroutineController::IsCoroutineRunning(GameController::_timeoutRoutineName));
        // Waits past the three-second mark, so a time-out that was still pending would have struck
        // by now.
        Seconds(3.5f);
        EXPECT_EQ(Count("Missed"), 0);
        EXPECT_NE(Victory(), nullptr);
        return;
    }
    // Stops just short of the limit to show that the ball is not taken away early. The wait that
    // follows covers the rest, up to 3.4 seconds after the launch.
    Seconds(2.9f);
    ASSERT_TRUE(ball) << "still flying, in play";
    EXPECT_EQ(Count("Missed"), 0);
    ASSERT_TRUE(RunUntil([&] { return Count("Missed") > 0; }, 0.5f));
    // The time-out is noticed on a frame, so the measured time may be off by one frame at 60 per
    // second. The small extra term allows for rounding, which gives about 2.98 to 3.02 seconds.
    EXPECT_NEAR(Time::GameTime() - launchedAt, 3.0, 1.0 / 60 + 1e-6);
    // The miss is reported before the object is gone; one more frame lets the removal finish.
    Frames(1);
    EXPECT_FALSE(ball) << "removed";
    EXPECT_EQ(Count("Missed"), 1);
    ASSERT_TRUE(RunUntil([] { return GameOver() != nullptr; }, 1)) << "the stage goes on to game over";
    EXPECT_EQ(PlayerRecord().ClearedStagesCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shots, LaunchTimeoutTest,
                         ::testing::Values(TimeoutCase{"StaysInPlay", 0.5f, false},
                                           TimeoutCase{"Detonates", 0.0f, true}),
                         [](const auto& row) { return std::string(row.param.Name); });

// --- application events ------------------------------------------------------------------------------

TEST_F(GameControllerTest, PauseAndFocusAreRelayedOnlyAfterTheFirstPhysicsStep) {
    Texts heard;
    const Subscription pause = GameBaseController::PauseStateChanged.Subscribe(
        [&](bool paused) { heard.push_back(std::string("Pause ") + (paused ? "true" : "false")); });
    const Subscription focus = GameBaseController::FocusStateChanged.Subscribe(
        [&](bool hasFocus) { heard.push_back(std::string("Focus ") + (hasFocus ? "true" : "false")); });
    const Subscription quit = GameBaseController::ApplicationQuit.Subscribe([&] { heard.push_back("Quit"); });
    // Used as a marker well before the present: a stored time that still equals it was not written
    // again.
    const DateTime longAgo = At(0, 0, 0);
    FrameLoop& loop = Engine::Loop();

    // Builds the scene without running it up to the first physics step, so the events sent next
    // arrive while the relay is still shut.
    BuildScene();
    QorPlayerData::SetLastActiveAt(longAgo);
    DateTime before = DateTime::UtcNow();
    loop.SendApplicationPause(true);
    loop.SendApplicationFocus(false);
    loop.SendApplicationFocus(true);
    loop.SendApplicationPause(false);
    Frames(1);  // a frame shorter than a physics step: still before the first one
    loop.SendApplicationPause(true);
    EXPECT_TRUE(heard.empty());
    // Taking the time just before the events makes this check meaningful: a stored value at or
    // after it must come from one of them and not from the marker.
    EXPECT_GE(LastActiveAt(), before) << "a pause is written down even so";

    // This log line is the sign that the relay is open. It is logged as an error, so it has to be
    // looked for under that kind.
    ASSERT_TRUE(RunUntil([&] { return LogContains(LogKind::Error, "First frame finished!"); }, 0.1f));
    QorPlayerData::SetLastActiveAt(longAgo);
    before = DateTime::UtcNow();
    loop.SendApplicationPause(true);
    EXPECT_GE(LastActiveAt(), before);
    loop.SendApplicationFocus(false);
    loop.SendApplicationFocus(true);
    // The marker is put back after the pause and the focus events, so the resume is the only event
    // that could overwrite it.
    QorPlayerData::SetLastActiveAt(longAgo);
    loop.SendApplicationPause(false);
    EXPECT_EQ(LastActiveAt(), longAgo) << "a resume writes nothing";
    // The events sent before the first physics step do not appear here, so they were dropped and
    // not held back for later delivery.
    EXPECT_EQ(heard, (Texts{"Pause true", "Focus false", "Focus true", "Pause false"}));

    before = DateTime::UtcNow();
    loop.SendApplicationQuit();
    EXPECT_EQ(heard.back(), "Quit");
    // Quitting writes the time as a pause does, since no pause need come before it.
    EXPECT_GE(LastActiveAt(), before);
}

// --- quality setting ---------------------------------------------------------------------------------

TEST_F(GameControllerTest, TheQualitySettingScalesTheInitialResolution) {
    // Odd sizes, so that the fractions are rounded. Each setting is a fraction of the size at start-up
    // (never of the size the last one left), from its level's range; a window is not made full screen.
    Screen::ReportSize(1083, 1921, false);
    LaunchGame();
    struct Row {
        int Quality, Width, Height, Layers;
    };
    // Quality 1 works out at 0.45 of the start size: 1083 gives 487.35, rounded to 487. Quality 3
    // gives 0.55, so 595.65 becomes 596; taken from the 487 left by the row before, it would be
    // 268. The last row repeats the first to show that a lower setting can follow the highest and
    // brings the three layers back.
    for (const Row& row : {Row{1, 487, 864, 3}, Row{3, 596, 1057, 3}, Row{4, 650, 1153, 2},
                           Row{10, 1083, 1921, 1}, Row{1, 487, 864, 3}}) {
        QualityTunerProbe::Apply(*Game, row.Quality);
        EXPECT_EQ(Screen::Width(), row.Width) << "quality " << row.Quality;
        EXPECT_EQ(Screen::Height(), row.Height) << "quality " << row.Quality;
        EXPECT_EQ(VolumeBehaviour::VolumeLayerCount(), row.Layers) << "quality " << row.Quality;
        EXPECT_FALSE(Screen::FullScreen());
    }
}

// --- the configuration, handed to the services below it ----------------------------------------------

TEST_F(GameControllerTest, TheStoredStageIsBoundByTheConfigurationsStageCount) {
    // Made before the scene only so that its bound can be changed; offline, its remote settings take the
    // stored copy at once, as they would in the session controller's creation step.
    GameConfig::Instance().MaxStageCount = 2;
    // Level 4 has four stages, so the bound of 2 seen below comes from the configuration and not
    // from the level.
    StoreProgress(4, 1);
    LaunchGame();
    // What is read back is kept between 1 and the configured count: 0 comes back as 1, and 3 and 4
    // both come back as 2.
    const std::pair<int, int> writtenAndRead[] = {{0, 1}, {2, 2}, {3, 2}, {4, 2}};
    for (const auto& [written, read] : writtenAndRead) {
        PlayerRecord().SetClearedStagesCount(written);
        EXPECT_EQ(PlayerRecord().ClearedStagesCount(), read) << "written " << written;
    }
}

/// A configuration whose handheld threshold a test sets.
struct HandHeldConfig final : QorGameConfig {
    // A lower value lets weaker vibrations through: at 3 only Hard reaches the phone, at 1 Normal
    // does too, and at 4 neither.
    int Threshold = 4;
    int HandHeldVibrationThreshold() const override { return Threshold; }
};

TEST_F(GameControllerTest, VibrationsAreGradedByTheCurrentConfigurationsThreshold) {
    LaunchGame();
    RecordingVibrator phone(true, 30);
    Vibrator::SetCurrent(&phone);
    HandHeldConfig handHeld;
    const struct {
        // For the first row this is only a label in the failure message, because that row uses the
        // game's own configuration and not handHeld.
        QorGameConfig* Config;
        int Threshold;
        std::vector<VibrationCall> Calls;  ///< for Normal, then Hard
    } cases[] = {
        {&GameConfig::Instance(), 4, {}},
        {&handHeld, 3, {{"createOneShot", {250, 191}}}},
        {&handHeld, 1, {{"createOneShot", {125, 127}}, {"createOneShot", {250, 191}}}},
    };
    for (const auto& c : cases) {
        handHeld.Threshold = c.Threshold;
        // The configuration is exchanged between rows without a new launch, so the threshold has
        // to be looked up at each vibration; a copy kept from the launch would fail the second
        // row.
        QorGameConfig::SetCurrent(c.Config);
        // Clears what the row before recorded, as the comparison covers the whole list of calls.
        phone.ClearCalls();
        VibrationController::Vibrate(VibrationIntensity::Normal);
        VibrationController::Vibrate(VibrationIntensity::Hard);
        EXPECT_EQ(phone.Calls(), c.Calls) << "threshold " << c.Threshold;
    }
    // Both settings are global and point at objects on this test's stack, so they are put back
    // before those objects go.
    QorGameConfig::SetCurrent(&GameConfig::Instance());
    Vibrator::SetCurrent(nullptr);
}

// --- start-up queue ----------------------------------------------------------------------------------

TEST_F(GameControllerTest, ActionsQueuedBeforeInitializationRunInQueueOrderOnceInitialized) {
    Texts order;
    // Counts only the notifications that carry true, so the final 1 means that completion was
    // announced once.
    int initializedRaised = 0;
    const Subscription token =
        GameBaseController::Initialized.Subscribe([&](bool done) { initializedRaised += done ? 1 : 0; });
    BuildScene();
    // The queue can only be tested while initialization is still open; afterwards an action runs
    // at once, as the end of this test shows.
    ASSERT_FALSE(GameBaseController::IsInitialized());
    for (const char* name : {"first", "second", "third"})
        GameBaseController::DoAfterInitialized([&order, name] {
            // The game's own initialization was queued at creation, before any of these.
            order.push_back(std::string(name) +
                            (GameController::IsInitializationComplete() ? "" : " (too early)"));
        });
    Frames(1);
    // One frame is not enough to finish initialization, so the actions are still waiting.
    EXPECT_TRUE(order.empty());
    RunUntilReady();
    // An action that ran before the game's own initialization would have added " (too early)" to
    // its name, so this single comparison checks both the order and the moment.
    EXPECT_EQ(order, (Texts{"first", "second", "third"}));
    EXPECT_EQ(initializedRaised, 1);

    GameBaseController::DoAfterInitialized([&order] { order.push_back("now"); });
    EXPECT_EQ(order.back(), "now") << "once initialized an action runs at once";
}

}  // namespace
}  // namespace cubeisles::test
