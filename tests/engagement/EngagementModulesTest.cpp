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
#include "engagement/CommonUiController.h"
#include "engagement/EngagementServices.h"
#include "engagement/FacebookController.h"
#include "engagement/HalGMAppsFlyerController.h"
#include "engagement/HalGmIDFAController.h"
#include "engagement/IDFAAuthorizationOverlay.h"
#include "engagement/PushNotificationController.h"
#include "engagement/QorPushNotification.h"
#include "engagement/RateUsController.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/QorNavigation.h"
#include "platform/core/Time.h"
#include "platform/io/Json.h"
#include "platform/io/Ping.h"
#include "platform/io/PreferenceStore.h"
#include "platform/sdk/DesktopTrackingConsent.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IInstallAttributionSdk.h"
#include "platform/sdk/IRatingDialog.h"
#include "platform/sdk/ISocialAnalyticsSdk.h"
#include "platform/sdk/SdkEventFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/Texts.h"
#include "support/StatsFixture.h"

namespace cubeisles::test {
namespace {

/// A server session that has initialized (or not) as the test says.
class FakeSession final : public IGameMasterSession {
public:
    // Runs the action at once when the session is ready, otherwise keeps it until Initialize(), so
    // a test can check both what waits for the server and what follows its answer.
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
        // The flag is set first: an action that calls DoAfterInitialized again then runs at once
        // instead of growing Waiting while it is being walked through.
        Initialized = true;
        for (auto& action : Waiting) action();
        Waiting.clear();
    }
    bool Initialized = false;
    // Starts as an object, so tests can put the server's parameters into it by name.
    JsonValue Answer = JsonValue::MakeObject();
    std::vector<std::function<void()>> Waiting;
};

// Stands in for the sending of player attributes and only counts the requests; it sets no flag in
// the player record, so a test that needs one sets it itself.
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
        // The fakes are set before Launch(), so anything started there already finds them.
        EngagementServices::GameMaster = &Session;
        EngagementServices::AttributeUpdates = &Updates;
        Launch();
    }
    void TearDown() override {
        // The services are static and hold plain pointers into this fixture, so they are emptied
        // before it is destroyed; the base class, which was set up first, is taken down last.
        EngagementServices::GameMaster = nullptr;
        EngagementServices::AttributeUpdates = nullptr;
        EngagementSdks::SetSocialAnalytics(nullptr);
        EngagementSdks::SetRatingDialog(nullptr);
        EngagementSdks::SetTrackingConsent(nullptr);
        // An empty set of callbacks replaces those a test bound to its own locals.
        HalGmIDFAController::Initialize({});
        EngagementSdks::SetDesktopSettings(std::nullopt);
        InternetConnectionController::SetPingFactory(nullptr);
        StatsFixture::TearDown();
    }

    /// The SDK event file's lines of `sdk` named `event`.
    std::vector<JsonValue> SdkLines(const std::string& sdk, const std::string& event) const {
        // Reads the event file afresh on every call, so a count includes what was written since
        // the last one. Lines that are not JSON are passed over; those that are must have both
        // fields.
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
        // A file that does not exist gives an empty text, so SdkLines() then finds nothing; tests
        // that delete the event file rely on this.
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
    // Holds eight fields. Cleaning drops six of them, keeps af_status and media_source and adds
    // appsFlyerId, which makes the three counted at the end.
    const std::string organicFirst =
        R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true,"install_time":"x",)"
        R"("click_time":"y","iscache":true,"clickid":"abc","media_source":"none"})";
    // Data, StoredBefore and UpdatedBefore are what a row starts from; Stored, Deeplink and
    // RaisedHasStatus are what must have come of it.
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
    // The rows of a later launch show when data is kept: an earlier record wins, a missing one is
    // filled in, but not once the attribution has been sent. Only the non-organic row with
    // readable data makes a deep link session, and unreadable data neither stores nor raises
    // anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every row starts from its own record, as both values outlive the previous turn.
        QorPlayerData::SetConversionData(c.StoredBefore);
        QorPlayerData::SetIsAttributionUpdated(c.UpdatedBefore);
        HalGMAppsFlyerController controller;
        std::optional<bool> raised;
        Subscription s =
            HalGMAppsFlyerController::DeeplinkCheckCompleted.Subscribe([&](bool has) { raised = has; });
        controller.OnConversionDataSuccess(c.Data);
        // Comparing optionals tells three outcomes apart: raised with a status, raised without
        // one, not raised at all.
        EXPECT_EQ(raised, c.RaisedHasStatus);
        EXPECT_EQ(controller.IsDeeplinkSession(), c.Deeplink);
        const std::string stored = QorPlayerData::ConversionData();
        if (!c.Stored) {
            // Not stored means untouched: the earlier text byte for byte, or nothing where there
            // was none.
            EXPECT_EQ(stored, c.StoredBefore.value_or(""));
            continue;
        }
        JsonValue table;
        ASSERT_TRUE(Json::TryParse(stored, table)) << stored;
        // Walks the controller's own list, so a field added there is checked here as well.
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
    // With no session yet the update waits in the fake's queue, and Initialize() below runs it.
    controller.SetAttribution("Organic");
    EXPECT_EQ(Updates.Attribution, 0) << "no server session yet";
    Session.Initialize();
    EXPECT_EQ(Updates.Attribution, 1);
    // The counting fake leaves the record alone, so the test marks the update as sent; the next
    // call must then stop at that mark.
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
    // Only keeps both callbacks, so the test itself decides when and how the SDK answers.
    void Initialize(std::function<void(bool)> onInitialized, std::function<void(bool)> onHide) override {
        OnInitialized = std::move(onInitialized);
        OnHide = std::move(onHide);
    }
    void SetAdvertiserTrackingEnabled(bool) override {}
    void ActivateApp() override { ++Activations; }
    void LogAppEvent(const std::string& name, std::optional<float> value,
                     const JsonValue& parameters) override {
        // The three lists grow together, so one index stands for the same event in all of them;
        // whoever clears one must clear the others.
        Logged.push_back(name);
        Parameters.push_back(parameters);
        Values.push_back(value);
    }
    bool Initialized = false;
    int Activations = 0;
    std::function<void(bool)> OnInitialized, OnHide;
    std::vector<std::string> Logged;
    std::vector<JsonValue> Parameters;
    std::vector<std::optional<float>> Values;
};

