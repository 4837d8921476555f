// The desktop stand-in for the ad-mediation SDK behaves like a network: loads take their latency and
// fill, find nothing or fail at the configured rates, the same way for the same seed; full-screen ads
// are on screen with their countdown and close button, rewarded videos pay only when watched; the banner
// sits at the bottom of the screen while shown; every callback arrives in a later frame.

#include "platform/sdk/DesktopAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/io/Json.h"
#include "platform/io/Settings.h"
#include "platform/render/Screen.h"
#include "platform/sdk/DesktopBannerAd.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiText.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

// One frame of the 60-per-second loop. Timing checks allow this much lateness, since an answer can
// only be noticed on a frame boundary, plus 1e-6 for rounding.
constexpr double kFrame = 1.0 / 60;

// Tests edit Behaviour first and then call Up(), which builds the network from it. Changes after
// that go through the network's own Behaviour() or ApplySimulation(). Time advances only through
// Seconds, Frames and RunUntil, so the order of those calls is the timeline of a test.
class DesktopAdNetworkTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The banner test's numbers depend on this size: 320x50 is expected as 960x150 pixels,
        // three times as large, centred on column 540, half of 1080.
        Screen::ReportSize(1080, 1920, false);
        UiRenderer::Instance().SetBackend(std::make_unique<NullUiBackend>());
        Behaviour.Seed = 11;
        // Must stay below the 0.6 seconds that Up() and Outcomes() wait, or their first requests
        // would meet an SDK that is not up.
        Behaviour.InitializationSeconds = 0.5f;
        Behaviour.LoadLatencySeconds = 1;
        // With no jitter and a fill rate of 1, a load succeeds one second after its request, so
        // tests wait 1.1 seconds and expect the ad to be there.
        Behaviour.LoadJitterSeconds = 0;
        Behaviour.FillRate = 1;
        Behaviour.NoFillRate = 0;
        Behaviour.InterstitialCloseAfterSeconds = 5;
        Behaviour.RewardedVideoSeconds = 10;
    }
    void TearDown() override {
        // The network goes first, while the engine it runs on is still standing; the base class
        // takes that down on the next line.
        _network.reset();
        EngineTest::TearDown();
        UiRenderer::Instance().SetBackend(nullptr);
        Screen::ReportSize(540, 960, false);
    }

    /// A network with Behaviour, its SDK up, every callback recorded as a line.
    DesktopAdNetwork& Up() {
        // On a second call in one test the new network is built before the assignment destroys the
        // old one. References returned earlier are dangling from here on, and Calls keeps the
        // lines of the old network until the test clears it.
        _network = std::make_unique<DesktopAdNetwork>(Behaviour);
        // Subscribed before InitializeSdk so that the SdkInitialized callback is recorded too.
        Record(*_network, Calls);
        _network->InitializeSdk({"init-unit", {}, true, 70});
        // Outlasts the 0.5 seconds of initialization, so the caller can request ads at once.
        Seconds(0.6f);
        return *_network;
    }

    // Writes each callback as its event name, the unit id and then its other values, separated by
    // spaces; the prefix searches below rely on that order. It is static and takes both objects so
    // that a test can also record a network it built itself. The subscribers keep a reference to
    // `calls`, which therefore has to outlive the network.
    static void Record(DesktopAdNetwork& n, std::vector<std::string>& calls) {
        // Each subscriber copies this helper, because the local is gone once Record returns; the
        // copies still append to the same vector.
        auto add = [&calls](std::string s) { calls.push_back(std::move(s)); };
        n.SdkInitialized.SubscribeForever([add](const std::string& id) { add("SdkInitialized " + id); });
        // The height loses its fraction, so 50.0 is recorded as "50".
        n.BannerLoaded.SubscribeForever([add](const std::string& id, float h) {
            add("BannerLoaded " + id + " " + std::to_string(static_cast<int>(h)));
        });
        n.BannerFailed.SubscribeForever(
            [add](const std::string& id, const std::string& e) { add("BannerFailed " + id + " " + e); });
        n.InterstitialLoaded.SubscribeForever(
            [add](const std::string& id) { add("InterstitialLoaded " + id); });
        n.InterstitialFailed.SubscribeForever([add](const std::string& id, const std::string& e) {
            add("InterstitialFailed " + id + " " + e);
        });
        n.InterstitialShown.SubscribeForever(
            [add](const std::string& id) { add("InterstitialShown " + id); });
        n.InterstitialDismissed.SubscribeForever(
            [add](const std::string& id) { add("InterstitialDismissed " + id); });
        n.InterstitialExpired.SubscribeForever(
            [add](const std::string& id) { add("InterstitialExpired " + id); });
        n.RewardedVideoLoaded.SubscribeForever(
            [add](const std::string& id) { add("RewardedVideoLoaded " + id); });
        n.RewardedVideoFailed.SubscribeForever([add](const std::string& id, const std::string& e) {
            add("RewardedVideoFailed " + id + " " + e);
        });
        n.RewardedVideoFailedToPlay.SubscribeForever([add](const std::string& id, const std::string& e) {
            add("RewardedVideoFailedToPlay " + id + " " + e);
        });
        n.RewardedVideoShown.SubscribeForever(
            [add](const std::string& id) { add("RewardedVideoShown " + id); });
        n.RewardedVideoClicked.SubscribeForever(
            [add](const std::string& id) { add("RewardedVideoClicked " + id); });
        n.RewardedVideoReceivedReward.SubscribeForever(
            [add](const std::string& id, const std::string& label, float amount) {
                add("RewardedVideoReceivedReward " + id + " " + label + " " +
                    std::to_string(static_cast<int>(amount)));
            });
        n.RewardedVideoClosed.SubscribeForever(
            [add](const std::string& id) { add("RewardedVideoClosed " + id); });
        n.RewardedVideoExpired.SubscribeForever(
            [add](const std::string& id) { add("RewardedVideoExpired " + id); });
        // An impression without JSON is recorded as "(none)", which keeps it countable; otherwise
        // the text after the unit id is the JSON exactly as received.
        n.ImpressionTracked.SubscribeForever([add](const std::string& id, const ImpressionData& data) {
            add("ImpressionTracked " + id + " " + data.JsonRepresentation.value_or("(none)"));
        });
    }

    // Matches only at the start of a line, and the prefix need not end at a word:
    // "RewardedVideoFailed" also finds "RewardedVideoFailedToPlay r", and "InterstitialLoaded i"
    // would also find a unit named "i2". A full event name and unit id keep a check specific.
    bool Called(const std::string& prefix) const {
        for (const auto& c : Calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Same prefix rule as Called, but repeated callbacks count separately, which is how tests show
    // that something happened exactly once.
    int CountCalls(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : Calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Steps one frame at a time, so the caller's clock is at most a frame past the event. A
    // condition that already holds costs no frame.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const double end = Time::RealTime() + seconds;
        while (!done() && Time::RealTime() < end) Frames(1);
        // Asked again after the loop, so a condition met by the very last frame still counts as
        // success.
        return done();
    }

    DesktopAdNetworkSettings Behaviour;
    // In order of arrival, over the whole test. Declared before _network, so it is destroyed after
    // it and the subscribers' reference stays valid.
    std::vector<std::string> Calls;

private:
    std::unique_ptr<DesktopAdNetwork> _network;
};

/// The outcomes of `count` interstitial loads on a network of `settings`, one letter each.
std::string Outcomes(DesktopAdNetworkSettings settings, int count) {
    DesktopAdNetwork network(settings);
    // Initialized with default values; the 0.6 seconds that follow cover the 0.5 that the
    // fixture's settings carry over.
    network.InitializeSdk({});
    Engine::Loop().RunSeconds(0.6f);
    // Keyed by unit id, so the letters come out in request order even when jitter makes the
    // answers arrive in another order.
    std::map<std::string, char> outcome;
    network.InterstitialLoaded.SubscribeForever([&](const std::string& id) { outcome[id] = 'F'; });
    network.InterstitialFailed.SubscribeForever([&](const std::string& id, const std::string& error) {
        // 'F' is a fill, 'n' an answer with the no-fill error and 'x' a failure with any other
        // error.
        outcome[id] = error == DesktopAdNetwork::kNoFillError ? 'n' : 'x';
    });
    // Starting at 1000 keeps the ids equally long, so the map's text order is the numeric one:
    // unit-1000 to unit-1399 for 400 loads.
    for (int i = 0; i < count; ++i) network.RequestInterstitialAd("unit-" + std::to_string(1000 + i), "");
    // Waits for the slowest possible answer: with a latency of 1 and a jitter of 0.5 that is 1.6
    // seconds, the last 0.1 being slack. A request still unanswered by then leaves the result
    // shorter than `count`.
    Engine::Loop().RunSeconds(settings.LoadLatencySeconds + settings.LoadJitterSeconds + 0.1f);
    std::string letters;
    for (const auto& [id, o] : outcome) letters += o;
    return letters;
}

TEST_F(DesktopAdNetworkTest, OutcomesFollowTheRatesAndRepeatForTheSameSeed) {
    DesktopAdNetworkSettings s = Behaviour;
    // Fills take 0.6 and no-fills 0.3, which leaves 0.1 for loads that fail with another error.
    s.FillRate = 0.6f;
    s.NoFillRate = 0.3f;
    s.LoadJitterSeconds = 0.5f;
    s.Seed = 42;
    const std::string first = Outcomes(s, 400);
    ASSERT_EQ(first.size(), 400u) << "every request is answered";
    EXPECT_EQ(Outcomes(s, 400), first);
    s.Seed = 43;
    EXPECT_NE(Outcomes(s, 400), first);
    const auto share = [&](char c) {
        return static_cast<double>(std::count(first.begin(), first.end(), c)) / 400;
    };
    // The margins are about three standard deviations or more for 400 independent draws: for a
    // rate of 0.6 one deviation is about 0.024. The seed is fixed, so a passing run does not turn
    // into a failing one by chance.
    EXPECT_NEAR(share('F'), 0.6, 0.07);
    EXPECT_NEAR(share('n'), 0.3, 0.07);
    EXPECT_NEAR(share('x'), 0.1, 0.05);
}

TEST_F(DesktopAdNetworkTest, AnswersAfterItsLatencyAndNeverInsideTheCall) {
    Behaviour.LoadLatencySeconds = 0.25f;
    DesktopAdNetwork& n = Up();
    const double asked = Time::RealTime();
    n.RequestInterstitialAd("i", "kw");
    EXPECT_TRUE(n.IsLoading("i"));
    // Checked before any frame has run: an answer given inside the request itself would already be
    // in Calls.
    EXPECT_FALSE(Called("InterstitialLoaded"));
    ASSERT_TRUE(RunUntil([&] { return Called("InterstitialLoaded i"); }, 1));
    EXPECT_NEAR(Time::RealTime() - asked, 0.25, kFrame + 1e-6);
    EXPECT_TRUE(n.IsLoaded("i"));
    ASSERT_EQ(n.Requests().size(), 1u);
    EXPECT_EQ(n.Requests()[0].Keywords, "kw");

    // Changed on the running network, so it applies to the request below and not to the
    // interstitial already loaded.
    n.Behaviour().LoadLatencySeconds = 0;
    n.RequestRewardedVideo("r", {});
    EXPECT_FALSE(Called("RewardedVideoLoaded"));
    Frames(1);
    EXPECT_TRUE(Called("RewardedVideoLoaded r")) << "a zero latency answers in the next frame";
}

TEST_F(DesktopAdNetworkTest, LoadsBeforeTheSdkIsUpFail) {
    // Built by hand because Up() returns only once the SDK is up.
    auto network = std::make_unique<DesktopAdNetwork>(Behaviour);
    Record(*network, Calls);
    network->InitializeSdk({"init-unit", {}, true, 70});
    // Requested with no frame in between, while the 0.5 seconds of initialization have not begun
    // to pass.
    network->RequestBanner("b", BannerPosition::BottomCenter, {}, "");
    // Long enough for both the initialization at 0.5 seconds and a load latency of 1 second.
    Seconds(1.2f);
    EXPECT_TRUE(Called("SdkInitialized init-unit"));
    EXPECT_TRUE(Called("BannerFailed b The SDK is not initialized."));
}

TEST_F(DesktopAdNetworkTest, InterstitialCountsDownBeforeItCanBeClosed) {
    DesktopAdNetwork& n = Up();
    n.RequestInterstitialAd("i", "");
    Seconds(1.1f);
    n.ShowInterstitialAd("i");
    // The ad is on screen as soon as the call returns, whereas its shown and impression callbacks
    // need the frame below.
    ASSERT_NE(n.ShownAd(), nullptr);
    EXPECT_FALSE(n.IsLoaded("i")) << "a shown ad is used up";
    Frames(1);
    EXPECT_TRUE(Called("InterstitialShown i"));
    ASSERT_TRUE(Called("ImpressionTracked i"));
    Button* close = n.ShownAd()->CloseButton();
    EXPECT_FALSE(close->GetGameObject()->ActiveSelf());
    auto* countdown = n.ShownAd()->Root()->GetGameObject()->FindChild("Countdown");
    ASSERT_NE(countdown, nullptr);
    // The label rounds the remaining time up: one frame in, about 4.98 seconds are left and it
    // reads 5. After another 2.5 seconds about 2.48 are left and it reads 3.
    EXPECT_EQ(countdown->FindChild("Seconds")->GetComponent<UiText>()->Text(), "5");
    Seconds(2.5f);
    EXPECT_EQ(countdown->FindChild("Seconds")->GetComponent<UiText>()->Text(), "3");
    // Asked for halfway through the countdown, so it has to be ignored; the two frames give a
    // wrongly accepted close time to take effect.
    n.CloseShownAd();
    Frames(2);
    EXPECT_NE(n.ShownAd(), nullptr) << "no way out before the countdown ends";
    // Brings the time on screen to about 5.05 seconds, just past the 5 that the countdown lasts.
    Seconds(2.5f);
    EXPECT_TRUE(close->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(countdown->ActiveSelf());
    close->Click();
    Frames(2);
    EXPECT_EQ(n.ShownAd(), nullptr);
    EXPECT_EQ(CountCalls("InterstitialDismissed i"), 1);

    // The trailing space ends the unit id, so what follows this prefix in the line is the
    // impression's JSON alone.
    const std::string tracked = "ImpressionTracked i ";
    auto line = std::find_if(Calls.begin(), Calls.end(),
                             [&](const std::string& c) { return c.rfind(tracked, 0) == 0; });
    ASSERT_NE(line, Calls.end());
    const auto impression = n.ParseImpression(line->substr(tracked.size()));
    ASSERT_TRUE(impression.has_value());
    EXPECT_EQ(impression->AdUnitFormat, "Fullscreen");
    EXPECT_EQ(impression->Currency, "USD");
    EXPECT_DOUBLE_EQ(impression->PublisherRevenue.value_or(0), Behaviour.InterstitialRevenue);
}

TEST_F(DesktopAdNetworkTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    DesktopAdNetwork& n = Up();
    n.RequestRewardedVideo("r", {});
    Seconds(1.1f);
    n.ShowRewardedVideo("r", "");
    // Well short of the 10 seconds the video has to be watched.
    Seconds(3);
    // The creative's install button is a click on the ad.
    n.ShownAd()->InstallButton()->Click();
    Frames(2);
    EXPECT_EQ(CountCalls("RewardedVideoClicked r"), 1);
    // Left early: closed, no reward.
    n.CloseShownAd();
    Frames(2);
    EXPECT_EQ(n.ShownAd(), nullptr);
    EXPECT_EQ(CountCalls("RewardedVideoClosed r"), 1);
    // Without a unit id, so a reward for any unit would be caught.
    EXPECT_EQ(CountCalls("RewardedVideoReceivedReward"), 0);

    // The first ad was used up by showing it, so the same unit has to be loaded again.
    n.RequestRewardedVideo("r", {});
    Seconds(1.1f);
    n.ShowRewardedVideo("r", "");
    auto* notice = n.ShownAd()->Root()->GetGameObject()->FindChild("RewardNotice");
    ASSERT_NE(notice, nullptr);
    Frames(1);
    // Rounded up like the interstitial's countdown: after one frame about 9.98 seconds remain.
    EXPECT_EQ(notice->FindChild("Text")->GetComponent<UiText>()->Text(), "REWARD IN 10 S");
    // One second more than the video's length. RunUntil stops on the frame of the reward, which
    // lets the next check place it at 10 seconds on screen.
    ASSERT_TRUE(RunUntil([&] { return Called("RewardedVideoReceivedReward"); }, 11));
    EXPECT_NEAR(n.ShownSeconds(), 10, kFrame + 1e-6);
    EXPECT_TRUE(Called("RewardedVideoReceivedReward r Reward 1"));
    EXPECT_EQ(notice->FindChild("Text")->GetComponent<UiText>()->Text(), "REWARD GRANTED");
    Seconds(3);
    // The one close counted here belongs to the video left early in the first half.
    EXPECT_EQ(CountCalls("RewardedVideoClosed"), 1) << "a watched video waits for its close";
    n.ShownAd()->CloseButton()->Click();
    Frames(2);
    // One close for the abandoned video and one for the watched one, against a single reward.
    EXPECT_EQ(CountCalls("RewardedVideoClosed r"), 2);
    EXPECT_EQ(CountCalls("RewardedVideoReceivedReward"), 1);
}

TEST_F(DesktopAdNetworkTest, ShowingWhatIsNotLoadedFails) {
    DesktopAdNetwork& n = Up();
    // The two formats report this differently: a rewarded video through its failed-to-play
    // callback, an interstitial through an error in the log.
    n.ShowRewardedVideo("r", "");
    n.ShowInterstitialAd("i");
    Frames(1);
    EXPECT_TRUE(Called("RewardedVideoFailedToPlay r The rewarded video is not ready."));
    EXPECT_TRUE(LogContains(LogKind::Error, "[DesktopAdNetwork]: interstitial i is not loaded"));
    EXPECT_EQ(n.ShownAd(), nullptr);
}

TEST_F(DesktopAdNetworkTest, LoadedFullScreenAdsExpire) {
    Behaviour.ExpireAfterSeconds = 30;
    DesktopAdNetwork& n = Up();
    n.RequestInterstitialAd("i", "");
    n.RequestRewardedVideo("r", {});
    // The lifetime counts from the load, not from the request: loaded at 1 second, the ads expire
    // at 31. At 30.5 they are still good, and one second later, at 31.5, they are gone.
    Seconds(30.5f);
    EXPECT_FALSE(Called("InterstitialExpired"));
    Seconds(1);
    EXPECT_TRUE(Called("InterstitialExpired i"));
    EXPECT_TRUE(Called("RewardedVideoExpired r"));
    EXPECT_FALSE(n.IsLoaded("i"));
}

TEST_F(DesktopAdNetworkTest, BannerSitsAtTheBottomCentreWhileShownAndRefreshes) {
    Behaviour.BannerRefreshSeconds = 30;
    DesktopAdNetwork& n = Up();
    n.RequestBanner("b", BannerPosition::BottomCenter, {320, 50}, "");
    // The banner object exists from the request on; only its visibility waits for the load.
    ASSERT_NE(n.Banner("b"), nullptr);
    EXPECT_FALSE(n.Banner("b")->IsVisible()) << "nothing to show before it loads";
    Seconds(1.1f);
    EXPECT_TRUE(Called("BannerLoaded b 50"));
    EXPECT_TRUE(n.IsBannerShown("b")) << "a loaded banner is on screen until hidden";
    EXPECT_TRUE(n.Banner("b")->IsVisible());
    EXPECT_EQ(CountCalls("ImpressionTracked b"), 1);
    const UiRect rect = n.Banner("b")->Frame()->ScreenRect();
    // Screen coordinates grow upwards here, so a YMin of 0 is the bottom edge.
    EXPECT_NEAR(rect.YMin, 0, 1);
    EXPECT_NEAR(rect.YMax - rect.YMin, 150, 1);
    EXPECT_NEAR(rect.XMax - rect.XMin, 960, 1);
    EXPECT_NEAR((rect.XMin + rect.XMax) / 2, 540, 1);

    auto title = [&] {
        return n.Banner("b")->Frame()->GetGameObject()->FindChild("Title")->GetComponent<UiText>()->Text();
    };
    const std::string first = title();
    // The banner loaded at 1 second and refreshes 30 seconds later, at 31; this wait ends at 31.1.
    // One refresh means a new title and a second impression.
    Seconds(30);
    EXPECT_NE(title(), first);
    EXPECT_EQ(CountCalls("ImpressionTracked b"), 2);

    n.ShowBanner("b", false);
    EXPECT_FALSE(n.Banner("b")->IsVisible());
    // Two full refresh periods, so a banner that kept refreshing while hidden would raise the
    // count.
    Seconds(60);
    EXPECT_EQ(CountCalls("ImpressionTracked b"), 2) << "a hidden banner neither refreshes nor earns";
    // Switched off before showing the banner again, so the next 60 seconds check that a visible
    // banner without autorefresh stays at its two impressions.
    n.SetAutorefresh("b", false);
    n.ShowBanner("b", true);
    Seconds(60);
    EXPECT_TRUE(n.Banner("b")->IsVisible());
    EXPECT_EQ(CountCalls("ImpressionTracked b"), 2);
}

TEST_F(DesktopAdNetworkTest, AFullScreenAdTakesEveryPressOnTheScreen) {
    Canvas* game = Ui::CreateCanvas("Game", 10);
    Button* gameButton = Ui::CreatePillButton("Play", game->Node(), "PLAY", Color{0, 1, 0, 1},
                                              Color{0, 0.5f, 0, 1}, {600, 200});
    int plays = 0;
    gameButton->OnClick.SubscribeForever([&] { ++plays; });
    DesktopAdNetwork& n = Up();
    n.RequestInterstitialAd("i", "");
    Seconds(1.1f);
    n.ShowInterstitialAd("i");
    Frames(1);
    // The button's own centre: without the ad above it, this press would reach the button.
    const Vector2 centre = gameButton->GetGameObject()->GetComponent<RectNode>()->ScreenPoint();
    UiInput::PointerDown(centre);
    UiInput::PointerUp(centre);
    EXPECT_EQ(plays, 0);
    // A point near the left edge at half height, to show that the ad covers the screen beyond its
    // own controls and the button.
    RectNode* hit = UiInput::Raycast({30, 960});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->RootCanvas(), n.ShownAd()->Root());
    // The handler refers to the local `plays`, which ends with this function, while the button
    // stays until the engine is torn down.
    gameButton->OnClick.Clear();
}

TEST_F(DesktopAdNetworkTest, ASimulatedViewerWatchesOrLeavesByItself) {
    Behaviour.SimulatedViewer = true;
    DesktopAdNetwork& n = Up();
    n.RequestInterstitialAd("i", "");
    n.RequestRewardedVideo("r", {});
    Seconds(1.1f);
    n.ShowInterstitialAd("i");
    ASSERT_TRUE(RunUntil([&] { return Called("InterstitialDismissed i"); }, 6));
    // Takes off the 0.6 seconds spent in Up() and the 1.1 of loading, which leaves the time on
    // screen, about 5 seconds. This relies on the clock starting at zero for the test.
    EXPECT_NEAR(Time::RealTime() - 1.1 - 0.6, 5, 0.1);

    n.ShowRewardedVideo("r", "");
    ASSERT_TRUE(RunUntil([&] { return Called("RewardedVideoClosed r"); }, 12));
    EXPECT_TRUE(Called("RewardedVideoReceivedReward r"));

    // Told to leave early (the ad manager maps its development switches onto this).
    n.ApplySimulation({false, -1});
    // Calls is not cleared in between, so the counts below include the first video: two closes,
    // but still only its one reward.
    n.RequestRewardedVideo("r", {});
    Seconds(1.1f);
    n.ShowRewardedVideo("r", "");
    // Three seconds is far less than the 10-second video, so a viewer who stayed to the end would
    // fail this.
    ASSERT_TRUE(RunUntil([&] { return CountCalls("RewardedVideoClosed r") == 2; }, 3));
    EXPECT_EQ(CountCalls("RewardedVideoReceivedReward"), 1);
}

TEST_F(DesktopAdNetworkTest, ASlowFirstRewardedLoadArrivesLate) {
    DesktopAdNetwork& n = Up();
    // The second value is the delay of the first rewarded load, in seconds; it replaces the usual
    // latency of 1.
    n.ApplySimulation({true, 8});
    const double asked = Time::RealTime();
    n.RequestRewardedVideo("r", {});
    ASSERT_TRUE(RunUntil([&] { return Called("RewardedVideoLoaded r"); }, 9));
    EXPECT_NEAR(Time::RealTime() - asked, 8, kFrame + 1e-6);
    // Another unit on the same network: the slow load is used up once per network, not once per
    // unit. The wait is the normal second plus three frames.
    n.RequestRewardedVideo("s", {});
    Seconds(1.05f);
    EXPECT_TRUE(Called("RewardedVideoLoaded s")) << "only the first load is slow";
}

TEST_F(DesktopAdNetworkTest, BehaviourComesFromTheSettingsFile) {
    JsonValue values;
    ASSERT_TRUE(Json::TryParse(R"({"desktopAdNetwork": {"seed": 99, "fillRate": 0.5, "noFillRate": 0.25,
        "loadLatencySeconds": 2, "rewardedVideoSeconds": 30, "simulatedViewer": true, "currency": "EUR",
        "interstitialCloseAfterSeconds": "soon"}})",
                               values));
    const auto s = DesktopAdNetworkSettings::FromSettings(Settings(values));
    EXPECT_EQ(s.Seed, 99u);
    EXPECT_FLOAT_EQ(s.FillRate, 0.5f);
    EXPECT_FLOAT_EQ(s.NoFillRate, 0.25f);
    EXPECT_FLOAT_EQ(s.LoadLatencySeconds, 2);
    EXPECT_FLOAT_EQ(s.RewardedVideoSeconds, 30);
    EXPECT_TRUE(s.SimulatedViewer);
    EXPECT_EQ(s.Currency, "EUR");
    // The text "soon" is not a number, so this one field keeps its default and the error is
    // logged, while the other values in the same object are still read.
    EXPECT_FLOAT_EQ(s.InterstitialCloseAfterSeconds,
                    DesktopAdNetworkSettings{}.InterstitialCloseAfterSeconds);
    EXPECT_TRUE(LogContains(LogKind::Error, "setting interstitialCloseAfterSeconds is not a number"));
    EXPECT_FLOAT_EQ(DesktopAdNetworkSettings::FromSettings(Settings()).FillRate,
                    DesktopAdNetworkSettings{}.FillRate);
}

}  // namespace

