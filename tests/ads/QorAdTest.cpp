// The ad manager over the desktop ad network: bringing the SDK up, the paced load queue with its fill,
// no-fill and failure paths, banner, interstitial and rewarded-video display, the wait for a rewarded
// video that is still loading, targeting keywords and impression revenue. Everything runs on the
// simulated clock; the network's behaviour is fixed per test.

#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdRevenueSinks.h"
#include "ads/MediatedNetworkConfiguration.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "support/AdsFixture.h"

using namespace cubeisles;

namespace {

// Length of one simulated frame at 60 frames a second. The timing checks use it as their
// tolerance, since an event can only be seen on a frame boundary.
constexpr double kFrame = 1.0 / 60;

// Common ground for the tests below. Ad, Net(), the event and log records and the clock helpers
// such as Seconds, Frames and RunUntil come from AdsFixture; the two helpers here only shorten the
// steps that recur.
class QorAdTest : public test::AdsFixture {
protected:
    /// Launches without the ad controller and switches the given formats on.
    void Start(bool banner, bool interstitial, bool rewarded) {
        Launch(false);
        Ad->EnableAds(banner, interstitial, rewarded);
    }
    /// Presses the close button of the full-screen ad on screen.
    void PressClose() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the calling
        // test runs on to its own checks. Here it mainly keeps the next lines from following a
        // null ad or button.
        ASSERT_NE(Net().ShownAd(), nullptr) << "no full-screen ad on screen";
        Button* close = Net().ShownAd()->CloseButton();
        ASSERT_NE(close, nullptr);
        close->Click();
    }
};