class SocialFixture : public EngagementFixture {
protected:
    void SetUp() override {
        EngagementFixture::SetUp();
        // The base TearDown() removes this pointer while Sdk still exists.
        EngagementSdks::SetSocialAnalytics(&Sdk);
    }
    FakeSocialSdk Sdk;
};

TEST_F(SocialFixture, ReportsWaitBoundedForActivationAndGoOutInOrder) {
    FacebookController::Initialize();
    // Three more than fit, so E0, E1 and E2 are pushed out and E3 becomes the first to be sent.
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
    // After activation a report goes straight to the SDK and does not stay in the queue.
    FacebookController::Report("Later", std::nullopt, JsonValue());
    EXPECT_EQ(Sdk.Logged.back(), "Later");
    EXPECT_EQ(FacebookController::WaitingReports(), 0u);
}

TEST_F(SocialFixture, AFailedInitializationKeepsNothingWaiting) {
    FacebookController::Initialize();
    FacebookController::Report("Early", 1.0f, JsonValue());
    // A failure ends the waiting for good: Early is thrown away, and Late, made afterwards, is not
    // kept either.
    Sdk.OnInitialized(false);
    EXPECT_TRUE(LogContains(LogKind::Error, "Failed to Initialize the Facebook SDK"));
    FacebookController::Report("Late", 1.0f, JsonValue());
    EXPECT_EQ(FacebookController::WaitingReports(), 0u);
    EXPECT_TRUE(Sdk.Logged.empty());
    EXPECT_FALSE(FacebookController::IsActivated());
}

