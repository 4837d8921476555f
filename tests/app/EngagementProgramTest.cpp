// Analytics, install attribution, push and rate-us through the real program: the `cubeisles` binary,
// headless with the built-in player, against a loopback game-master server, the desktop SDK stand-ins
// configured in the settings file. What the stand-ins received (their event file) is checked against the
// game's own event log of the same run, and what reached the server against the requests it recorded.
// Six runs of three to four levels each, about 50 s of CPU in all under the sanitizers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engagement/HalGMAppsFlyerController.h"
#include "platform/core/Engine.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"
#include "platform/io/PreferenceStore.h"
#include "platform/sdk/SdkEventFile.h"
#include "support/GameMasterServer.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInitialize = "/tracker/initialize";
constexpr const char* kAttribution = "/tracker/updatePlayerAppsFlyerAttributes";
constexpr const char* kPush = "/tracker/updatePlayerPushAttributes";

std::vector<JsonValue> Lines(const fs::path& file) {
    std::vector<JsonValue> found;
    std::istringstream lines(ReadText(file));
    std::string line;
    while (std::getline(lines, line)) {
        JsonValue fields;
        EXPECT_TRUE(Json::TryParse(line, fields)) << "not JSON: " << line;
        found.push_back(std::move(fields));
    }
    return found;
}

std::string Text(const JsonValue& fields, const char* key) {
    const JsonValue* value = fields.Find(key);
    return value && value->IsString() ? value->AsString() : std::string();
}

class EngagementProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::path(::testing::TempDir()) / ("cubeisles_engagement_" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Server.SetDefault(kAttribution,
                          GmReply::Json(R"({"ServerReturnCode":0,"refSource":"islands_demo_network",)"
                                        R"("refCampaign":"spring_islands"})"));
        Server.SetDefault(kPush, GmReply::Json(R"({"ServerReturnCode":0})"));
        SetServerTable(true);
    }
    void TearDown() override {
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
        Engine::Reset();
        if (!HasFailure()) fs::remove_all(Dir);
    }

    /// The server's answer: push on or off; interstitials at once, every other occasion the rate-us
    /// prompt (once one interstitial has been watched).
    void SetServerTable(bool pushEnabled) {
        std::string gameSettings = GameMasterServer::FullGameSettings();
        if (!pushEnabled)
            gameSettings.replace(gameSettings.find("\"pushEnabled\":true"), 18, "\"pushEnabled\":false");
        Server.SetDefault(kInitialize,
                          GmReply::Json(GameMasterServer::InitializeEnvelope(
                              7, gameSettings,
                              R"({"postponeInterstitialsOnFirstSession":0,"interstitialCooldown":0,)"
                              R"("rateUsTotalPlayCount":2})",
                              R"({"abTestId":3,"abTestGroup":1})")));
    }

    /// Plays into level `untilLevel` with the given stand-in behaviour; output to `name`.txt, the game's
    /// events to `name`.jsonl. The data folder `data` carries over between runs of a test.
    int Play(const std::string& name, const JsonValue& changes, int untilLevel,
             const std::string& data = "data") {
        JsonValue settings;
        EXPECT_TRUE(Json::TryParse(ReadText(CUBEISLES_SOURCE_DIR "/content/settings.json"), settings));
        settings.Set("gameMasterBaseUrl", Server.BaseUrl());
        settings.Set("networkReachability", "ReachableViaLocalAreaNetwork");
        JsonValue ads = JsonValue::MakeObject();
        ads.Set("rewardedVideoSeconds", 2);
        ads.Set("interstitialCloseAfterSeconds", 1);
        ads.Set("fillRate", 1);
        ads.Set("noFillRate", 0);
        settings.Set("desktopAdNetwork", ads);
        for (const JsonMember& member : changes.Members()) settings.Set(member.Key, member.Value);
        const fs::path file = Dir / (name + ".settings.json");
        std::ofstream(file) << Json::Write(settings);
        DataDir = Dir / data;
        return RunProgram(
            "--headless --autoplay=miss-rate:0.35 --seed 5 --debug-log --frames 7000 "
            "--frames-until-level " +
                std::to_string(untilLevel) + " --data-dir " + Quoted(DataDir) + " --settings " +
                Quoted(file) + " --events " + Quoted(Events(name)),
            Output(name));
    }
    fs::path Events(const std::string& name) const { return Dir / (name + ".jsonl"); }
    fs::path Output(const std::string& name) const { return Dir / (name + ".txt"); }

    /// What the stand-ins received, from the data folder of the last run.
    std::vector<JsonValue> SdkLines(const std::string& sdk, const std::string& event) const {
        std::vector<JsonValue> found;
        for (JsonValue& line : Lines(DataDir / SdkEventFile::kFileName))
            if (Text(line, "sdk") == sdk && Text(line, "event") == event) found.push_back(std::move(line));
        return found;
    }
    /// The social SDK's app events named `name`, with their parameters.
    std::vector<JsonValue> AppEvents(const std::string& name) const {
        std::vector<JsonValue> found;
        for (const JsonValue& line : SdkLines("socialAnalytics", "LogAppEvent"))
            if (Text(line, "name") == name) found.push_back(*line.Find("parameters"));
        return found;
    }
    std::vector<JsonValue> GameEvents(const std::string& name, const std::string& event) const {
        std::vector<JsonValue> found;
        for (JsonValue& line : Lines(Events(name)))
            if (Text(line, "event") == event) found.push_back(std::move(line));
        return found;
    }
    std::optional<std::string> Stored(const std::string& key) {
        PreferenceStore::CloseCurrent();
        DataDirectory::SetOverride(DataDir);
        std::optional<std::string> value = PreferenceStore::Current().TryGetString(key);
        PreferenceStore::CloseCurrent();
        return value;
    }
    bool StoredBool(const std::string& key) {
        PreferenceStore::CloseCurrent();
        DataDirectory::SetOverride(DataDir);
        const bool value = PreferenceStore::Current().GetBool(key);
        PreferenceStore::CloseCurrent();
        return value;
    }

    /// A device that asks for tracking consent, its prompt answered "allow" by the simulated player.
    static JsonValue AskingDevice() {
        JsonValue changes = JsonValue::MakeObject();
        JsonValue consent = JsonValue::MakeObject();
        consent.Set("needed", true);
        consent.Set("simulatedAnswer", "allow");
        consent.Set("simulatedAnswerSeconds", 1.0);
        changes.Set("desktopTrackingConsent", consent);
        return changes;
    }
    /// `levels` levels cleared in the run `name`, each with its victory popup.
    void ExpectEveryVictoryLedOn(const std::string& name, std::size_t levels,
                                 const std::string& output) const {
        const std::vector<JsonValue> levelUps = GameEvents(name, "LevelUp");
        ASSERT_EQ(levelUps.size(), levels) << output;
        std::size_t victories = 0;
        for (const JsonValue& popup : GameEvents(name, "PopupOpened"))
            victories += Text(popup, "popup") == "VictoryPopup";
        EXPECT_EQ(victories, levelUps.size());
    }

    GameMasterServer Server;
    fs::path Dir, DataDir;
};