TEST_F(QorAdTest, BringsTheSdkUpOnceConnectedAndLoadsEveryFormatOneRequestPerSecond) {
    Launch(false);
    // The connection goes away before EnableAds, so the bring-up meets an offline device from its
    // first frame.
    InternetConnectionController::SetHasConnection(false);
    // Only the active, enabled mediated networks go to the SDK.
    AdsObject->AddComponent<MediatedNetworkConfiguration>("network-a");
    AdsObject->AddComponent<MediatedNetworkConfiguration>("network-b")->SetEnabled(false);
    Ad->EnableAds(true, true, true);
    // Three seconds is well beyond the one-second pace of the queue, so an empty request list here
    // comes from the missing connection and not from a queue that has yet to tick.
    Seconds(3);
    EXPECT_TRUE(Net().Requests().empty()) << "nothing may be requested without a connection";
    EXPECT_FALSE(Net().IsSdkInitialized());

    InternetConnectionController::SetHasConnection(true);
    // Reference point for the first request, which has to leave one second after the connection
    // came back and not after EnableAds was called.
    const double connected = Time::RealTime();
    // Requests leave about 1, 2 and 3 s after the connection and each is answered a second later,
    // so six seconds cover all three loads with room to spare.
    Seconds(6);
    EXPECT_TRUE(Logs("[QorAd] : MoPub SDK has been initialized with desktop-Android-banner id."));
    const AdMediationConfiguration& configuration = Net().Configuration();
    EXPECT_EQ(configuration.AdUnitId, "desktop-Android-banner");
    EXPECT_EQ(configuration.MediatedNetworks, std::vector<std::string>{"network-a"});
    EXPECT_TRUE(configuration.AllowLegitimateInterest);
    EXPECT_EQ(configuration.LogLevel, 70);
    EXPECT_TRUE(Net().IsLocationSupportEnabled());
    EXPECT_EQ(Net().PluginUnits(MediationFormat::RewardedVideo),
              std::vector<std::string>{"desktop-Android-rewarded"});

    // Rewarded first, then interstitial, then banner, a second apart.
    ASSERT_EQ(Net().Requests().size(), 3u);
    EXPECT_EQ(Net().Requests()[0].Format, MediationFormat::RewardedVideo);
    EXPECT_EQ(Net().Requests()[1].Format, MediationFormat::Interstitial);
    EXPECT_EQ(Net().Requests()[2].Format, MediationFormat::Banner);
    // The first gap gets two frames of tolerance, one more than the gaps between requests, because
    // it is measured from the connection change and not from a tick of the queue.
    EXPECT_NEAR(Net().Requests()[0].RealTime - connected, 1, 2 * kFrame);
    EXPECT_NEAR(Net().Requests()[1].RealTime - Net().Requests()[0].RealTime, 1, kFrame);
    EXPECT_NEAR(Net().Requests()[2].RealTime - Net().Requests()[1].RealTime, 1, kFrame);

    // The vector is compared whole, so a missing, doubled or reordered result fails the test, not
    // just a wrong one.
    EXPECT_EQ(EventsStartingWith("AdRequestResult"),
              (std::vector<std::string>{"AdRequestResult RewardedVideo Default Fill",
                                        "AdRequestResult Interstitial Default Fill",
                                        "AdRequestResult Banner Default Fill"}));
    EXPECT_TRUE(Ad->IsRewardedVideoReady("Default"));
    EXPECT_TRUE(Ad->IsInterstitialReady("Default"));
    EXPECT_TRUE(Ad->IsBannerReady("Default"));
    EXPECT_FALSE(Ad->IsRewardedVideoCaching("Default"));
    // Nobody asked for the banner: it is hidden as soon as it arrives.
    EXPECT_TRUE(Logs("Hide Banner Default"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    EXPECT_FALSE(Net().IsBannerShown("desktop-Android-banner"));

    // A second bring-up neither initializes again nor registers the callbacks twice.
    Ad->EnableAds(true, true, true);
    // Long enough for three more one-second slots: had the second EnableAds queued real loads, the
    // request count below would have risen from 3.
    Seconds(4);
    EXPECT_TRUE(Logs("MoPub SDK is ALREADY initialized. Skipping..."));
    EXPECT_TRUE(Logs("Rewarded video Default is ALREADY cached!"));
    EXPECT_TRUE(Logs("Interstitial Default is ALREADY cached!"));
    EXPECT_TRUE(Logs("Banner Default is ALREADY cached"));
    EXPECT_EQ(EventsStartingWith("AdRequestResult").size(), 3u);
    EXPECT_EQ(Net().Requests().size(), 3u);
}

// One way for a load to go wrong. With FillRate 0, a NoFillRate of 1 makes each answer "NoFill"
// and a NoFillRate of 0 makes it "Fail"; Result is the word expected in the AdRequestResult event,
// and Name becomes part of the test's name.
struct FailureCase {
    const char* Name;
    float FillRate, NoFillRate;
    const char* Result;
    MediationFormat Format;
};

// WithParamInterface adds the parameter to the existing fixture, so these cases share Start and
// PressClose with the plain tests.
class QorAdFailureTest : public QorAdTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QorAdFailureTest, EachFormatIsAskedForAgainAtItsOwnPace) {
    const FailureCase& c = GetParam();
    // Changes a copy of the fixture's settings and installs it before Start launches, so that even
    // the first request meets the failing network.
    DesktopAdNetworkSettings s = Behaviour();
    s.FillRate = c.FillRate;
    s.NoFillRate = c.NoFillRate;
    AdMediation::SetDesktopSettings(s);
    // Switches on just the format under test; other formats would take slots in the shared
    // one-request-a-second queue and blur the gaps measured below.
    Start(c.Format == MediationFormat::Banner, c.Format == MediationFormat::Interstitial,
          c.Format == MediationFormat::RewardedVideo);
    // Sized for the slowest format. Banner requests leave at about 1, 12, 28 and 49 s: each gap is
    // one second for the answer plus a wait of 10, 15 and then 20 s, and up to a second more for
    // the queue. That gives the four requests asserted below.
    Seconds(75);

    const char* format = c.Format == MediationFormat::Banner         ? "Banner"
                         : c.Format == MediationFormat::Interstitial ? "Interstitial"
                                                                     : "RewardedVideo";
    const char* logName = c.Format == MediationFormat::Banner         ? "Banner"
                          : c.Format == MediationFormat::Interstitial ? "Interstitial"
                                                                      : "Rewarded Video";
    const auto times = RequestTimes(c.Format);
    ASSERT_GE(times.size(), 4u);
    // A request needs one second for its answer, so one sent less than a second ago has no result
    // yet and is left out. With nine requests, the last sent 0.4 s ago, eight results are
    // expected.
    EXPECT_EQ(CountEvents(std::string("AdRequestResult ") + format + " Default " + c.Result),
              static_cast<int>(times.size()) - (Time::RealTime() - times.back() < 1 ? 1 : 0));
    const std::string error = c.NoFillRate > 0 ? "No ads found." : "";
    EXPECT_TRUE(Logs(std::string(logName) + " Default error: " + error));

    // After a failure (answered one second after its request) an interstitial is asked for again within
    // the queue's second, a rewarded video five seconds after that, a banner 10, 15, 20 s later.
    for (std::size_t i = 1; i < times.size(); ++i) {
        // Counts the wait from the answer, not from the request: the 1 is the second the network
        // takes to reply. Requests at 1 s and 12.5 s give 12.5 - (1 + 1) = 10.5 s, inside the 10
        // to 11 s allowed for the first banner retry.
        const double wait = times[i] - (times[i - 1] + 1);
        // Window for an interstitial, which goes straight back into the queue and leaves at its
        // next tick, at most a second later. The next two lines move the window for the slower
        // formats.
        double least = 0, most = 1;
        if (c.Format == MediationFormat::RewardedVideo) least = 5, most = 6;
        // i is the number of failures before this request, so the least wait is 10 s for i = 1 and
        // 15 s for i = 2. The 30 s ceiling of the delay would first matter at i = 6, which a 75 s
        // run does not reach.
        if (c.Format == MediationFormat::Banner) least = 5.0 + 5.0 * static_cast<double>(i), most = least + 1;
        EXPECT_GE(wait, least - kFrame) << i;
        EXPECT_LE(wait, most + kFrame) << i;
    }
    // What follows concerns the failure counter, which is read here for banners alone.
    if (c.Format != MediationFormat::Banner) return;
    // No banner has filled so far, so nothing has reset the counter and it equals the number of
    // requests sent.
    EXPECT_EQ(Ad->BannerFailCount(), static_cast<int>(times.size()));
    // The network recovers: the next banner load fills and the failure count starts again.
    Net().Behaviour().FillRate = 1;
    // The retry already scheduled still has to run out before the recovered network is asked.
    // After four failures that is 25 s, after five 30 s, plus up to a second in the queue and one
    // for the answer, so 40 s is enough.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsBannerReady("Default"); }, 40));
    EXPECT_EQ(Ad->BannerFailCount(), 0);
    // With no failures the delay falls back to its floor: 0 x 5 + 5 = 5.
    EXPECT_EQ(Ad->BannerRequestDelay(), 5);
}

// Each of the three formats runs once with no fill and once with an outright failure. The trailing
// lambda names the cases; googletest needs those names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Paths, QorAdFailureTest,
    ::testing::Values(FailureCase{"BannerNoFill", 0, 1, "NoFill", MediationFormat::Banner},
                      FailureCase{"BannerFail", 0, 0, "Fail", MediationFormat::Banner},
                      FailureCase{"InterstitialNoFill", 0, 1, "NoFill", MediationFormat::Interstitial},
                      FailureCase{"InterstitialFail", 0, 0, "Fail", MediationFormat::Interstitial},
                      FailureCase{"RewardedNoFill", 0, 1, "NoFill", MediationFormat::RewardedVideo},
                      FailureCase{"RewardedFail", 0, 0, "Fail", MediationFormat::RewardedVideo}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(QorAdTest, BannerRequestDelayGrowsByFiveSecondsFromTenToThirty) {
    Launch(false);
    // clamp(failures x 5 + 5, 5, 30), read through the failures a network gives.
    Net().Behaviour().FillRate = 0;
    // With both rates at zero each load ends as a failure, so the counter climbs by one per
    // request and is not reset during the loop.
    Net().Behaviour().NoFillRate = 0;
    Ad->EnableAds(true, false, false);
    // Indexed by the number of failures. Five failures give 5 x 5 + 5 = 30; six would give 35,
    // which the clamp holds at 30.
    const int expected[] = {5, 10, 15, 20, 25, 30, 30};
    for (int failures = 0; failures < 7; ++failures) {
        // Stops on the first frame with the wanted count, so the delay is read before the next
        // failure can change it. The longest step is about 32 s: 30 s of delay, up to one in the
        // queue and one for the answer. A step that never comes ends the test here.
        ASSERT_TRUE(RunUntil([&] { return Ad->BannerFailCount() == failures; }, 60)) << failures;
        EXPECT_EQ(Ad->BannerRequestDelay(), expected[failures]) << failures;
    }
}

TEST_F(QorAdTest, BannerShowsWhenAskedForAndHidesWhenToldOrRemoved) {
    Start(true, false, false);
    // Asked for before it has loaded: refused for now, shown the moment it arrives.
    Ad->StartBannerAd("Default");
    EXPECT_TRUE(Logs("Banner Default is NOT available yet!"));
    // The refused request is remembered for this slot. That flag decides whether an arriving
    // banner is shown or hidden, and it is used up by the showing, as the check after the load
    // proves.
    EXPECT_TRUE(Ad->WaitForBannerReady("Default"));
    ASSERT_TRUE(RunUntil([&] { return Ad->IsBannerReady("Default"); }));
    EXPECT_TRUE(Logs("Show Banner Default"));
    EXPECT_FALSE(Ad->WaitForBannerReady("Default"));
    EXPECT_TRUE(Ad->IsBannerVisible);
    EXPECT_TRUE(Net().IsBannerShown("desktop-Android-banner"));
    // Exactly one event: the early, refused request must not have announced a change of
    // visibility.
    EXPECT_EQ(EventsStartingWith("BannerVisibilityStateChanged"),
              std::vector<std::string>{"BannerVisibilityStateChanged Default True"});

    Ad->ToggleBannerVisibility(false, false, "Default");
    EXPECT_TRUE(Logs("Show Banner: False"));
    EXPECT_TRUE(Logs("Hide Banner!"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    EXPECT_FALSE(Net().IsBannerShown("desktop-Android-banner"));

    // The visibility is checked with no frame run in between, so the toggle has to take effect
    // within the call.
    Ad->ToggleBannerVisibility(true, false, "Default");
    EXPECT_TRUE(Ad->IsBannerVisible);
    Ad->StartBannerAd("Default");
    EXPECT_TRUE(Logs("[DEBUG] [QorAd] : Show Banner"));

    // Removing banners hides the one on screen and keeps it loaded; showing it then is refused.
    Ad->RemoveAds(true, false, false);
    EXPECT_TRUE(Logs("RemoveAds Banner: True, Interstitial: False, RewardedVideo: False"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    EXPECT_TRUE(Ad->IsBannerReady("Default"));
    // Both ways of showing a banner have to refuse once the format is removed, and each does so in
    // its own words: the toggle with "Banner is disabled", StartBannerAd with "Banners are
    // DISABLED".
    Ad->ToggleBannerVisibility(true, false, "Default");
    EXPECT_TRUE(Logs("Banner is disabled"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    Ad->StartBannerAd("Default");
    EXPECT_TRUE(Logs("Banners are DISABLED"));
}

TEST_F(QorAdTest, InterstitialShowsOnePhysicsStepAfterTheStartAndIsLoadedAgainWhenDismissed) {
    Start(false, true, false);
    // False means that no interstitial will be shown. Whether InterstitialStartAttempted is raised
    // is a separate matter: it needs an ad that is ready or on its way, and at this point the
    // queue has not asked for one.
    EXPECT_FALSE(Ad->StartInterstitialAd("Default"));
    EXPECT_TRUE(Logs("Interstitial Default is NOT available yet!"));
    EXPECT_EQ(CountEvents("InterstitialStartAttempted"), 0) << "nothing was ready or loading";

    // Catches the short span between the request leaving and its answer, when the slot is caching
    // but not ready.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialCaching("Default"); }));
    EXPECT_FALSE(Ad->StartInterstitialAd("Default"));
    EXPECT_EQ(CountEvents("InterstitialStartAttempted"), 1) << "one was loading";

    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialReady("Default"); }));
    EXPECT_TRUE(Ad->StartInterstitialAd("Default"));
    // The count adds up over the test: none for the first call, one while loading, and one for
    // this successful start.
    EXPECT_EQ(CountEvents("InterstitialStartAttempted"), 2);
    EXPECT_EQ(Net().ShownAd(), nullptr) << "the show waits one physics step";
    // Three frames, enough for the single physics step by which the show is put off.
    Seconds(0.05f);
    ASSERT_NE(Net().ShownAd(), nullptr);
    EXPECT_FALSE(Net().ShownAd()->IsRewarded());
    // An ad can be shown once, so its slot stops being ready as soon as it goes on screen.
    EXPECT_FALSE(Ad->IsInterstitialReady("Default"));
    Frames(2);
    EXPECT_TRUE(Logs("Interstitial Shown"));
    EXPECT_EQ(CountEvents("AdStarted Interstitial Default"), 1);

    // Its close button appears after five seconds; only then can it be dismissed.
    EXPECT_FALSE(Net().ShownAd()->CloseButton()->GetGameObject()->ActiveSelf());
    Seconds(5);
    PressClose();
    Frames(2);
    EXPECT_EQ(Net().ShownAd(), nullptr);
    EXPECT_TRUE(Logs("Interstitial Default Dismissed"));
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              std::vector<std::string>{"AdFinished Interstitial Default Watched"});
    // Three seconds cover up to a second of waiting in the queue and one for the answer.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialReady("Default"); }, 3));
    // One request for the ad that was shown and one for its replacement; the two refused starts
    // must not have added any.
    EXPECT_EQ(RequestTimes(MediationFormat::Interstitial).size(), 2u);
}

TEST_F(QorAdTest, RewardedVideoWatchedToTheEndIsWatchedAndLeftEarlyIsAborted) {
    Start(false, false, true);
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoReady("Default"); }));
    // Unlike the interstitial, a video that is ready goes on screen within this call, which is why
    // ShownAd is checked without running a frame.
    Ad->StartRewardedVideo("continue", "Default");
    ASSERT_NE(Net().ShownAd(), nullptr);
    EXPECT_TRUE(Net().ShownAd()->IsRewarded());
    // Runs past the point at which the reward is granted. The reward has to be logged before the
    // close, because it is what separates Watched from Aborted.
    Seconds(10.1f);
    EXPECT_TRUE(Logs("Rewarded Video Default Shown"));
    EXPECT_TRUE(Logs("Rewarded Video Default Received Reward"));
    PressClose();
    const double closed = Time::RealTime();
    ASSERT_TRUE(RunUntil([&] { return !EventsStartingWith("AdFinished").empty(); }));
    EXPECT_TRUE(Logs("Rewarded Video Default Closed"));
    EXPECT_TRUE(Logs("Rewarded Video Watch State Watched"));
    // Allows roughly 0.18 to 0.25 s: the 0.2 s delay plus one frame, give or take two. The run
    // above stopped on the frame that raised AdFinished, so the last event belongs to this
    // outcome.
    EXPECT_NEAR(Events.back().Time - closed, 0.2 + kFrame, 2 * kFrame)
        << "the outcome comes 0.2 s after the close";
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              std::vector<std::string>{"AdFinished RewardedVideo Default Watched"});
    // AdFinished names the format and slot, while RewardedVideoFinished names the source that
    // asked, so a button can recognise its own result.
    EXPECT_EQ(EventsStartingWith("RewardedVideoFinished"),
              std::vector<std::string>{"RewardedVideoFinished continue Watched"});

    // The next one is loaded through the queue; this time the player leaves after three seconds.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoReady("Default"); }));
    // Another source name, so that the second outcome cannot be mistaken for the first.
    Ad->StartRewardedVideo("triple", "Default");
    Seconds(3);
    PressClose();
    // Longer than the 0.2 s between the close and its outcome.
    Seconds(1);
    EXPECT_TRUE(Logs("Rewarded Video Watch State Aborted"));
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              (std::vector<std::string>{"AdFinished RewardedVideo Default Watched",
                                        "AdFinished RewardedVideo Default Aborted"}));
    EXPECT_EQ(EventsStartingWith("RewardedVideoFinished").back(), "RewardedVideoFinished triple Aborted");
}

