// The engagement modules on their own, over a fresh engine and a temporary player record: the install's
// conversion data kept cleaned and only when it should be, the social SDK's waiting reports and its cover
// of the game, the push ids stored only when complete (and the token never logged), and the rate-us
// prompt gated by the ping.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/QorPlayerData.h"
#include "engagement/AnalyticsController.h"
#include "engagement/EngagementServices.h"
#include "engagement/FacebookController.h"
#include "engagement/HalGMAppsFlyerController.h"
#include "engagement/PushNotificationController.h"
#include "engagement/QorPushNotification.h"
#include "engagement/RateUsController.h"
#include "platform/core/Time.h"
#include "platform/io/Json.h"
#include "platform/io/Ping.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IInstallAttributionSdk.h"
#include "platform/sdk/IRatingDialog.h"
#include "platform/sdk/ISocialAnalyticsSdk.h"
#include "platform/sdk/SdkEventFile.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/Texts.h"
#include "support/StatsFixture.h"

namespace cubeisles::test {
namespace {

/// A server session that has initialized (or not) as the test says.
class FakeSession final : public IGameMasterSession {
public:
    void DoAfterInitialized(std::function<void()> action) override {
        if (Initialized)
            action();
        else
            Waiting.push_back(std::move(action));
    }
    bool IsInitialized() const override { return Initialized; }
    std::int64_t PlayerId() const override { return 42; }
    const JsonValue& Parameters() const override { return Answer; }
    void Initialize() {
        Initialized = true;
        for (auto& action : Waiting) action();
        Waiting.clear();
    }
    bool Initialized = false;
    JsonValue Answer = JsonValue::MakeObject();
    std::vector<std::function<void()>> Waiting;
};

class CountingUpdates final : public IPlayerAttributeUpdates {
public:
    void UpdatePlayerAttribution() override { ++Attribution; }
    void UpdatePushAttributes() override { ++Push; }
    int Attribution = 0, Push = 0;
};

class EngagementFixture : public StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        EngagementServices::GameMaster = &Session;
        EngagementServices::AttributeUpdates = &Updates;
        Launch();
    }
    void TearDown() override {
        EngagementServices::GameMaster = nullptr;
        EngagementServices::AttributeUpdates = nullptr;
        EngagementSdks::SetSocialAnalytics(nullptr);
        EngagementSdks::SetRatingDialog(nullptr);
        EngagementSdks::SetDesktopSettings(std::nullopt);
        InternetConnectionController::SetPingFactory(nullptr);
        StatsFixture::TearDown();
    }