TEST_F(EngagementProgramTest, AnalyticsAttributionAndRateUsOverTwoRunsOfOneInstall) {
    JsonValue changes = JsonValue::MakeObject();
    JsonValue attribution = JsonValue::MakeObject();
    attribution.Set("conversion", "campaign");
    attribution.Set("delaySeconds", 0.5);
    changes.Set("desktopAttribution", attribution);
    JsonValue rating = JsonValue::MakeObject();
    rating.Set("simulatedAnswer", "rate");
    changes.Set("desktopRatingDialog", rating);
    SetServerTable(false);
    ASSERT_EQ(Play("first", changes, 4), 0) << ReadText(Output("first"));
    const std::string output = ReadText(Output("first"));

    // Analytics: the stand-in's file against the game's own log of the same run.
    EXPECT_EQ(AppEvents("FirstSession").size(), 1u) << output;
    ASSERT_EQ(AppEvents("AbTestFirstSession").size(), 1u);
    EXPECT_EQ(Text(AppEvents("AbTestFirstSession")[0], "Id"), "3");
    const std::vector<JsonValue> stages = AppEvents("StageComplete");
    const std::vector<JsonValue> completed = GameEvents("first", "StageCompleted");
    ASSERT_EQ(stages.size(), completed.size()) << output;
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(Text(stages[0], "stage"), "001-1");
    const char* statusNames[] = {"Failed", "Succeeded", "Skipped"};
    bool sawFailed = false;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const int success = static_cast<int>(stages[i].Find("success")->AsInteger());
        EXPECT_EQ(statusNames[success], Text(completed[i], "status")) << i;
        EXPECT_EQ(Text(stages[i], "island"), Text(completed[i], "name"));
        char stage[16];
        std::snprintf(stage, sizeof stage, "%03d-%d",
                      static_cast<int>(completed[i].Find("level")->AsInteger()),
                      static_cast<int>(completed[i].Find("stage")->AsInteger()));
        EXPECT_EQ(Text(stages[i], "stage"), stage);
        sawFailed = sawFailed || success == 0;
    }
    EXPECT_TRUE(sawFailed) << "the player missed once at least";
    const std::vector<JsonValue> levels = AppEvents("LevelCompleted");
    const std::vector<JsonValue> levelUps = GameEvents("first", "LevelUp");
    ASSERT_EQ(levels.size(), levelUps.size());
    ASSERT_EQ(levels.size(), 3u);
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(levels[i].Find("level")->AsInteger(), levelUps[i].Find("cleared")->AsInteger());
    const std::vector<JsonValue> videos = AppEvents("RewardedVideoDetails");
    ASSERT_FALSE(videos.empty()) << output;
    EXPECT_FALSE(Text(videos[0], "Reason").empty());
    EXPECT_EQ(Text(videos[0], "Result"), "Watched");
    EXPECT_EQ(AppEvents("RewardedShow").size(), videos.size());
    EXPECT_EQ(AppEvents("RewardedVideoWatched").size(), videos.size());
    EXPECT_FALSE(AppEvents("InterstitialShow").empty());
    EXPECT_EQ(AppEvents("InterstitialShow").size(), AppEvents("InterstitialWatched").size());
    // The same events went to the attribution SDK as texts.
    std::size_t sentStages = 0;
    for (const JsonValue& line : SdkLines("installAttribution", "SendEvent"))
        if (Text(line, "name") == "StageComplete") ++sentStages;
    EXPECT_EQ(sentStages, stages.size());
    // The victory flow ran with the consent module in it.
    std::size_t victories = 0;
    for (const JsonValue& popup : GameEvents("first", "PopupOpened"))
        victories += Text(popup, "popup") == "VictoryPopup";
    EXPECT_EQ(victories, levelUps.size());

    // Attribution: stored cleaned, sent once.
    const std::optional<std::string> conversion = Stored("ConversionData");
    ASSERT_TRUE(conversion) << output;
    JsonValue table;
    ASSERT_TRUE(Json::TryParse(*conversion, table));
    EXPECT_EQ(Text(table, "af_status"), "Non-organic");
    EXPECT_EQ(Text(table, "media_source"), "islands_demo_network");
    EXPECT_FALSE(Text(table, "appsFlyerId").empty());
    for (const std::string& key : HalGMAppsFlyerController::ExcludedFieldList())
        EXPECT_EQ(table.Find(key), nullptr) << key;
    ASSERT_EQ(Server.Count(kAttribution), 1u);
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kAttribution) {
            EXPECT_EQ(request.Field("conversionData"), conversion);
            EXPECT_EQ(request.Field("playerId"), "7");
        }

    // Rate-us: the dialog came up once, in place of the second interstitial, and was answered.
    EXPECT_EQ(SdkLines("ratingDialog", "Shown").size(), 1u) << output;
    ASSERT_EQ(SdkLines("ratingDialog", "Answered").size(), 1u);
    EXPECT_EQ(Text(SdkLines("ratingDialog", "Answered")[0], "answer"), "rate");
    EXPECT_TRUE(StoredBool("RateUsShown"));
    ASSERT_EQ(SdkLines("ratingDialog", "Configure").size(), 1u);
    const std::string storePage = "http://127.0.0.1:8787/playstore/store/apps/details?id=com.server.store";
    EXPECT_EQ(Text(SdkLines("ratingDialog", "Configure")[0], "rateUrl"), storePage);
    // Rating opened the store page (recorded, in a headless run).
    const std::vector<JsonValue> opened = GameEvents("first", "urlOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(Text(opened[0], "url"), storePage);
    // Push was off: nothing started.
    EXPECT_TRUE(SdkLines("push", "StartInit").empty());
    EXPECT_EQ(Server.Count(kPush), 0u);

    // The next run of the same install.
    SetServerTable(false);
    ASSERT_EQ(Play("second", changes, 5), 0) << ReadText(Output("second"));
    EXPECT_EQ(AppEvents("FirstSession").size(), 1u) << "the first run's only";
    EXPECT_EQ(Stored("ConversionData"), conversion) << "stored on the first launch only";
    EXPECT_EQ(Server.Count(kAttribution), 1u);
    ASSERT_EQ(Server.Count(kInitialize), 2u);
    std::vector<std::string> sources;
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kInitialize) sources.push_back(request.Field("refSource").value_or("(none)"));
    EXPECT_EQ(sources, (std::vector<std::string>{"Organic", "islands_demo_network"}));
    EXPECT_EQ(SdkLines("ratingDialog", "Shown").size(), 1u) << "never again";
}