TEST_F(QorAdTest, RewardedVideoThatCannotPlayEndsInErrorAndIsLoadedAgain) {
    Start(false, false, true);
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoReady("Default"); }));
    // The network has another ad on screen (an interstitial shown by hand).
    Net().Behaviour().FillRate = 1;
    // Goes to the network directly under a unit of its own, so the ad manager neither queues this
    // interstitial nor counts it as one of its slots.
    Net().RequestInterstitialAd("other", "");
    // Just over the one second the network takes to answer, so the ad is loaded when it is shown
    // on the next line.
    Seconds(1.1f);
    Net().ShowInterstitialAd("other");
    Ad->StartRewardedVideo("gift", "Default");
    Frames(2);
    EXPECT_TRUE(Logs("Rewarded Video Default Failed to play. Error: Another ad is already on screen."));
    EXPECT_TRUE(Logs("Enqueue rewarded video"));
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              std::vector<std::string>{"AdFinished RewardedVideo Default Error"});
    // The replacement loads although the test has not closed the other ad: a failed play must put
    // the video back in the queue by itself.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoReady("Default"); }, 3));
}

TEST_F(QorAdTest, RewardedVideoWithNothingLoadedOrLoadingOpensTheNotReadyOverlayAtOnce) {
    Start(false, false, true);
    // Half of the queue's one-second pace: the format is on, but its slot is neither ready nor
    // caching, which is the case with nothing to wait for.
    Seconds(0.5f);  // the first load has not been asked for yet
    ASSERT_FALSE(Ad->IsRewardedVideoCaching("Default"));
    Ad->StartRewardedVideo("continue", "Default");
    EXPECT_TRUE(Logs("Rewarded Video Default is NOT available yet!"));
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              std::vector<std::string>{"AdFinished RewardedVideo Default NotAvailable"});
    EXPECT_EQ(EventsStartingWith("RewardedVideoWatchableStateChanged"),
              std::vector<std::string>{"RewardedVideoWatchableStateChanged Default False"});
    Seconds(0.5f);
    EXPECT_TRUE(Nav::Overlay()->CompareActiveContentType("AdsNotReadyOverlay"));
}