TEST_F(SocialFixture, TheSdksCoverStopsTimeOnlyUntilItAnswersOrForTheLongestCover) {
    FacebookController::Initialize();
    // A half instead of the usual 1 shows that the earlier scale is put back, not a fixed one.
    Time::SetTimeScale(0.5f);
    // OnHide is given false when the game gets covered and true when it is visible again.
    Sdk.OnHide(false);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Sdk.OnHide(true);
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the scale the game had";
    // No answer: the game goes on after the longest cover, counted in real time.
    Sdk.OnHide(false);
    // With the scale at 0 game time stands still, so only real time can end the cover. One second
    // short of the limit it holds; two more bring it one second past.
    Seconds(FacebookController::kMaxCoveredSeconds - 1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Seconds(2);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_TRUE(LogContains(LogKind::Warning, "covered the game too long"));
}

TEST_F(SocialFixture, AnalyticsEventsCarryTheirParametersToBothSdks) {
    // Initialized from the start, so the events go out without the test having to answer
    // OnInitialized.
    Sdk.Initialized = true;
    AnalyticsController& analytics = AnalyticsController::Instance();
    analytics.Initialize();
    analytics.OnStageCompleted("Island_07", 7, 2, 0);
    analytics.OnRewardedVideoFinished("GameOverContinue", "Aborted");
    // Without a source the video is only warned about, and neither call of OnAdFinished sends an
    // event, so five calls and the first session leave three events in each SDK.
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
    // The first number is padded to three digits, so 7 and 2 give 007-2; 123 already has three and
    // stays as it is.
    EXPECT_EQ(stage.Find("stage")->AsString(), "007-2");
    EXPECT_EQ(stage.Find("success")->AsString(), "0");
    EXPECT_EQ(stage.Find("island")->AsString(), "Island_07");
    EXPECT_EQ(sent[2].Find("values")->Find("Result")->AsString(), "Aborted");
    EXPECT_EQ(AnalyticsController::StageText(123, 4), "123-4");
}

// --- push ---

TEST_F(EngagementFixture, PushIdsAreStoredOnlyWhenCompleteAskedAgainUntilThenAndTheTokenIsNeverLogged) {
    // The runs build on each other through the stored record, so their order matters: the ids must
    // still be missing after the first two, get stored by the third and keep the fourth from
    // asking.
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
        // Waits half a second past the SDK's delay for the ids, so the answer has come if there
        // was a request.
        Seconds(settings.Push.IdsDelaySeconds + 0.5f);
        EXPECT_EQ(PushNotificationController::Instance().Wrapper() != nullptr, run.PushEnabled);
        // The event file goes on through all the runs, so the count is compared with the one
        // before and not with 0 or 1.
        const std::size_t nowAsked = SdkLines("push", "IdsAvailable").size();
        if (std::string(run.Name) == "stored: nothing asked") {
            EXPECT_EQ(nowAsked, asked);
        } else if (run.PushEnabled) {
            EXPECT_EQ(nowAsked, asked + 1);
        }
        asked = nowAsked;
        // Incomplete ids leave the record unregistered, which is why the next run asks again.
        if (run.Incomplete) {
            EXPECT_TRUE(LogContains(LogKind::Warning, "Push info is INCOMPLETE! Do Not send to server"));
            EXPECT_FALSE(QorPlayerData::PushRegistered()) << "not confirmed by the SDK";
            EXPECT_FALSE(PushNotificationController::IsPushAttributesAvailable());
        }
        // A new process over the same record.
        PlayerStats::OnAppQuit();
        // The stats are saved first, then the engine and the store connection are dropped, so that
        // Launch() has to read the record back from the file.
        Engine::Reset();
        PreferenceStore::CloseCurrent();
        Launch();
        Session.Initialize();
    }
    // Only the run with complete ids announces them; stored ids are not announced again.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(QorPlayerData::PushRegistered());
    const std::string token = QorPlayerData::PushToken();
    // An empty token would be found in every text, and the searches below would mean nothing.
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(QorPlayerData::OneSignalId().empty());
    for (const LogEntry& entry : Logged) EXPECT_EQ(entry.Text.find(token), std::string::npos) << entry.Text;
    EXPECT_EQ(ReadFile(SdkEventFile::Path()).find(token), std::string::npos);
    // Three of the four runs have push on; the last one starts the SDK too, though it asks for no
    // ids.
    EXPECT_EQ(SdkLines("push", "StartInit").size(), 3u) << "never started with push off";
}

// --- rate-us ---

class FixedPing final : public IPing {
public:
    // Finished from the first look, with the time the test wants, so no network is touched.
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
    // The texts are looked up during Initialize(), so a new language needs a second call.
    // Resetting right after it shows that the dialog keeps the texts it was given.
    ASSERT_TRUE(Texts::SetLanguage("de"));
    rateUs.Initialize("Cube Isles", "http://127.0.0.1:1/store/apps/details?id=x", false);
    Texts::Reset();
    EXPECT_EQ(dialog.Configuration.Title, "Gefällt dir Cube Isles?");
    EXPECT_EQ(dialog.Configuration.PostponeButton, "JETZT NICHT");
    EXPECT_EQ(RateUsController::GetStoreUrl("https://apps/app/id1", true),
              "https://apps/app/id1?action=write-review");