    /// The SDK event file's lines of `sdk` named `event`.
    std::vector<JsonValue> SdkLines(const std::string& sdk, const std::string& event) const {
        std::vector<JsonValue> found;
        std::istringstream lines(ReadFile(SdkEventFile::Path()));
        std::string line;
        while (std::getline(lines, line)) {
            JsonValue fields;
            if (!Json::TryParse(line, fields)) continue;
            if (fields.Find("sdk")->AsString() == sdk && fields.Find("event")->AsString() == event)
                found.push_back(fields);
        }
        return found;
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    FakeSession Session;
    CountingUpdates Updates;
};

// --- install attribution ---

TEST_F(EngagementFixture, ConversionDataIsStoredCleanedOnlyWhenItShouldBeAndNeverCrashes) {
    const std::string organicFirst =
        R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true,"install_time":"x",)"
        R"("click_time":"y","iscache":true,"clickid":"abc","media_source":"none"})";
    const struct Case {
        const char* Name;
        std::string Data;
        std::optional<std::string> StoredBefore;
        bool UpdatedBefore;
        bool Stored;  // the stored text changed to this data
        bool Deeplink;
        std::optional<bool> RaisedHasStatus;  // none: DeeplinkCheckCompleted not raised
    } cases[] = {
        {"organic first launch", organicFirst, std::nullopt, false, true, false, true},
        {"no status: not a deep link", R"({"is_first_launch":true,"media_source":"x"})", std::nullopt, false,
         true, false, false},
        {"campaign", R"({"af_status":"Non-organic","is_first_launch":true,"campaign":"c"})", std::nullopt,
         false, true, true, true},
        {"malformed", R"({"af_status":"Non-organic","is_fir)", std::nullopt, false, false, false,
         std::nullopt},
        {"not an object", R"(["af_status"])", std::nullopt, false, false, false, std::nullopt},
        {"later launch keeps the first", R"({"af_status":"Organic","is_first_launch":false})",
         std::string(R"({"af_status":"Organic","appsFlyerId":"first"})"), false, false, false, true},
        {"later launch after a lost first one", R"({"af_status":"Organic","is_first_launch":false})",
         std::nullopt, false, true, false, true},
        {"later launch, already sent", R"({"af_status":"Organic","is_first_launch":false})", std::nullopt,
         true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QorPlayerData::SetConversionData(c.StoredBefore);
        QorPlayerData::SetIsAttributionUpdated(c.UpdatedBefore);
        HalGMAppsFlyerController controller;
        std::optional<bool> raised;
        Subscription s =
            HalGMAppsFlyerController::DeeplinkCheckCompleted.Subscribe([&](bool has) { raised = has; });
        controller.OnConversionDataSuccess(c.Data);
        EXPECT_EQ(raised, c.RaisedHasStatus);
        EXPECT_EQ(controller.IsDeeplinkSession(), c.Deeplink);
        const std::string stored = QorPlayerData::ConversionData();
        if (!c.Stored) {
            EXPECT_EQ(stored, c.StoredBefore.value_or(""));
            continue;
        }
        JsonValue table;
        ASSERT_TRUE(Json::TryParse(stored, table)) << stored;
        for (const std::string& key : HalGMAppsFlyerController::ExcludedFieldList())
            EXPECT_EQ(table.Find(key), nullptr) << key;
        ASSERT_NE(table.Find("appsFlyerId"), nullptr);
        EXPECT_EQ(table.Find("appsFlyerId")->AsString(), EngagementSdks::InstallAttribution().InstallId());
        if (c.Data == organicFirst) {
            EXPECT_EQ(table.Find("media_source")->AsString(), "none");
            EXPECT_EQ(table.Size(), 3u) << stored;  // af_status, media_source, appsFlyerId
        }
    }
}

TEST_F(EngagementFixture, TheAttributionUpdateWaitsForTheServerAndRunsOnlyUntilSent) {
    HalGMAppsFlyerController controller;
    controller.SetAttribution("Organic");
    EXPECT_EQ(Updates.Attribution, 0) << "no server session yet";
    Session.Initialize();
    EXPECT_EQ(Updates.Attribution, 1);
    QorPlayerData::SetIsAttributionUpdated(true);
    controller.SetAttribution("Organic");
    EXPECT_EQ(Updates.Attribution, 1);
    bool logged = false;
    for (const LogEntry& entry : Logged)
        logged = logged || entry.Text.find("Attribution is ALREADY updated!") != std::string::npos;
    EXPECT_TRUE(logged);
}

// --- social analytics ---

class FakeSocialSdk final : public ISocialAnalyticsSdk {
public:
    bool IsInitialized() const override { return Initialized; }
    void Initialize(std::function<void(bool)> onInitialized, std::function<void(bool)> onHide) override {
        OnInitialized = std::move(onInitialized);
        OnHide = std::move(onHide);
    }
    void SetAdvertiserTrackingEnabled(bool) override {}
    void ActivateApp() override { ++Activations; }
    void LogAppEvent(const std::string& name, std::optional<float>, const JsonValue&) override {
        Logged.push_back(name);
    }
    bool Initialized = false;
    int Activations = 0;
    std::function<void(bool)> OnInitialized, OnHide;
    std::vector<std::string> Logged;
};

class SocialFixture : public EngagementFixture {
protected:
    void SetUp() override {
        EngagementFixture::SetUp();
        EngagementSdks::SetSocialAnalytics(&Sdk);
    }
    FakeSocialSdk Sdk;
};