TEST_F(QorAdTest, RewardedVideoStillLoadingIsWaitedForUnderTheLoadingOverlay) {
    Launch(false);
    // Longer than the default answer but shorter than the five seconds a waiting player is given,
    // so the fill arrives in time.
    Net().Behaviour().LoadLatencySeconds = 3;
    Ad->EnableAds(false, false, true);
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoCaching("Default"); }));
    Ad->StartRewardedVideo("continue", "Default");
    EXPECT_TRUE(Nav::Overlay()->CompareActiveContentType("LoadingOverlay"));
    ASSERT_TRUE(RunUntil([&] { return Net().ShownAd() != nullptr; }, 5));
    EXPECT_TRUE(Logs("Rewarded result is fill."));
    EXPECT_TRUE(Logs("Showing rewarded video: desktop-Android-rewarded"));
    EXPECT_FALSE(Nav::Overlay()->ActiveView) << "the loading overlay closed before the video";
    // The five-second limit ran from the press and must have been called off by the fill;
    // otherwise a NotAvailable would turn up here while the video plays.
    Seconds(6);  // past the time-out
    EXPECT_TRUE(EventsStartingWith("AdFinished").empty()) << "no NotAvailable after a fill in time";
    EXPECT_EQ(CountEvents("Overlay opened AdsNotReadyOverlay"), 0);
}