    // A negative time and 150 both count as unsuccessful; of these only 12 is good enough to show
    // the dialog. It comes last because no turn resets the stored RateUsShown flag.
    const struct {
        int PingTime;
        bool Shown;
    } cases[] = {{-1, false}, {150, false}, {12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.PingTime);
        InternetConnectionController::SetPingFactory(
            [&](const std::string&) { return std::make_unique<FixedPing>(c.PingTime); });
        // Shown runs on through all the turns, so the difference is what this one added.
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

// --- tracking consent ---

TEST_F(EngagementFixture, TheConsentStepEndsAtOnceOrWithTheAnswerAndTheAnswerReachesTheAttributionSdk) {
    // Set as numbers, yet the attribution SDK receives them as text: "7" and "2" are expected
    // below.
    Session.Answer.Set("abTestId", 7);
    Session.Answer.Set("abTestGroup", 2);
    Session.Initialize();
    // Who answers the prompt: no one because none is shown, the test by a button, or the simulated
    // player after a delay.
    enum class Ask { Nobody, PressAllow, PressDeny, Simulated };
    const struct Case {
        const char* Name;
        bool Needed;
        bool Enabled;
        bool CustomUi;
        bool OverlayInstalled;  // something shows the game's overlay and goes on to the system's request
        Ask Answer;
        const char* Simulated;
        IDFAAuthorizationStatus Status;  // after the step
        bool Prompted;
    } cases[] = {
        {"not needed", false, true, false, false, Ask::Nobody, "", IDFAAuthorizationStatus::NotNecessary,
         false},
        {"allowed by a press", true, true, false, false, Ask::PressAllow, "",
         IDFAAuthorizationStatus::Authorized, true},
        {"denied by a press", true, true, false, false, Ask::PressDeny, "", IDFAAuthorizationStatus::Denied,
         true},
        {"denied by the simulated player", true, true, false, false, Ask::Simulated, "deny",
         IDFAAuthorizationStatus::Denied, true},
        {"requests switched off", true, false, false, false, Ask::Nobody, "",
         IDFAAuthorizationStatus::NotDetermined, false},
        {"the game's overlay first", true, true, true, true, Ask::Simulated, "allow",
         IDFAAuthorizationStatus::Authorized, true},
        {"overlay asked for, none installed", true, true, true, false, Ask::Simulated, "allow",
         IDFAAuthorizationStatus::Authorized, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Zero in all three means nothing was asked or answered yet; otherwise a row could end at
        // once with the answer of the one before.
        for (const char* key : {HalGmIDFAController::kRequestedKey, HalGmIDFAController::kTotalTryCountKey,
                                DesktopTrackingConsent::kStatusKey})
            PreferenceStore::Current().SetInt(key, 0);
        // Removed so that the counts below cover this turn only.
        std::filesystem::remove(SdkEventFile::Path());
        DesktopTrackingConsentSettings settings;
        settings.Needed = c.Needed;
        settings.SimulatedAnswer = c.Simulated;
        // The simulated answer comes after 2 seconds: the check at 1.5 still waits, the one at 1.5
        // + 1 = 2.5 finds it.
        settings.SimulatedAnswerSeconds = 2;
        DesktopTrackingConsent prompt(settings);
        EngagementSdks::SetTrackingConsent(&prompt);
        HalGmIDFAController::Initialize({[&] { return c.Enabled; }, [&] { return c.CustomUi; },
                                         [] { return std::string("Cube Isles"); }});
        HalGMAppsFlyerController attribution;
        attribution.Start();
        std::vector<IDFAAuthorizationStatus> changes;
        Subscription changed = HalGmIDFAController::AuthorizationStatusChanged.Subscribe(
            [&](IDFAAuthorizationStatus s) { changes.push_back(s); });
        int overlays = 0;
        Subscription overlay;
        // Plays the game's overlay: it passes the request on at once with the same two flags. In
        // the last row nobody listens, and the prompt has to come up without it.
        if (c.OverlayInstalled)
            overlay = HalGmIDFAController::IDFACustomUiAuthorizationInitiated.Subscribe(
                [&](bool atStart, bool initial) {
                    ++overlays;
                    HalGmIDFAController::RequestAuthorization(atStart, initial);
                });
        std::vector<int> done;
        HalGmIDFAController::TryToInitiateAuthorization(true, true, [&] { done.push_back(1); });
        // A second try while the prompt is up ends with the same answer, after the first.
        HalGmIDFAController::TryToInitiateAuthorization(false, false, [&] { done.push_back(2); });
        EXPECT_EQ(prompt.IsPromptShown(), c.Prompted);
        EXPECT_EQ(overlays, c.OverlayInstalled ? 1 : 0);
        if (!c.Prompted) {
            // With nothing to ask, both callbacks have run before their calls returned, and no
            // change of status is announced.
            EXPECT_EQ(done, (std::vector<int>{1, 2}));
            EXPECT_EQ(HalGmIDFAController::AuthorizationStatus(), c.Status);
            EXPECT_TRUE(changes.empty());
            EXPECT_TRUE(SdkLines("trackingConsent", "Shown").empty());
            continue;
        }
        EXPECT_TRUE(done.empty()) << "the step waits for the answer";
        ASSERT_EQ(SdkLines("trackingConsent", "Shown").size(), 1u);
        EXPECT_EQ(SdkLines("trackingConsent", "Shown")[0].Find("title")->AsString(),
                  "Allow “Cube Isles” to track your activity across other companies’ apps and websites?");
        if (c.Answer == Ask::Simulated) {
            Seconds(1.5f);
            EXPECT_TRUE(done.empty());
            Seconds(1);
        } else {
            Button* button = c.Answer == Ask::PressAllow ? prompt.AllowButton() : prompt.DenyButton();
            ASSERT_NE(button, nullptr);
            button->Click();
        }
        EXPECT_FALSE(prompt.IsPromptShown());
        EXPECT_EQ(done, (std::vector<int>{1, 2}));
        EXPECT_EQ(HalGmIDFAController::AuthorizationStatus(), c.Status);
        // One change only, although two tries were waiting for it.
        EXPECT_EQ(changes, std::vector<IDFAAuthorizationStatus>{c.Status});
        const auto answered = SdkLines("trackingConsent", "Answered");
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].Find("status")->AsString(), ToString(c.Status));
        // The request and its answer reach the attribution SDK with the session's A/B group.
        std::vector<std::string> results;
        for (const JsonValue& line : SdkLines("installAttribution", "SendEvent")) {
            if (line.Find("name")->AsString() != "ATTNativeOverlay") continue;
            const JsonValue& values = *line.Find("values");
            EXPECT_EQ(values.Find("AbTestId")->AsString(), "7");
            EXPECT_EQ(values.Find("AbTestGroup")->AsString(), "2");
            // Both flags come from the first try, which passed true twice; the second passed false
            // and adds no request, so Count stays at 1.
            EXPECT_EQ(values.Find("AtStart")->AsString(), "True");
            EXPECT_EQ(values.Find("IsInitial")->AsString(), "True");
            EXPECT_EQ(values.Find("Count")->AsString(), "1");
            results.push_back(values.Find("Result")->AsString());
        }
        // Two reports for one prompt: the request when it goes up and then the answer, named like
        // the status.
        EXPECT_EQ(results, (std::vector<std::string>{"Initiated", ToString(c.Status)}));
        // Answered once per installation: the next try ends at once and shows nothing.
        HalGmIDFAController::TryToInitiateAuthorization(false, false, [&] { done.push_back(3); });
        EXPECT_EQ(done.back(), 3);
        EXPECT_FALSE(prompt.IsPromptShown());
        EngagementSdks::SetTrackingConsent(nullptr);
    }
}

TEST_F(EngagementFixture, TheConsentPromptSpeaksTheChosenLanguage) {
    DesktopTrackingConsentSettings settings;
    settings.Needed = true;
    DesktopTrackingConsent prompt(settings);
    EngagementSdks::SetTrackingConsent(&prompt);
    // The first two callbacks may be missing: the request still goes to the system's prompt
    // directly.
    HalGmIDFAController::Initialize({nullptr, nullptr, [] { return std::string("Cube Isles"); }});
    ASSERT_TRUE(Texts::SetLanguage("de"));
    HalGmIDFAController::TryToInitiateAuthorization(false, false, nullptr);
    // Reset before the checks: the prompt took its texts while it was opened, so it stays German.
    Texts::Reset();
    ASSERT_TRUE(prompt.IsPromptShown());
    const auto shown = SdkLines("trackingConsent", "Shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Find("title")->AsString(),
              "Darf „Cube Isles“ deine Aktivitäten in Apps und auf Websites anderer Firmen erfassen?");
    prompt.DenyButton()->Click();
    EXPECT_EQ(HalGmIDFAController::AuthorizationStatus(), IDFAAuthorizationStatus::Denied);
}

// --- the game's consent overlay ---

/// The ad manager's banner: shown or not, and what the overlay asked of it.
class FakeBanner final : public IBannerVisibility {
public:
    bool IsBannerVisible() const override { return Visible; }
    void SetBannerVisible(bool visible) override {
        // Counts requests, even those that change nothing, so a needless hide of a hidden banner
        // would show up.
        Visible = visible;
        (visible ? Shows : Hides)++;
    }
    Subscription WatchBannerShown(std::function<void()> shown) override {
        return Shown.Subscribe([shown = std::move(shown)] { shown(); });
    }
    /// The ad manager shows a banner that has just loaded.
    void Arrive() {
        // Sets the field directly, so a banner arriving by itself is not counted in Shows, and
        // raises the event only once it is visible.
        Visible = true;
        Shown.Raise();
    }
    bool Visible = false;
    int Hides = 0, Shows = 0;
    Event<> Shown;
};

class ConsentOverlayFixture : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        Sdk.Initialized = true;
        FacebookController::Initialize();
        Session.Answer.Set("abTestId", 7);
        Session.Answer.Set("abTestGroup", 2);
        Session.Initialize();
        EngagementServices::Banner = &Banner;
        QorNavigation::Create();
        ASSERT_NE(CommonUiController::Create(), nullptr);
    }
    void TearDown() override {
        EngagementServices::Banner = nullptr;
        // The remote texts are static callbacks that may capture a test's locals, so they are
        // replaced by empty ones.
        IDFAAuthorizationOverlay::SetRemoteTexts({});
        SocialFixture::TearDown();
    }
    static IDFAAuthorizationOverlay* Shown() {
        // Null when there is no overlay manager, no active view, or a view of another type, so
        // null is how the tests see that the card is closed.
        OverlayManager* overlays = Nav::Overlay();
        return overlays ? dynamic_cast<IDFAAuthorizationOverlay*>(overlays->ActiveView.Get()) : nullptr;
    }
    /// The consent reports to the attribution SDK in order, as "name:Result".
    std::vector<std::string> AttributionReports() const {
        std::vector<std::string> found;
        // ATT is the common start of the two consent events, the custom overlay's and the system
        // prompt's; other events are left out.
        for (const JsonValue& line : SdkLines("installAttribution", "SendEvent"))
            if (const std::string name = line.Find("name")->AsString(); name.starts_with("ATT"))
                found.push_back(name + ":" + line.Find("values")->Find("Result")->AsString());
        return found;
    }
    FakeBanner Banner;
};

