// The game-master reports through the real program: the `cubeisles` binary, headless, against a loopback
// game-master server. Progress steps (the first touch, every stage) reach /updatePlayerProgress with the
// counts and durations the event log shows; a batch the server turns down is retried every 10 seconds and
// outlives the run; a pause reports the session with its ads; a first session sends the advertising id
// a settings value lends the desktop.
//
// Cost: six headless runs of the test build, about 250 to 1500 frames each (a few seconds of one core).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Image.h"
#include "support/GameMasterServer.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInitialize = "/tracker/initialize";
constexpr const char* kProgress = "/tracker/updatePlayerProgress";
constexpr const char* kSession = "/tracker/updateSession";
constexpr const char* kAdvertiser = "/tracker/updatePlayerAdvertiserId";
constexpr const char* kAccepted = R"({"ServerReturnCode":0})";

/// A game-settings record with progress tracking on (and live tuning as asked).
std::string GameSettings(bool liveTune = false) {
    return std::string(R"({"facebookId":"","adjustFirstOpenEvent":"","adjustPaymentInitEvent":"",)") +
           R"("adjustGiftEvent":"","minClientVersion":0.1,"appStoreId":"","trackProgress":true,)" +
           R"("pushEnabled":false,"liveTuneEnabled":)" + (liveTune ? "true" : "false") +
           R"(,"subscriptionEnabled":false,"crossPromotionEnabled":false,"leaderboardEnabled":false})";
}

std::vector<JsonValue> EventLines(const fs::path& file) {
    std::vector<JsonValue> lines;
    std::istringstream text(ReadText(file));
    std::string line;
    while (std::getline(text, line)) {
        JsonValue fields;
        EXPECT_TRUE(Json::TryParse(line, fields)) << "not JSON: " << line;
        lines.push_back(std::move(fields));
    }
    return lines;
}

std::string Name(const JsonValue& line) {
    const JsonValue* event = line.Find("event");
    return event ? event->AsString() : std::string();
}

struct StepTotal {
    std::int64_t Count = 0;
    std::int64_t Duration = 0;
    bool operator==(const StepTotal&) const = default;
};
using StepTotals = std::map<std::string, StepTotal>;  // by key: step name and status

std::ostream& operator<<(std::ostream& out, const StepTotal& total) {
    return out << "{count " << total.Count << ", seconds " << total.Duration << "}";
}

/// Adds up the records of every "progress" array the server received.
StepTotals Received(const GameMasterServer& server) {
    StepTotals totals;
    for (const RecordedRequest& request : server.Requests()) {
        if (request.Path != kProgress) continue;
        JsonValue records;
        EXPECT_TRUE(Json::TryParse(request.Field("progress").value_or(""), records) && records.IsArray())
            << request.Body;
        for (const JsonValue& record : records.Items()) {
            const std::string key =
                record.Find("stepName")->AsString() + std::to_string(record.Find("status")->AsInteger());
            totals[key].Count += record.Find("stepCount")->AsInteger();
            totals[key].Duration += record.Find("stepDuration")->AsInteger();
        }
    }
    return totals;
}

class GameMasterReportsTest : public ProgramFolderTest {
protected:
    GameMasterReportsTest() : ProgramFolderTest("cubeisles_reports_") {}
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                           41, GameSettings(), std::string("{}"))));
        for (const char* path : {kProgress, kSession, kAdvertiser})
            Server.SetDefault(path, GmReply::Json(kAccepted));
    }

    /// Runs the program headless against the server; `extra` holds further options, `settings` further
    /// settings values. The output goes to `name`.txt, the event log to `name`.jsonl.
    int Run(const std::string& name, const std::string& extra, JsonValue settings = JsonValue::MakeObject()) {
        settings.Set("applicationVersion", "1.3");
        settings.Set("gameMasterBaseUrl", Server.BaseUrl());
        settings.Set("networkReachability", "ReachableViaLocalAreaNetwork");
        const fs::path settingsFile = Dir / (name + ".settings.json");
        std::ofstream(settingsFile) << Json::Write(settings);
        return RunProgram("--headless --seed 4 --debug-log --data-dir " + Quoted(Dir / "data") +
                              " --settings " + Quoted(settingsFile) + " --events " + Quoted(Events(name)) +
                              " " + extra,
                          Output(name));
    }
    fs::path Events(const std::string& name) const { return Dir / (name + ".jsonl"); }
    fs::path Output(const std::string& name) const { return Dir / (name + ".txt"); }
    std::string Log(const std::string& name) const { return ReadText(Output(name)); }

    /// A preference of the program's store (read once the program has quit).
    std::optional<std::string> Stored(const char* key) {
        PreferenceStore::CloseCurrent();
        DataDirectory::SetOverride(Dir / "data");
        std::optional<std::string> stored = PreferenceStore::Current().TryGetString(key);
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
        return stored;
    }

    GameMasterServer Server;
};