TEST_F(QorAdTest, RewardedVideoThatDoesNotFillWithinFiveSecondsIsReportedUnavailableOnce) {
    Launch(false);
    // Beyond the five-second limit, so the wait ends first and the fill comes about three seconds
    // after it.
    Net().Behaviour().LoadLatencySeconds = 8;
    Ad->EnableAds(false, false, true);
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoCaching("Default"); }));
    const double asked = Time::RealTime();
    Ad->StartRewardedVideo("continue", "Default");
    ASSERT_TRUE(RunUntil([&] { return !EventsStartingWith("AdFinished").empty(); }, 6));
    EXPECT_NEAR(Time::RealTime() - asked, 5, 2 * kFrame);
    // This Fail comes from the limit and not from the network, which has yet to answer the
    // request.
    EXPECT_EQ(EventsStartingWith("AdRequestResult"),
              std::vector<std::string>{"AdRequestResult RewardedVideo Default Fail"});
    Seconds(1);
    EXPECT_TRUE(Nav::Overlay()->CompareActiveContentType("AdsNotReadyOverlay"));
    // The late fill is only cached: nobody waits for it any more.
    Seconds(4);
    EXPECT_TRUE(Ad->IsRewardedVideoReady("Default"));
    EXPECT_EQ(Net().ShownAd(), nullptr);
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              std::vector<std::string>{"AdFinished RewardedVideo Default NotAvailable"});
}