TEST_F(ConsentOverlayFixture, TheOverlayComesFirstHidesTheBannerReportsAndLeadsToThePrompt) {
    enum class Press { Allow, Later, AllowAfterRequestsWentOff };
    const struct Case {
        const char* Name;
        Press Choice;
        bool BannerAtOpen;      // visible when the overlay opens; otherwise one arrives while it shows
        const char* Simulated;  // the system prompt's simulated answer
        std::vector<std::string> Reports;
        IDFAAuthorizationStatus Status;
    } cases[] = {
        {"allow, then the system is allowed",
         Press::Allow,
         true,
         "allow",
         {"ATTCustomOverlay:Allow", "ATTNativeOverlay:Initiated", "ATTNativeOverlay:Authorized"},
         IDFAAuthorizationStatus::Authorized},
        {"allow, then the system is denied",
         Press::Allow,
         false,
         "deny",
         {"ATTCustomOverlay:Allow", "ATTNativeOverlay:Initiated", "ATTNativeOverlay:Denied"},
         IDFAAuthorizationStatus::Denied},
        {"later",
         Press::Later,
         false,
         "allow",
         {"ATTCustomOverlay:Later"},
         IDFAAuthorizationStatus::NotDetermined},
        // Nothing would change the status: the card must not stay with its buttons off.
        {"allow when requests went off meanwhile",
         Press::AllowAfterRequestsWentOff,
         true,
         "allow",
         {"ATTCustomOverlay:Allow"},
         IDFAAuthorizationStatus::NotDetermined},
    };
    // Reports tells the ways apart: Allow leads on to the system's prompt and its answer, while
    // Later, and Allow with requests switched off, end after the card's own report and leave the
    // status undetermined.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Besides the consent keys the card's show count goes back to 0, as it is compared with
        // exact numbers further down.
        for (const char* key : {HalGmIDFAController::kRequestedKey, HalGmIDFAController::kTotalTryCountKey,
                                DesktopTrackingConsent::kStatusKey, IDFAAuthorizationOverlay::kShowCountKey})
            PreferenceStore::Current().SetInt(key, 0);
        std::filesystem::remove(SdkEventFile::Path());
        // Cleared together, as the three lists are read by the same index.
        Sdk.Logged.clear();
        Sdk.Parameters.clear();
        Sdk.Values.clear();
        Banner.Hides = Banner.Shows = 0;
        Banner.Visible = c.BannerAtOpen;
        DesktopTrackingConsentSettings settings;
        settings.Needed = true;
        settings.SimulatedAnswer = c.Simulated;
        settings.SimulatedAnswerSeconds = 2;
        DesktopTrackingConsent prompt(settings);
        EngagementSdks::SetTrackingConsent(&prompt);
        // Captured by reference, so the test can switch the requests off while the card is already
        // up.
        bool enabled = true;
        HalGmIDFAController::Initialize(
            {[&] { return enabled; }, [] { return true; }, [] { return std::string("Cube Isles"); }});
        HalGMAppsFlyerController attribution;
        attribution.Start();

        std::vector<int> done;
        HalGmIDFAController::TryToInitiateAuthorization(true, true, [&] { done.push_back(1); });
        // A try while the card shows ends with the same step, after the first; it opens nothing more.
        HalGmIDFAController::TryToInitiateAuthorization(false, false, [&] { done.push_back(2); });
        Seconds(0.5f);
        IDFAAuthorizationOverlay* overlay = Shown();
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(prompt.IsPromptShown()) << "the system is asked only from the card";
        EXPECT_FALSE(Banner.Visible);
        if (!c.BannerAtOpen) {
            EXPECT_EQ(Banner.Hides, 0) << "a hidden banner is left alone";
            Banner.Arrive();
            Frames(1);
            EXPECT_FALSE(Banner.Visible) << "one that arrives is hidden at once";
        }
        // Shown again by something else, it is hidden again within the tenth of a second.
        Banner.Visible = true;
        // The field was changed without raising Shown, so only the overlay's repeated check can
        // notice it; the wait is that check's interval and a little more.
        Seconds(IDFAAuthorizationOverlay::kBannerHideSeconds + 0.05f);
        EXPECT_FALSE(Banner.Visible);
        EXPECT_TRUE(overlay->IsGlowing());
        EXPECT_TRUE(done.empty());
        // One show for two tries: the second only joined the waiting step.
        EXPECT_EQ(PreferenceStore::Current().GetInt(IDFAAuthorizationOverlay::kShowCountKey, 0), 1);

        // Switched off between opening the card and pressing Allow, the case in which the request
        // ends without any change of status.
        if (c.Choice == Press::AllowAfterRequestsWentOff) enabled = false;
        Button* button = c.Choice == Press::Later ? overlay->_laterButton.Get() : overlay->_allowButton.Get();
        button->Click();
        button->Click();  // the buttons are off once one is pressed
        if (c.Choice == Press::Allow) {
            EXPECT_FALSE(overlay->IsGlowing());
            // Only the alpha is compared: once the glow stops it must rest at 0.30, not at
            // whatever strength it had in between.
            EXPECT_EQ(overlay->_glowImage.Get()->GetColor().a, Color::Hex(0x02CE55, 0.30f).a);
            ASSERT_TRUE(prompt.IsPromptShown()) << "the system's prompt comes over the card";
            EXPECT_EQ(Shown(), overlay);
            EXPECT_TRUE(done.empty());
            // 1 and then 1.5 seconds: the simulated answer after 2 falls in the second wait, so
            // the card still covers the game at the first check.
            Seconds(1);
            EXPECT_FALSE(Banner.Visible) << "still covered by the card";
            Seconds(1.5f);
        } else {
            Frames(1);
            // Neither of these presses asks the system, so no prompt may be up.
            EXPECT_FALSE(prompt.IsPromptShown());
        }
        Seconds(1);
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_FALSE(overlay->IsHidingBanner());
        EXPECT_TRUE(Banner.Visible) << "the banner it held back is back";
        // Given back exactly once, however often it had to be hidden meanwhile.
        EXPECT_EQ(Banner.Shows, 1);
        EXPECT_EQ(done, (std::vector<int>{1, 2}));
        EXPECT_EQ(HalGmIDFAController::AuthorizationStatus(), c.Status);
        EXPECT_EQ(AttributionReports(), c.Reports);

        // The social SDK got the overlay's report, with the session's A/B group and the show count.
        ASSERT_EQ(Sdk.Logged, std::vector<std::string>{"ATTCustomOverlay"});
        // The report carries no number of its own; a 0 would be a value, too.
        EXPECT_FALSE(Sdk.Values[0].has_value());
        const JsonValue& social = Sdk.Parameters[0];
        // The social SDK gets the numbers as integers, the attribution SDK gets the same ones as
        // text.
        EXPECT_EQ(social.Find("AbTestId")->AsInteger(), 7);
        EXPECT_EQ(social.Find("AbTestGroup")->AsInteger(), 2);
        EXPECT_EQ(social.Find("Result")->AsString(), c.Choice == Press::Later ? "Later" : "Allow");
        EXPECT_EQ(social.Find("AtStart")->AsString(), "True");
        EXPECT_EQ(social.Find("IsInitial")->AsString(), "True");
        EXPECT_EQ(social.Find("Count")->AsInteger(), 1);
        for (const JsonValue& line : SdkLines("installAttribution", "SendEvent"))
            if (line.Find("name")->AsString() == "ATTCustomOverlay") {
                EXPECT_EQ(line.Find("values")->Find("AbTestGroup")->AsString(), "2");
                EXPECT_EQ(line.Find("values")->Find("Count")->AsString(), "1");
            }

        // "Later" asks nothing of the system, so the next try shows the card again and counts it.
        HalGmIDFAController::TryToInitiateAuthorization(false, false, [&] { done.push_back(3); });
        Seconds(0.5f);
        // The other choices open no card: the system has answered, or requests are still switched
        // off.
        if (c.Choice == Press::Later) {
            ASSERT_NE(Shown(), nullptr);
            EXPECT_EQ(PreferenceStore::Current().GetInt(IDFAAuthorizationOverlay::kShowCountKey, 0), 2);
            // Closed again, so the next turn does not begin with a card already showing.
            Shown()->_laterButton.Get()->Click();
            Seconds(1);
        }
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_EQ(done.back(), 3);
        // The prompt is a local of this turn, so its address is taken back before it goes.
        EngagementSdks::SetTrackingConsent(nullptr);
    }
}