TEST_F(SocialFixture, ReportsWaitBoundedForActivationAndGoOutInOrder) {
    FacebookController::Initialize();
    const std::size_t made = FacebookController::kMaxWaitingReports + 3;
    for (std::size_t i = 0; i < made; ++i)
        FacebookController::Report("E" + std::to_string(i), 1.0f, JsonValue());
    EXPECT_EQ(FacebookController::WaitingReports(), FacebookController::kMaxWaitingReports);
    EXPECT_TRUE(Sdk.Logged.empty());
    ASSERT_TRUE(Sdk.OnInitialized);
    Sdk.OnInitialized(true);
    EXPECT_TRUE(FacebookController::IsActivated());
    ASSERT_EQ(Sdk.Logged.size(), FacebookController::kMaxWaitingReports);
    EXPECT_EQ(Sdk.Logged.front(), "E3") << "the oldest gave way";
    EXPECT_EQ(Sdk.Logged.back(), "E" + std::to_string(made - 1));
    FacebookController::Report("Later", std::nullopt, JsonValue());
    EXPECT_EQ(Sdk.Logged.back(), "Later");
    EXPECT_EQ(FacebookController::WaitingReports(), 0u);
}

TEST_F(SocialFixture, AFailedInitializationKeepsNothingWaiting) {
    FacebookController::Initialize();
    FacebookController::Report("Early", 1.0f, JsonValue());
    Sdk.OnInitialized(false);
    EXPECT_TRUE(LogContains(LogKind::Error, "Failed to Initialize the Facebook SDK"));
    FacebookController::Report("Late", 1.0f, JsonValue());
    EXPECT_EQ(FacebookController::WaitingReports(), 0u);
    EXPECT_TRUE(Sdk.Logged.empty());
    EXPECT_FALSE(FacebookController::IsActivated());
}

TEST_F(SocialFixture, TheSdksCoverStopsTimeOnlyUntilItAnswersOrForTheLongestCover) {
    FacebookController::Initialize();
    Time::SetTimeScale(0.5f);
    Sdk.OnHide(false);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Sdk.OnHide(true);
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the scale the game had";
    // No answer: the game goes on after the longest cover, counted in real time.
    Sdk.OnHide(false);
    Seconds(FacebookController::kMaxCoveredSeconds - 1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Seconds(2);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_TRUE(LogContains(LogKind::Warning, "covered the game too long"));
}

TEST_F(SocialFixture, AnalyticsEventsCarryTheirParametersToBothSdks) {
    Sdk.Initialized = true;
    AnalyticsController& analytics = AnalyticsController::Instance();
    analytics.Initialize();
    analytics.OnStageCompleted("Island_07", 7, 2, 0);
    analytics.OnRewardedVideoFinished("GameOverContinue", "Aborted");
    analytics.OnRewardedVideoFinished("", "Watched");
    analytics.OnAdFinished("RewardedVideo", "Aborted");
    analytics.OnAdFinished("Banner", "Watched");
    // A fresh record is the install's first session.
    EXPECT_EQ(Sdk.Logged,
              (std::vector<std::string>{"FirstSession", "StageComplete", "RewardedVideoDetails"}));
    EXPECT_TRUE(LogContains(LogKind::Warning, "Video source is EMPTY!"));
    const auto sent = SdkLines("installAttribution", "SendEvent");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Find("values")->Find("Source")->AsString(), "Organic");
    const JsonValue& stage = *sent[1].Find("values");
    EXPECT_EQ(stage.Find("stage")->AsString(), "007-2");
    EXPECT_EQ(stage.Find("success")->AsString(), "0");
    EXPECT_EQ(stage.Find("island")->AsString(), "Island_07");
    EXPECT_EQ(sent[2].Find("values")->Find("Result")->AsString(), "Aborted");
    EXPECT_EQ(AnalyticsController::StageText(123, 4), "123-4");
}

// --- push ---