TEST_F(GameMasterReportsTest, ProgressStepsMatchTheEventLog) {
    // A miss now and then, so that a stage ends failed as well as succeeded.
    ASSERT_EQ(Run("play", "--autoplay=miss-rate:0.5 --frames 3000 --frames-until-level 4"), 0) << Log("play");

    // What the event log says: each stage from its StageStarted to its StageCompleted.
    StepTotals expected;
    std::string running;
    double startedAt = 0;
    double firstLaunch = -1;
    for (const JsonValue& line : EventLines(Events("play"))) {
        if (Name(line) == "StageStarted") {
            char step[16];
            std::snprintf(step, sizeof step, "L%03d", static_cast<int>(line.Find("stageId")->AsInteger()));
            running = step;
            startedAt = line.Find("time")->AsNumber();
        } else if (Name(line) == "StageCompleted") {
            ASSERT_FALSE(running.empty());
            const std::string status = line.Find("status")->AsString();
            const int code = status == "Succeeded" ? 1 : status == "Failed" ? 0 : 2;
            StepTotal& total = expected[running + std::to_string(code)];
            total.Count += 1;
            total.Duration +=
                static_cast<std::int64_t>(std::nearbyint(line.Find("time")->AsNumber() - startedAt));
            running.clear();
        } else if (Name(line) == "Launched" && firstLaunch < 0) {
            firstLaunch = line.Find("time")->AsNumber();
        }
    }
    ASSERT_GE(expected.size(), 3u) << "a few stages, at least one failed";

    StepTotals received = Received(Server);
    ASSERT_EQ(received.count("GameStart1"), 1u) << Log("play");
    EXPECT_EQ(received["GameStart1"].Count, 1);
    EXPECT_LE(received["GameStart1"].Duration, std::nearbyint(firstLaunch)) << "closed by the first touch";
    received.erase("GameStart1");
    EXPECT_EQ(received, expected);
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kProgress) {
            EXPECT_EQ(request.Field("playerId"), "41");
        }
    EXPECT_EQ(Stored("playerProgress"), "") << "all delivered, nothing kept";
}

TEST_F(GameMasterReportsTest, ARejectedBatchIsRetriedEveryTenSecondsOutlivesTheRunAndArrivesOnce) {
    Server.SetDefault(kProgress, GmReply::Json(R"({"ServerReturnCode":-1})"));
    // One level: its stage and the first touch are finished, and turned down.
    ASSERT_EQ(Run("rejected", "--autoplay --frames 2000 --frames-until-level 2"), 0) << Log("rejected");
    const std::vector<RecordedRequest> first = Server.Requests();
    ASSERT_GE(Server.Count(kProgress), 1u) << Log("rejected");
    const std::optional<std::string> stored = Stored("playerProgress");
    ASSERT_TRUE(stored && !stored->empty()) << Log("rejected");
    JsonValue batch;
    ASSERT_TRUE(Json::TryParse(*stored, batch));
    ASSERT_TRUE(batch.Find("m_keys") && batch.Find("m_values"));
    const std::string sent = Json::Write(*batch.Find("m_values"));

    // The next start, nobody playing: the stored batch goes out once initialized and again every 10 s
    // while the server still turns it down: 25 seconds, three tries, the same batch each time.
    Server.Clear();
    for (const char* path : {kSession, kAdvertiser}) Server.SetDefault(path, GmReply::Json(kAccepted));
    Server.SetDefault(kInitialize,
                      GmReply::Json(GameMasterServer::InitializeEnvelope(41, GameSettings(), "{}")));
    Server.SetDefault(kProgress, GmReply::Json(R"({"ServerReturnCode":-1})"));
    ASSERT_EQ(Run("retries", "--frames 1500"), 0) << Log("retries");
    std::vector<std::string> tries;
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kProgress) tries.push_back(request.Field("progress").value_or(""));
    ASSERT_EQ(tries.size(), 3u) << Log("retries");
    for (const std::string& progress : tries) EXPECT_EQ(progress, sent);
    EXPECT_EQ(Stored("playerProgress"), stored);

    // Taken at last: it arrives once and is no longer kept.
    Server.Clear();
    Server.SetDefault(kInitialize,
                      GmReply::Json(GameMasterServer::InitializeEnvelope(41, GameSettings(), "{}")));
    for (const char* path : {kProgress, kSession, kAdvertiser})
        Server.SetDefault(path, GmReply::Json(kAccepted));
    ASSERT_EQ(Run("taken", "--frames 1500"), 0) << Log("taken");
    ASSERT_EQ(Server.Count(kProgress), 1u) << Log("taken");
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kProgress) {
            EXPECT_EQ(request.Field("progress"), sent);
        }
    EXPECT_EQ(Stored("playerProgress"), "");
}