TEST_F(ConsentOverlayFixture, TheOverlaysTextsAreTheServersOrTheTermTables) {
    const struct Case {
        const char* Name;
        const char* Language;
        bool Localized;
        const char* Highlight;
        const char* Header;
        const char* Description;
        const char* NotTrack;
        const char* Allow;
        const char* Later;
    } cases[] = {
        {"the server's texts", "de", false, "Jetzt!", "Sonst kommt Werbung.", "88 % sagen ja.",
         "Ask App Not to Track", "Allow", "Later"},
        {"English terms", "en", true, "Allow now,", "so you will not be distracted by random ads later!",
         "88% of players want to see ads that suit them.", "Ask App Not to Track", "Allow", "Later"},
        {"German terms", "de", true, "Jetzt erlauben,", "damit dich später keine zufällige Werbung stört!",
         "88% der Spieler möchten Werbung sehen, die zu ihnen passt.", "Bitte kein Tracking", "Erlauben",
         "Später"},
    };
    // The first row sets German but has Localized off: header and description come from the
    // server's callbacks, while the buttons keep their English wording. With it on, the texts
    // follow the term table of the language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Texts::SetLanguage(c.Language));
        IDFAAuthorizationOverlay::SetRemoteTexts(
            {[] { return std::string("<b><color=#FF8800>Jetzt!</color></b> Sonst kommt Werbung."); },
             [] { return std::string("88 % sagen ja."); }, [] { return 88; }, [&] { return c.Localized; }});
        PreferenceStore::Current().SetInt(HalGmIDFAController::kTotalTryCountKey, 0);
        DesktopTrackingConsentSettings settings;
        settings.Needed = true;
        DesktopTrackingConsent prompt(settings);
        EngagementSdks::SetTrackingConsent(&prompt);
        HalGmIDFAController::Initialize({nullptr, [] { return true; }, nullptr});
        HalGmIDFAController::TryToInitiateAuthorization(false, false, nullptr);
        Frames(2);
        IDFAAuthorizationOverlay* overlay = Shown();
        ASSERT_NE(overlay, nullptr);
        // The header arrives as one marked-up text and is split: the coloured lead goes to the
        // highlight, the rest to the header.
        EXPECT_EQ(overlay->_headerHighlightText.Get()->Text(), c.Highlight);
        EXPECT_EQ(overlay->_headerText.Get()->Text(), c.Header);
        EXPECT_EQ(overlay->_descriptionText.Get()->Text(), c.Description);
        EXPECT_EQ(overlay->_notTrackText.Get()->Text(), c.NotTrack);
        EXPECT_EQ(overlay->_allowText.Get()->Text(), c.Allow);
        EXPECT_EQ(Ui::ButtonLabel(*overlay->_allowButton.Get())->Text(), c.Allow);
        EXPECT_EQ(Ui::ButtonLabel(*overlay->_laterButton.Get())->Text(), c.Later);
        // Later closes the card without asking the system, so each turn can show it again.
        overlay->_laterButton.Get()->Click();
        Seconds(1);
        EngagementSdks::SetTrackingConsent(nullptr);
    }
    // The language is a global setting; without this the tests that follow would run in German.
    Texts::Reset();
}