TEST_F(EngagementFixture, PushIdsAreStoredOnlyWhenCompleteAskedAgainUntilThenAndTheTokenIsNeverLogged) {
    const struct {
        const char* Name;
        bool PushEnabled;
        bool Incomplete;
    } runs[] = {{"push off", false, false},
                {"incomplete", true, true},
                {"complete", true, false},
                {"stored: nothing asked", true, false}};
    int raised = 0;
    Subscription s = PushNotificationController::PushAttributesAvailable.Subscribe(
        [&](const std::string&, const std::string&) { ++raised; });
    Session.Initialize();
    std::size_t asked = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Name);
        DesktopEngagementSettings settings;
        settings.Push.IncompleteIds = run.Incomplete;
        EngagementSdks::SetDesktopSettings(settings);
        PushNotificationController::Instance().Initialize([&] { return run.PushEnabled; }, "key");
        Seconds(settings.Push.IdsDelaySeconds + 0.5f);
        EXPECT_EQ(PushNotificationController::Instance().Wrapper() != nullptr, run.PushEnabled);
        const std::size_t nowAsked = SdkLines("push", "IdsAvailable").size();
        if (std::string(run.Name) == "stored: nothing asked") {
            EXPECT_EQ(nowAsked, asked);
        } else if (run.PushEnabled) {
            EXPECT_EQ(nowAsked, asked + 1);
        }
        asked = nowAsked;
        if (run.Incomplete) {
            EXPECT_TRUE(LogContains(LogKind::Warning, "Push info is INCOMPLETE! Do Not send to server"));
            EXPECT_FALSE(QorPlayerData::PushRegistered()) << "not confirmed by the SDK";
            EXPECT_FALSE(PushNotificationController::IsPushAttributesAvailable());
        }
        // A new process over the same record.
        PlayerStats::OnAppQuit();
        Engine::Reset();
        PreferenceStore::CloseCurrent();
        Launch();
        Session.Initialize();
    }
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(QorPlayerData::PushRegistered());
    const std::string token = QorPlayerData::PushToken();
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(QorPlayerData::OneSignalId().empty());
    for (const LogEntry& entry : Logged) EXPECT_EQ(entry.Text.find(token), std::string::npos) << entry.Text;
    EXPECT_EQ(ReadFile(SdkEventFile::Path()).find(token), std::string::npos);
    EXPECT_EQ(SdkLines("push", "StartInit").size(), 3u) << "never started with push off";
}

// --- rate-us ---

class FixedPing final : public IPing {
public:
    explicit FixedPing(int time) : _time(time) {}
    bool IsDone() override { return true; }
    int Time() const override { return _time; }

private:
    int _time;
};

class FakeRatingDialog final : public IRatingDialog {
public:
    void Configure(const RatingDialogConfiguration& c) override { Configuration = c; }
    void Show() override { ++Shown; }
    bool IsShown() const override { return Shown > 0; }
    RatingDialogConfiguration Configuration;
    int Shown = 0;
};

TEST_F(EngagementFixture, TheRatingDialogShowsOnlyWhenThePingAnswers) {
    FakeRatingDialog dialog;
    EngagementSdks::SetRatingDialog(&dialog);
    RateUsController& rateUs = RateUsController::Instance();
    rateUs.Initialize("Cube Isles", "http://127.0.0.1:1/store/apps/details?id=x", false);
    EXPECT_EQ(dialog.Configuration.Title, "Do you like Cube Isles?");
    EXPECT_EQ(dialog.Configuration.RateUrl, "http://127.0.0.1:1/store/apps/details?id=x");
    EXPECT_EQ(dialog.Configuration.RateButton, "RATE NOW");
    EXPECT_TRUE(dialog.Configuration.RejectButton.empty());
    ASSERT_TRUE(Texts::SetLanguage("de"));
    rateUs.Initialize("Cube Isles", "http://127.0.0.1:1/store/apps/details?id=x", false);
    Texts::Reset();
    EXPECT_EQ(dialog.Configuration.Title, "Gefällt dir Cube Isles?");
    EXPECT_EQ(dialog.Configuration.PostponeButton, "JETZT NICHT");
    EXPECT_EQ(RateUsController::GetStoreUrl("https://apps/app/id1", true),
              "https://apps/app/id1?action=write-review");

    const struct {
        int PingTime;
        bool Shown;
    } cases[] = {{-1, false}, {150, false}, {12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.PingTime);
        InternetConnectionController::SetPingFactory(
            [&](const std::string&) { return std::make_unique<FixedPing>(c.PingTime); });
        const int before = dialog.Shown;
        rateUs.Show();
        Frames(10);
        EXPECT_EQ(dialog.Shown - before, c.Shown ? 1 : 0);
        EXPECT_EQ(QorPlayerData::RateUsShown(), c.Shown);
        if (!c.Shown) {
            EXPECT_TRUE(LogContains(LogKind::Error, "Cannot show rateus, unsuccessful pinging."));
        }
    }
}

}  // namespace
}  // namespace cubeisles::test