TEST_F(EngagementProgramTest, PushIdsReachTheServerOnceAndAFailingPingShowsNoRatingDialog) {
    // A device whose token does not come, on a network whose ping fails.
    JsonValue changes = JsonValue::MakeObject();
    JsonValue push = JsonValue::MakeObject();
    push.Set("incompleteIds", true);
    push.Set("idsDelaySeconds", 0.5);
    changes.Set("desktopPush", push);
    changes.Set("pingAddress", "no-such-address");
    ASSERT_EQ(Play("incomplete", changes, 4), 0) << ReadText(Output("incomplete"));
    const std::string output = ReadText(Output("incomplete"));
    EXPECT_NE(output.find("Push info is INCOMPLETE! Do Not send to server"), std::string::npos) << output;
    EXPECT_EQ(Server.Count(kPush), 0u);
    EXPECT_EQ(SdkLines("push", "IdsAvailable").size(), 1u);
    EXPECT_NE(output.find("Cannot show rateus, unsuccessful pinging."), std::string::npos) << output;
    EXPECT_TRUE(SdkLines("ratingDialog", "Shown").empty());
    EXPECT_FALSE(StoredBool("RateUsShown"));

    // Next run the token comes: asked again, sent once, never logged.
    push.Set("incompleteIds", false);
    changes.Set("desktopPush", push);
    ASSERT_EQ(Play("complete", changes, 5), 0) << ReadText(Output("complete"));
    EXPECT_EQ(SdkLines("push", "IdsAvailable").size(), 2u);
    ASSERT_EQ(Server.Count(kPush), 1u) << ReadText(Output("complete"));
    const std::optional<std::string> token = Stored("PushToken");
    ASSERT_TRUE(token && !token->empty());
    EXPECT_FALSE(Stored("OneSignalId").value_or("").empty());
    for (const RecordedRequest& request : Server.Requests())
        if (request.Path == kPush) {
            EXPECT_EQ(request.Field("pushToken"), token);
            EXPECT_EQ(request.Field("playerId"), "7");
        }
    EXPECT_TRUE(StoredBool("PushTokenSent"));
    for (const char* run : {"incomplete", "complete"})
        EXPECT_EQ(ReadText(Output(run)).find(*token), std::string::npos) << run;
    EXPECT_EQ(ReadText(DataDir / SdkEventFile::kFileName).find(*token), std::string::npos);
}