// The impression text is written straight into a kept buffer; it must read exactly as the JSON writer
// spells the same object, one impression after another, and read back into the same fields.
TEST_F(DesktopAdNetworkTest, ImpressionTextIsTheJsonOfItsFieldsEveryTime) {
    struct Case {
        const char* Name;
        std::vector<std::string> Units;  // shown in turn on one network
        std::string Currency;
        double Revenue;
    };
    // Each case shows two units on one network, so text left in the buffer by the first impression
    // would spoil the second. The long unit followed by "i" makes such a remainder easiest to see.
    const Case cases[] = {
        {"plain, a long unit then a short one", {"a-rather-long-interstitial-unit", "i"}, "USD", 0.0123},
        {"quotes and non-ASCII", {"unit \"q\" \\ é", "x"}, "€", 1e-7},
        {"invalid UTF-8 in both", {"bad\xff", "bad\xfe unit"}, "U\xffSD", 3},
        {"revenue that is not a number", {"n", "n"}, "USD", std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Calls.clear();
        Behaviour.Currency = c.Currency;
        Behaviour.InterstitialRevenue = c.Revenue;
        // A fresh network for each case, so its impression ids start again at "desktop-1", in step
        // with `shown`.
        DesktopAdNetwork& n = Up();
        int shown = 0;
        for (const std::string& unit : c.Units) {
            n.RequestInterstitialAd(unit, "");
            Seconds(1.1f);
            // Drops the load callbacks and the previous impression, so the search below can only
            // find the one from this showing.
            Calls.clear();
            n.ShowInterstitialAd(unit);
            Frames(1);
            const std::string tracked = "ImpressionTracked " + unit + " ";
            auto line = std::find_if(Calls.begin(), Calls.end(),
                                     [&](const std::string& call) { return call.rfind(tracked, 0) == 0; });
            ASSERT_NE(line, Calls.end());
            const std::string text = line->substr(tracked.size());

            // The fields are set in the order the network writes them, because the comparison is
            // of the text and not of the parsed values.
            JsonValue expected = JsonValue::MakeObject();
            expected.Set("adunit_id", unit);
            expected.Set("adunit_name", "Fullscreen " + unit);
            expected.Set("adunit_format", "Fullscreen");
            expected.Set("id", "desktop-" + std::to_string(++shown));
            expected.Set("currency", c.Currency);
            expected.Set("publisher_revenue", c.Revenue);
            expected.Set("network_name", "desktop");
            expected.Set("precision", "estimated");
            EXPECT_EQ(text, Json::Write(expected));

            JsonValue read;
            ASSERT_TRUE(Json::TryParse(text, read));
            const auto parsed = n.ParseImpression(text);
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->AdUnitFormat, "Fullscreen");
            // Compared with what the JSON reader returns rather than with c.Currency, since a
            // currency with invalid UTF-8 need not come back with the same bytes.
            EXPECT_EQ(parsed->Currency, read.Find("currency")->AsString());
            // A finite revenue has to survive the text exactly, even 1e-7. NaN has no number form
            // in JSON, so it must read back as no revenue at all.
            if (std::isfinite(c.Revenue))
                EXPECT_EQ(parsed->PublisherRevenue, c.Revenue);
            else
                EXPECT_FALSE(parsed->PublisherRevenue.has_value());

            // Ignored while the countdown runs. The 6 seconds outlast its 5, the second call then
            // closes the ad, and the two frames let that finish before the next unit is shown.
            n.CloseShownAd();
            Seconds(6);
            n.CloseShownAd();
            Frames(2);
        }
    }
}