TEST_F(QorAdTest, ExpiredAdsAreLoadedAgain) {
    Launch(false);
    Net().Behaviour().ExpireAfterSeconds = 20;
    Ad->EnableAds(false, true, true);
    ASSERT_TRUE(
        RunUntil([&] { return Ad->IsInterstitialReady("Default") && Ad->IsRewardedVideoReady("Default"); }));
    // Counted from the moment both are ready. The video loaded first and so expires first; the
    // interstitial follows at the end of this span.
    Seconds(20);
    EXPECT_TRUE(Logs("Interstitial Default Expired"));
    EXPECT_TRUE(Logs("Rewarded Video Default Expired"));
    EXPECT_TRUE(RunUntil(
        [&] { return Ad->IsInterstitialReady("Default") && Ad->IsRewardedVideoReady("Default"); }, 4));
    // One first load and one reload for each format; a second request for the same expiry would
    // make it three.
    EXPECT_EQ(RequestTimes(MediationFormat::Interstitial).size(), 2u);
    EXPECT_EQ(RequestTimes(MediationFormat::RewardedVideo).size(), 2u);
}

TEST_F(QorAdTest, RequestsCarryTheAbTestKeyword) {
    Launch(false);
    EXPECT_EQ(QorAd::GenerateKeyword(), "");
    PlayerData::Instance().SetAbTestId(12);
    PlayerData::Instance().SetAbTestGroup(2);
    EXPECT_EQ(QorAd::GenerateKeyword(), "AbTestId:12,AbTestGroup:2");
    Ad->EnableAds(true, true, true);
    Seconds(4);
    EXPECT_TRUE(Logs("Request Interstitial with keyword: AbTestId:12,AbTestGroup:2"));
    EXPECT_TRUE(Logs("Request rewarded with keyword: AbTestId:12,AbTestGroup:2"));
    // Banner requests go out without the keyword even when test values are set; the other two
    // formats carry it.
    for (const auto& r : Net().Requests())
        EXPECT_EQ(r.Keywords, r.Format == MediationFormat::Banner ? "" : "AbTestId:12,AbTestGroup:2");
    EXPECT_TRUE(Logs("Caching rewarded video Default. IsRewardedWatchable True"));
}

// Stands in for both revenue receivers and writes to one list, so the order between the two
// reports can be checked as well as their content.
struct RecordingRevenue final : IAdRevenueReporter, IAdRevenueAnalytics {
    std::vector<std::string> Reports;
    void ReportAdRevenue(float revenue, const std::string& format) override {
        // Rounds first, so the entry reads "5000" and not the "5000.000000" that std::to_string
        // gives for a float.
        Reports.push_back("revenue " + std::to_string(std::lround(revenue)) + " " + format);
    }
    void LogAppEvent(const std::string& name, float value,
                     const std::map<std::string, std::string>& p) override {
        // at() throws when a parameter is absent, so an event sent without its content type or
        // currency fails the test.
        Reports.push_back(name + " " + std::to_string(std::lround(value)) + " " + p.at("fb_content_type") +
                          " " + p.at("fb_currency"));
    }
};