TEST_F(GameMasterReportsTest, APauseReportsTheSessionWithItsAdsAndAShortOneIsNotSent) {
    // Paused at 20 s, resumed at 21 s, paused again 0.4 s later (24 frames), resumed at 23 s.
    JsonValue lend = JsonValue::MakeObject();
    lend.Set("desktopAdvertisingId", "3f2a9c1e-7b44-4d1a-9e0f-5a6b7c8d9e01");
    ASSERT_EQ(Run("paused", "--autoplay --frames 1400 --pauses 1200,1260,1284,1380", lend), 0)
        << Log("paused");
    const std::string log = Log("paused");

    ASSERT_EQ(Server.Count(kSession), 1u) << log;
    RecordedRequest session;
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kSession) session = request;
    std::vector<std::string> fields;
    for (const auto& [name, value] : session.Form) fields.push_back(name);
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 5),
              (std::vector<std::string>{"playerId", "duration", "rewardedWatched", "interstitialWatched",
                                        "bannerWatched"}));
    EXPECT_EQ(session.Field("playerId"), "41");
    EXPECT_EQ(session.Field("duration"), "20") << "from the game's initialization to the pause";
    // The ads of the session, as the ad manager's own log tells them, up to the report.
    const std::size_t reported = log.find("Session report Duration: 20");
    ASSERT_NE(reported, std::string::npos) << log;
    auto count = [&log, reported](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at < reported; at = log.find(text, at + 1)) ++n;
        return std::to_string(n);
    };
    EXPECT_EQ(session.Field("bannerWatched"), count("Banner Default has been loaded"));
    EXPECT_EQ(session.Field("rewardedWatched"), count("Rewarded Video Default Shown"));
    EXPECT_EQ(session.Field("interstitialWatched"), count("Interstitial Shown"));
    EXPECT_NE(session.Field("bannerWatched"), "0") << "the banner shows once the game is up";
    EXPECT_NE(log.find("Duration can NOT be lower than 1!"), std::string::npos) << "the 0.4 s session";

    // The first session had an advertising id to tell: sent once.
    ASSERT_EQ(Server.Count(kAdvertiser), 1u) << log;
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kAdvertiser) {
            EXPECT_EQ(request.Field("playerId"), "41");
            EXPECT_EQ(request.Field("advertiserId"), "3f2a9c1e-7b44-4d1a-9e0f-5a6b7c8d9e01");
        }
}

/// The event log's QualitySettingsApplied lines.
std::vector<JsonValue> QualityEvents(const fs::path& file) {
    std::vector<JsonValue> found;
    for (JsonValue& line : EventLines(file))
        if (Name(line) == "QualitySettingsApplied") found.push_back(std::move(line));
    return found;
}

