// Live quality tuning on the simulated clock, the frame rate set by the length of each frame: the search
// from a quick tune through snapshots to its end, which is stored, reported once to /performance and
// announced once, even on the path that goes back to a measured setting; frames of no length make no
// samples; and a stored setting ends tuning before it starts.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmLiveTune.h"
#include "platform/core/Engine.h"
#include "platform/io/HttpClient.h"
#include "platform/render/Screen.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

constexpr const char* kInitialize = "/tracker/initialize";
constexpr const char* kPerformance = "/tracker/performance";

std::string LiveTuneSettings() {
    std::string settings = GameMasterServer::FullGameSettings();
    const std::string off = "\"liveTuneEnabled\":false";
    settings.replace(settings.find(off), off.size(), "\"liveTuneEnabled\":true");
    return settings;
}

class QorGmLiveTuneTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        Server.SetDefault(kInitialize,
                          GmReply::Json(GameMasterServer::InitializeEnvelope(42, LiveTuneSettings(), "{}")));
        Server.SetDefault(kPerformance, GmReply::Json(R"({"ServerReturnCode":0})"));
        _applied = QorGmLiveTune::QualitySettingsApplied.Subscribe([this](int q) { Applied.push_back(q); });
        _completed = QorGmLiveTune::TuningCompleted.Subscribe([this](int q, int fps, LiveTuneSource source) {
            Completed.push_back({q, fps, source});
        });
    }
    void TearDown() override {
        _applied.Reset();
        _completed.Reset();
        GameMasterTest::TearDown();
        Screen::SetTargetFrameRate(60);
        Screen::SetVSyncCount(1);
    }

    void Initialize() {
        QorGm::Initialize();
        ASSERT_TRUE(StepUntil([] { return QorGm::IsInitialized(); }));
        Tuner = QorGm::LiveTune();
        ASSERT_NE(Tuner, nullptr);
    }

    /// Runs `seconds` of frames at `fps`, each followed by a frame of no length, the network settled.
    void Play(float fps, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / fps) {
            ASSERT_TRUE(HttpClient::Instance().WaitForTransfers(30.0));
            Engine::Loop().RunFrame(1.0f / fps);
            Engine::Loop().RunFrame(0);
        }
    }

    struct Completion {
        int Setting, Fps;
        LiveTuneSource Source;
    };
    QorGmLiveTune* Tuner = nullptr;
    std::vector<int> Applied;
    std::vector<Completion> Completed;

private:
    Subscription _applied, _completed;
};

TEST_F(QorGmLiveTuneTest, GoingBackToAMeasuredSettingFinishesOnceWithTheBestSample) {
    Initialize();
    // The quick tune reads 48 fps (0.8 of 60): no need to tune at once; setting 10 stays.
    Play(48, 3);
    EXPECT_TRUE(Applied.empty());

    // 50 fps at 10: better than nothing before, so it steps down to CalculateQualitySetting(50) = 8.
    Tuner->TakeSnapshot(1);
    Play(50, 1.5f);
    Tuner->ApplyResult();
    EXPECT_EQ(Applied, std::vector<int>{8}) << "a sample of a frame of no length would make the average inf";

    // 46 fps at 8, a little worse: back to 10, which was measured (48): the search ends there.
    Tuner->TakeSnapshot(1);
    Play(46, 1.5f);
    Tuner->ApplyResult();
    EXPECT_EQ(Applied, (std::vector<int>{8, 10}));
    ASSERT_EQ(Completed.size(), 1u);
    EXPECT_EQ(Completed[0].Setting, 10);
    EXPECT_EQ(Completed[0].Fps, 48);
    EXPECT_EQ(Completed[0].Source, LiveTuneSource::Runtime);
    EXPECT_TRUE(Tuner->IsTuningCompleted());
    EXPECT_EQ(PreferenceStore::Current().GetInt(QorGmLiveTune::kQualitySettingKey, -1), 10);
    EXPECT_EQ(Screen::TargetFrameRate(), 48) << "the measured rate caps the frames";

    ASSERT_TRUE(AwaitRequests(kPerformance, 1));
    Play(60, 1);
    ASSERT_EQ(Server.Count(kPerformance), 1u);
    const RecordedRequest report = Server.Requests().back();
    EXPECT_EQ(report.Form, (std::vector<std::pair<std::string, std::string>>{{"playerId", "42"},
                                                                             {"gameId", "0"},
                                                                             {"deviceModel", "Test Model"},
                                                                             {"deviceOs", "Test OS"},
                                                                             {"qualitySetting", "10"},
                                                                             {"initialFps", "50"},
                                                                             {"finalFps", "48"}}));

    // Finished: nothing more is measured or judged.
    Tuner->TakeSnapshot(1);
    Play(20, 1.5f);
    Tuner->ApplyResult();
    EXPECT_EQ(Completed.size(), 1u);
    EXPECT_EQ(Server.Count(kPerformance), 1u);
}

TEST_F(QorGmLiveTuneTest, AStoredSettingIsAppliedOnceAndNothingIsMeasured) {
    PreferenceStore::Current().SetInt(QorGmLiveTune::kQualitySettingKey, 3);
    Initialize();
    Play(15, 3);
    EXPECT_EQ(Applied, std::vector<int>{3});
    Tuner->TakeSnapshot(4);
    Play(15, 5);
    Tuner->ApplyResult();
    EXPECT_EQ(Applied, std::vector<int>{3});
    EXPECT_TRUE(Completed.empty());
    EXPECT_EQ(Server.Count(kPerformance), 0u);
}

TEST(QorGmLiveTuneFormula, CalculateQualitySettingRoundsHalfToEvenWithinOneToTen) {
    const struct {
        float Fps;
        int Target, Expected;
    } cases[] = {{30, 60, 6}, {48, 60, 8}, {50, 60, 8}, {60, 60, 10}, {200, 60, 10}, {0, 60, 1}, {15, 30, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(QorGmLiveTune::CalculateQualitySetting(c.Fps, c.Target), c.Expected)
            << c.Fps << "/" << c.Target;
}

}  // namespace