TEST_F(QorAdTest, ImpressionRevenueIsReportedInTenThousandthsWithFullscreenAsInterstitial) {
    // QorAd is given this object's address twice through static setters, so it has to outlive
    // every impression raised in the test.
    RecordingRevenue sinks;
    QorAd::SetRevenueReporter(&sinks);
    QorAd::SetRevenueAnalytics(&sinks);
    Launch(false);
    // Revenue is reported in ten-thousandths: 0.5 x 10000 = 5000, the figure expected from both
    // receivers.
    Net().Behaviour().InterstitialRevenue = 0.5;
    Ad->EnableAds(false, true, false);
    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialReady("Default"); }));
    Ad->StartInterstitialAd("Default");
    Seconds(0.2f);
    EXPECT_EQ(sinks.Reports, (std::vector<std::string>{"revenue 5000 Interstitial",
                                                       "fb_mobile_content_view 5000 Interstitial USD"}));
    EXPECT_TRUE(Logs("AD Unit ID: desktop-Android-interstitial"));
    EXPECT_TRUE(Logs("Impression Price: 0.5"));

    // Impressions the SDK could not describe are refused, each with its own words.
    const struct {
        // nullopt stands for an SDK that supplied no JSON at all, a different case from a blank
        // string although both get the same message.
        std::optional<std::string> Json;
        const char* Error;
    } bad[] = {
        {std::nullopt, "JSON Representation is empty!!!"},
        {std::string("  "), "JSON Representation is empty!!!"},
        {std::string("not json"), "ImpressionData is invalid. JSON: not json"},
        {std::string(R"({"adunit_format":"Banner","publisher_revenue":0.1})"),
         "ImpressionData is invalid. JSON: "},
        {std::string(R"({"adunit_format":"Banner","currency":"USD"})"), "ImpressionData is invalid. JSON: "},
    };
    for (const auto& b : bad) {
        // Starts each case with an empty log, so a message left by the previous one cannot satisfy
        // the check.
        Logged.clear();
        Net().ImpressionTracked.Raise("desktop-Android-interstitial", ImpressionData{b.Json});
        EXPECT_TRUE(Logs(b.Error)) << b.Json.value_or("(none)");
    }
    Logged.clear();
    Net().ImpressionTracked.Raise("x", ImpressionData{std::nullopt});
    EXPECT_TRUE(Logs("impressionData.JsonRepresentation is NULL!!"));
    // Still the two reports of the real impression: none of the six refused ones reached a
    // receiver.
    EXPECT_EQ(sinks.Reports.size(), 2u);
}

TEST_F(QorAdTest, SwitchedOffFormatsAreNeitherLoadedNorShown) {
    // Has to be set before Start, whose EnableAds call weighs it against the three arguments.
    Config.AdsActive = false;  // the configuration's switch wins over the arguments
    Start(true, true, true);
    Seconds(4);
    EXPECT_TRUE(Net().Requests().empty());
    EXPECT_FALSE(Ad->IsBannerActive() || Ad->IsInterstitialActive() || Ad->IsRewardedVideoActive());
    // The direct calls bypass EnableAds, so each must check for itself that its format is on.
    Ad->CacheBanner("Default");
    Ad->CacheInterstitial("Default");
    Ad->CacheRewardedVideo("Default", 0);
    EXPECT_TRUE(Logs("Banners are DISABLED"));
    EXPECT_TRUE(Logs("Interstitials are DISABLED"));
    EXPECT_TRUE(Logs("Rewarded Videos are DISABLED"));
    EXPECT_FALSE(Ad->StartInterstitialAd("Default"));
    Ad->StartRewardedVideo("continue", "Default");
    EXPECT_TRUE(Logs("Rewarded Video is disabled"));
    // The caller still hears back, so a button waiting for the outcome is not left locked.
    EXPECT_EQ(EventsStartingWith("AdFinished"),
              std::vector<std::string>{"AdFinished RewardedVideo Default NotAvailable"});
}

TEST_F(QorAdTest, ALoadInProgressIsNotAskedForTwiceAndConnectionChangesReportWatchability) {
    Start(false, false, true);
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoCaching("Default"); }));
    // A video counts as watchable while it is still loading, because a press would wait for it;
    // losing the connection takes that away.
    EXPECT_TRUE(Ad->IsRewardedVideoWatchable("Default"));
    Ad->CacheRewardedVideo("Default", 0);
    EXPECT_TRUE(Logs("Rewarded video Default is ALREADY caching"));

    // Drops what the loading itself announced, so that the two connection changes account for the
    // whole list below.
    Events.clear();
    InternetConnectionController::SetHasConnection(false);
    EXPECT_FALSE(Ad->IsRewardedVideoWatchable("Default"));
    InternetConnectionController::SetHasConnection(true);
    EXPECT_EQ(EventsStartingWith("RewardedVideoWatchableStateChanged"),
              (std::vector<std::string>{"RewardedVideoWatchableStateChanged Default False",
                                        "RewardedVideoWatchableStateChanged Default True"}));
}

TEST_F(QorAdTest, FindKeyMapsAdUnitIdsBackToSlotsOfTheirOwnFormat) {
    Launch(false);
    // Two slots share one unit id on purpose, to fix which of them the reverse lookup returns.
    Ad->Android.Interstitial.UnitIds.Set("Bonus", "unit-2");
    Ad->Android.Interstitial.UnitIds.Set("Other", "unit-2");
    const struct {
        AdFormat Format;
        const char* Id;
        std::optional<std::string> Key;
    } cases[] = {
        {AdFormat::Banner, "desktop-Android-banner", "Default"},
        {AdFormat::Interstitial, "unit-2", "Bonus"},  // the first key with that id
        {AdFormat::RewardedVideo, "desktop-Android-banner", std::nullopt},
        {AdFormat::Native, "desktop-Android-banner", std::nullopt},
        {AdFormat::Banner, "unknown", std::nullopt},
    };
    // The lookup stays within the given format: the banner's id finds nothing under RewardedVideo
    // or Native, just as an unknown id finds nothing under Banner.
    for (const auto& c : cases)
        EXPECT_EQ(Ad->FindKey(c.Format, c.Id), c.Key) << ToString(c.Format) << " " << c.Id;
}