TEST_F(EngagementProgramTest, ADeviceThatAsksForTrackingConsentShowsThePromptAndPlaysOn) {
    const JsonValue changes = AskingDevice();
    ASSERT_EQ(Play("consent", changes, 3), 0) << ReadText(Output("consent"));
    const std::string output = ReadText(Output("consent"));

    // Asked at start-up, answered once; every later try (one per victory) finds the answer.
    const std::vector<JsonValue> requests = SdkLines("trackingConsent", "RequestAuthorization");
    ASSERT_EQ(requests.size(), 1u) << output;
    EXPECT_EQ(Text(requests[0], "status"), "NotDetermined");
    EXPECT_EQ(SdkLines("trackingConsent", "Shown").size(), 1u);
    const std::vector<JsonValue> answers = SdkLines("trackingConsent", "Answered");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Text(answers[0], "status"), "Authorized");

    // The answer reaches the attribution SDK with the session's A/B group, and the social SDK's
    // tracking flag.
    std::vector<std::string> results;
    for (const JsonValue& line : SdkLines("installAttribution", "SendEvent"))
        if (Text(line, "name") == "ATTNativeOverlay") {
            EXPECT_EQ(Text(*line.Find("values"), "AbTestId"), "3");
            EXPECT_EQ(Text(*line.Find("values"), "AbTestGroup"), "1");
            EXPECT_EQ(Text(*line.Find("values"), "AtStart"), "True");
            results.push_back(Text(*line.Find("values"), "Result"));
        }
    EXPECT_EQ(results, (std::vector<std::string>{"Initiated", "Authorized"})) << output;
    const std::vector<JsonValue> tracking = SdkLines("socialAnalytics", "SetAdvertiserTrackingEnabled");
    ASSERT_FALSE(tracking.empty());
    EXPECT_TRUE(tracking.back().Find("enabled")->AsBool());

    // The victory flow went on: every level cleared opened its victory popup and the next level began.
    ExpectEveryVictoryLedOn("consent", 2, output);
}

TEST_F(EngagementProgramTest, TheOverlayGroupSeesTheGamesExplanationFirstThenThePromptAndPlaysOn) {
    // The A/B group that has the switch on in the server's remote settings.
    Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                       7, GameMasterServer::FullGameSettings(),
                                       R"({"postponeInterstitialsOnFirstSession":0,"interstitialCooldown":0,)"
                                       R"("rateUsTotalPlayCount":2,"idfaAuthorizationWithCustomUi":true})",
                                       R"({"abTestId":3,"abTestGroup":2})")));
    const JsonValue changes = AskingDevice();
    ASSERT_EQ(Play("overlay", changes, 3), 0) << ReadText(Output("overlay"));
    const std::string output = ReadText(Output("overlay"));
    EXPECT_NE(output.find("Content Opened: IDFAAuthorizationOverlay"), std::string::npos) << output;
    EXPECT_EQ(output.find("No consent overlay is installed"), std::string::npos);

    // The built-in player looked at the card and pressed its "Allow", once.
    std::vector<std::string> choices;
    for (const JsonValue& choice : GameEvents("overlay", "AutoplayChoice"))
        if (Text(choice, "popup") == "IDFAAuthorizationOverlay") choices.push_back(Text(choice, "choice"));
    EXPECT_EQ(choices, std::vector<std::string>{"allow"});

    // The card's report, then the system's request and its answer, in that order.
    std::vector<std::string> order;
    for (const JsonValue& line : Lines(DataDir / SdkEventFile::kFileName)) {
        const std::string sdk = Text(line, "sdk"), event = Text(line, "event");
        if (sdk == "installAttribution" && event == "SendEvent" && Text(line, "name").starts_with("ATT"))
            order.push_back(Text(line, "name") + ":" + Text(*line.Find("values"), "Result"));
        else if (sdk == "trackingConsent")
            order.push_back("prompt:" + event);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ATTCustomOverlay:Allow", "ATTNativeOverlay:Initiated",
                                               "prompt:RequestAuthorization", "prompt:Shown",
                                               "prompt:Answered", "ATTNativeOverlay:Authorized"}))
        << output;
    const std::vector<JsonValue> social = AppEvents("ATTCustomOverlay");
    ASSERT_EQ(social.size(), 1u) << output;
    EXPECT_EQ(social[0].Find("AbTestId")->AsInteger(), 3);
    EXPECT_EQ(social[0].Find("AbTestGroup")->AsInteger(), 2);
    EXPECT_EQ(Text(social[0], "Result"), "Allow");
    EXPECT_EQ(Text(social[0], "AtStart"), "True");
    EXPECT_EQ(Text(social[0], "IsInitial"), "True");
    EXPECT_EQ(social[0].Find("Count")->AsInteger(), 1);

    // The victory flow went on: every level cleared opened its victory popup and the next level began.
    ExpectEveryVictoryLedOn("overlay", 2, output);
}

}  // namespace
}  // namespace cubeisles::test