TEST_F(GameMasterReportsTest, ASlowDeviceIsTunedOnceReportedOnceAndTheNextRunTakesTheStoredSetting) {
    constexpr const char* kPerformance = "/tracker/performance";
    Server.SetDefault(kInitialize,
                      GmReply::Json(GameMasterServer::InitializeEnvelope(41, GameSettings(true), "{}")));
    Server.SetDefault(kPerformance, GmReply::Json(kAccepted));
    // 40 ms a frame at full size: 25 fps, until a smaller resolution makes the frames cheaper.
    ASSERT_EQ(Run("tuned", "--autoplay --frame-cost-ms 40 --frames 2200"), 0) << Log("tuned");
    const std::string log = Log("tuned");
    ASSERT_EQ(Server.Count(kPerformance), 1u) << log;
    RecordedRequest report;
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kPerformance) report = request;
    std::vector<std::string> fields;
    for (const auto& [name, value] : report.Form) fields.push_back(name);
    EXPECT_EQ(fields, (std::vector<std::string>{"playerId", "gameId", "deviceModel", "deviceOs",
                                                "qualitySetting", "initialFps", "finalFps"}));
    EXPECT_EQ(report.Field("playerId"), "41");
    EXPECT_EQ(report.Field("gameId"), "22");
    EXPECT_EQ(report.Field("initialFps"), "25") << "the quick tune's measure at full size";
    const std::string setting = report.Field("qualitySetting").value_or("");
    ASSERT_FALSE(setting.empty());
    EXPECT_LT(std::stoi(setting), 10);
    EXPECT_EQ(log.find("Best value for Quality Setting is: " + setting),
              log.rfind("Best value for Quality Setting is: "))
        << "finished once";
    // Stored as a plain integer.
    PreferenceStore::CloseCurrent();
    DataDirectory::SetOverride(Dir / "data");
    EXPECT_EQ(PreferenceStore::Current().GetInt("qualitySetting", -1), std::stoi(setting));
    PreferenceStore::CloseCurrent();
    DataDirectory::ClearOverride();
    const std::vector<JsonValue> tuning = QualityEvents(Events("tuned"));
    ASSERT_FALSE(tuning.empty());
    EXPECT_EQ(std::to_string(tuning.back().Find("setting")->AsInteger()), setting);

    // The next run starts from the stored setting: applied once, nothing measured, nothing reported.
    ASSERT_EQ(Run("stored", "--autoplay --frame-cost-ms 40 --frames 600"), 0) << Log("stored");
    EXPECT_EQ(Server.Count(kPerformance), 1u) << Log("stored");
    const std::vector<JsonValue> stored = QualityEvents(Events("stored"));
    ASSERT_EQ(stored.size(), 1u) << Log("stored");
    EXPECT_EQ(std::to_string(stored[0].Find("setting")->AsInteger()), setting);
    EXPECT_EQ(Log("stored").find("Best value for Quality Setting"), std::string::npos);
}

TEST_F(GameMasterReportsTest, TheServersSettingOneDrawsSmallerWithThreeCubeLayersThanSettingTen) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshots";
    const struct {
        int Setting;
        int Width, Height, Layers, Level;
    } settings[] = {{10, 540, 960, 1, 2}, {1, 243, 432, 3, 0}};
    for (const auto& expected : settings) {
        SCOPED_TRACE(expected.Setting);
        const std::string name = "quality" + std::to_string(expected.Setting);
        Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                           41, GameSettings(true), "{}",
                                           "{\"qualitySetting\":" + std::to_string(expected.Setting) + "}")));
        fs::remove_all(Dir / "data");
        const fs::path png = Dir / (name + ".png");
        ASSERT_EQ(Run(name, "--autoplay --frames 150 --screenshot " + Quoted(png)), 0) << Log(name);
        const Image picture = Image::LoadPng(png.string());
        EXPECT_EQ(picture.Width(), expected.Width);
        EXPECT_EQ(picture.Height(), expected.Height);
        const std::vector<JsonValue> applied = QualityEvents(Events(name));
        ASSERT_EQ(applied.size(), 1u) << Log(name);
        EXPECT_EQ(applied[0].Find("layers")->AsInteger(), expected.Layers);
        EXPECT_EQ(applied[0].Find("level")->AsInteger(), expected.Level);
    }
}

}  // namespace
}  // namespace cubeisles::test