/// An exact log line of the ad manager at a level.
struct Line {
    DebugLevels Level;
    std::string Text;
};

// Looks for an entry whose kind and whole text both match. The same words written at another level
// do not count, and neither does a longer line that contains them.
bool Written(const std::vector<test::LogEntry>& logged, const Line& line) {
    const std::string body = "[QorAd] : " + line.Text;
    for (const auto& e : logged) {
        switch (line.Level) {
            // Debug lines are recorded as warnings with a "[DEBUG] " prefix, so here the prefix
            // tells them from real warnings.
            case DebugLevels::Debug:
                if (e.Kind == LogKind::Warning && e.Text == "[DEBUG] " + body) return true;
                break;
            case DebugLevels::Info:
                if (e.Kind == LogKind::Info && e.Text == body) return true;
                break;
            case DebugLevels::Warning:
                if (e.Kind == LogKind::Warning && e.Text == body) return true;
                break;
            default:
                if (e.Kind == LogKind::Error && e.Text == body) return true;
        }
    }
    return false;
}

TEST_F(QorAdTest, WritesEachStepInItsOwnWordsAtItsOwnLevel) {
    Start(true, true, true);
    // Asked for before anything has loaded: this yields the "NOT available yet" error at once and
    // "Show Banner" when the banner arrives.
    Ad->StartBannerAd("Default");
    Seconds(6);
    Ad->CacheBanner("Default");
    Ad->ToggleBannerVisibility(true, false, "Default");
    Ad->StartRewardedVideo("gift", "Default");
    Seconds(1);
    Net().ShownAd()->InstallButton()->Click();
    Seconds(10);
    Net().ShownAd()->CloseButton()->Click();
    Seconds(1);
    // Set while the first interstitial is already loaded, so that only its replacement is slow.
    // After the dismissal the new load stays in progress, and the CacheInterstitial call at the
    // end finds it "ALREADY caching".
    Net().Behaviour().LoadLatencySeconds = 30;
    Ad->StartInterstitialAd("Default");
    // Past the five seconds after which an interstitial's close button appears.
    Seconds(6);
    Net().ShownAd()->CloseButton()->Click();
    Seconds(2);
    Ad->CacheInterstitial("Default");

    const std::vector<Line> lines = {
        {DebugLevels::Info, "MoPub SDK has been initialized with desktop-Android-banner id."},
        {DebugLevels::Debug, "action"},
        {DebugLevels::Info, "Caching rewarded video Default. IsRewardedWatchable True"},
        {DebugLevels::Debug, "Request rewarded with keyword: "},
        {DebugLevels::Info, "Caching interstitial Default"},
        {DebugLevels::Debug, "Request Interstitial with keyword: "},
        {DebugLevels::Info, "Caching Banner Default"},
        {DebugLevels::Error, "Banner Default is NOT available yet!"},
        {DebugLevels::Info, "Rewarded Video Default has been loaded"},
        {DebugLevels::Info, "Interstitial Default has been loaded"},
        {DebugLevels::Info, "Banner Default has been loaded"},
        {DebugLevels::Info, "Show Banner Default"},
        {DebugLevels::Error, "Banner Default is ALREADY cached"},
        {DebugLevels::Debug, "Show Banner: True"},
        {DebugLevels::Debug, "Show Banner Default"},
        {DebugLevels::Info, "Rewarded Video Default Shown"},
        {DebugLevels::Warning, "Rewarded Video Default Clicked"},
        {DebugLevels::Info, "Rewarded Video Default Received Reward"},
        {DebugLevels::Info, "Rewarded Video Default Closed"},
        {DebugLevels::Debug, "Rewarded Video Watch State Watched"},
        {DebugLevels::Info, "Interstitial Shown"},
        {DebugLevels::Info, "Interstitial Default Dismissed"},
        {DebugLevels::Error, "Interstitial Default is ALREADY caching"},
        {DebugLevels::Debug, "AD Unit ID: desktop-Android-rewarded"},
    };
    // Each line is searched for in the whole log, so the order of the list follows the steps for
    // the reader but is not itself checked.
    for (const auto& line : lines) EXPECT_TRUE(Written(Logged, line)) << line.Text;
}

TEST_F(QorAdTest, DisablingAllAdsStopsTheQueue) {
    Start(true, true, true);
    Seconds(1.5f);  // the rewarded request has left, two are waiting
    Ad->DisableAllAds();
    // Checked before another frame runs: the two waiting loads are dropped by the call itself, not
    // skipped one by one at later ticks.
    EXPECT_EQ(Ad->CacheQueueCount(), 0u);
    Seconds(5);
    // The five seconds cover both slots the dropped loads would have used, so the count stays at
    // the one rewarded request already sent.
    EXPECT_EQ(Net().Requests().size(), 1u);
    EXPECT_FALSE(Ad->IsBannerActive() || Ad->IsInterstitialActive() || Ad->IsRewardedVideoActive());
}

}  // namespace