TEST(ConsentOverlayHeader, AColouredLeadIsSetApartAndOtherMarkupIsDropped) {
    const struct Case {
        const char* Markup;
        const char* Highlight;
        unsigned Colour;
        const char* Rest;
    } cases[] = {
        {IDFAAuthorizationOverlay::kDefaultHeader, "Allow now,", 0x02CE55,
         "so you will not be distracted by random ads later!"},
        {"<color=#1E7CF2>Hello</color>", "Hello", 0x1E7CF2, ""},
        {"<b>Plain</b> words, <color=#FF0000>red</color> later", "", 0, "Plain words, red later"},
        {"<color=nonsense>Lead</color> rest", "Lead", 0x3DD15F, "rest"},
        {"<color=#02CE55>never closed", "", 0, "never closed"},
        {"3 < 4 and <i>so</i> on", "", 0, "3 < 4 and so on"},
        {"", "", 0, ""},
    };
    // A lead is set apart only if its colour tag opens the text, alone or inside a bold tag, and
    // is closed; a colour tag in mid-sentence or never closed is just dropped. A colour that
    // cannot be read falls back to 0x3DD15F, and the < in "3 < 4" stays, being no tag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Markup);
        const IDFAAuthorizationOverlay::Header header = IDFAAuthorizationOverlay::SplitHeader(c.Markup);
        EXPECT_EQ(header.Highlight, c.Highlight);
        EXPECT_EQ(header.Rest, c.Rest);
        // Rows without a lead have no colour to compare; their 0 is only a filler.
        if (*c.Highlight) {
            EXPECT_EQ(header.HighlightColor, Color::Hex(c.Colour));
        }
    }
}

}  // namespace
}  // namespace cubeisles::test
