// Ad pacing over the ad manager and the desktop ad network: the first-session postponement and the
// cooldown between interstitials, remote-tunable and carried across restarts by the stored moment; the
// rate-us prompt taking an interstitial's place; the banner around a cross-promotion; the ad-free
// switches.

#include <gtest/gtest.h>

#include "gamemaster/QorRemoteSettingsProvider.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "support/AdFakes.h"
#include "support/AdsFixture.h"

using namespace cubeisles;

namespace {

// Drives the controller through whole launches on a simulated clock. Tests that need stored remote
// settings, a rate-us prompt or a cross-promotion set them before LaunchAndSettle. A failed ASSERT
// in one of the helpers leaves just that helper, and the test body goes on.
class AdControllerTest : public test::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        _refusals = 0;
    }
    /// Launches and waits until the remote settings have said their word (one physics step).
    void LaunchAndSettle() {
        Launch();
        // Subscribed after the launch, so refusals raised during the launch itself are not
        // counted.
        RefusalToken = AdController::InterstitialCantBeWatched.Subscribe([this] { ++_refusals; });
        ASSERT_TRUE(RunUntil([] { return QorGm::RemoteSettings().IsInitialized(); }, 1));
        Frames(1);
    }
    // The downtime is in seconds. The refusal count is not set back, so it runs on over the
    // restart.
    void RestartAndSettle(double downtime) {
        Restart(downtime);
        RefusalToken = AdController::InterstitialCantBeWatched.Subscribe([this] { ++_refusals; });
        ASSERT_TRUE(RunUntil([] { return QorGm::RemoteSettings().IsInitialized(); }, 1));
        Frames(1);
    }
    /// Runs until the clock reads `seconds` after 12:00:00 of the first start.
    void RunTo(double seconds) {
        while (Now() < At(12, 0, 0).AddSeconds(seconds)) Frames(1);
    }
    /// Watches the interstitial now on screen to its close.
    void WatchInterstitial() {
        // Waits for the ad to appear, lets it run, clicks it away and waits until the network
        // shows none. The extra frame lets the game act on the close before the test looks at the
        // results.
        ASSERT_TRUE(RunUntil([&] { return Net().ShownAd() != nullptr; }, 1));
        Seconds(5);
        Net().ShownAd()->CloseButton()->Click();
        ASSERT_TRUE(RunUntil([&] { return Net().ShownAd() == nullptr; }, 1));
        Frames(1);
    }
    // The raw text from the preferences, so the tests check the written format and not just the
    // moment it stands for.
    static std::string Stored() {
        return PreferenceStore::Current().GetString("NextTimeInterstitialWillBeWatched");
    }
    // False has several causes, so tests read LastStartInterstitialResult() to tell a cooldown
    // from a rate-us prompt or a failed ad.
    bool Interstitial() { return Controller->StartAd(AdFormat::Interstitial, ""); }

    Subscription RefusalToken;
    int _refusals = 0;
    // Modules outlive the controller, as they do in the game.
    test::FakeRateUs RateUs;
    test::FakeCrossPromotion Promotion;
};

TEST_F(AdControllerTest, FirstSessionPostponesInterstitialsThenTheCooldownSpacesThem) {
    LaunchAndSettle();
    EXPECT_TRUE(Logs("AdController Start"));
    EXPECT_TRUE(Logs("interstitialCooldown: 20"));
    EXPECT_TRUE(Logs("postponeInterstitialsOnFirstSession: 120"));
    EXPECT_EQ(Stored(), "07/04/2021 12:02:00") << "first session: 120 s from the start";

    // The stored moment is 120 s after the start, so 110 s are left at 10 s.
    RunTo(10);
    EXPECT_FALSE(Interstitial());
    EXPECT_TRUE(Logs("Interstitial can't be watched now. Wait 110 seconds."));
    EXPECT_EQ(Controller->LastStartInterstitialResult(), "OnCooldown");
    EXPECT_EQ(_refusals, 1);
    EXPECT_EQ(Net().ShownAd(), nullptr);

    // Half a second is left here, and the message rounds it up to 1.
    RunTo(119.5);
    EXPECT_FALSE(Interstitial());
    EXPECT_TRUE(Logs("Wait 1 seconds."));
    // The stored moment itself already allows the ad; it need not have passed.
    RunTo(120);
    ASSERT_TRUE(Interstitial());
    EXPECT_EQ(Controller->LastStartInterstitialResult(), "AdStarted");
    EXPECT_TRUE(Logs("Interstitial can be watched now: 07/04/2021 12:02:00"));
    WatchInterstitial();
    EXPECT_EQ(QorPlayerData::TotalInterstitialCount(), 1);
    EXPECT_TRUE(Logs("Next time interstitial will be watched: " + Stored()));
    // The cooldown counts from the end of the interstitial; a refused request does not restart it.
    const DateTime next = AdController::NextTimeInterstitialWillBeWatched();
    // The tolerance covers the frames that run between the end of the ad and this check.
    EXPECT_NEAR((next - Now()).TotalSeconds(), 20, 1);
    EXPECT_FALSE(Interstitial());
    Seconds(10);
    EXPECT_FALSE(Interstitial());
    EXPECT_EQ(AdController::NextTimeInterstitialWillBeWatched(), next);
    while (Now() < next) Frames(1);
    // The end of the cooldown is not enough: the next interstitial must also have loaded before a
    // request can succeed.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialReady("Default"); }, 2));
    EXPECT_TRUE(Interstitial());
    // Refused at 10 s, at 119.5 s, right after the ad and 10 s later. The two requests that
    // started an ad add nothing.
    EXPECT_EQ(_refusals, 4);
}

TEST_F(AdControllerTest, RefusesFiveSecondsBeforeTheCooldownEndsAndAllowsAtItsEnd) {
    LaunchAndSettle();
    HeldClock = At(12, 0, 0);
    // Called directly, with no ad shown. The new moment is now plus 20 s and replaces the later
    // 12:02:00 left by the first session's postponement.
    Controller->InterstitialWatched();
    EXPECT_EQ(Stored(), "07/04/2021 12:00:20");
    HeldClock = At(12, 0, 15);
    EXPECT_FALSE(Interstitial());
    EXPECT_TRUE(Logs("Interstitial can't be watched now. Wait 5 seconds."));
    EXPECT_EQ(Controller->LastStartInterstitialResult(), "OnCooldown");
    HeldClock = At(12, 0, 20);
    // The return value is ignored because it also depends on an ad being loaded; what matters is
    // that the cooldown is no longer the reason.
    Interstitial();
    EXPECT_NE(Controller->LastStartInterstitialResult(), "OnCooldown");
}

TEST_F(AdControllerTest, TheStoredMomentCarriesThePacingAcrossRestarts) {
    LaunchAndSettle();
    EXPECT_EQ(Stored(), "07/04/2021 12:02:00");
    // Quit 30 s in and start again at once: not a first session, so the cooldown is added to the
    // stored moment, and the postponement of the first session still holds.
    RunTo(30);
    RestartAndSettle(0);
    EXPECT_FALSE(QorPlayerData::IsFirstSession);
    // 12:02:00 plus the cooldown of 20 s. Counted from the restart at 12:00:30 that leaves the 110
    // s in the message below.
    EXPECT_EQ(Stored(), "07/04/2021 12:02:20");
    EXPECT_FALSE(Interstitial());
    EXPECT_EQ(Controller->LastStartInterstitialResult(), "OnCooldown");
    EXPECT_TRUE(Logs("Interstitial can't be watched now. Wait 110 seconds."));
    // The ad is loaded well before the moment comes, so the success below depends on the clock
    // alone.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialReady("Default"); }, 5));
    while (Now() < At(12, 2, 20)) Frames(1);
    EXPECT_TRUE(Interstitial());
    WatchInterstitial();

    // An hour later the stored moment (plus one more cooldown) lies far in the past: no wait at all.
    RestartAndSettle(3600);
    // The last ad's cooldown and the one added at the restart make about 40 s, against 3600 s of
    // downtime. Just the loading is left to wait for.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsInterstitialReady("Default"); }, 5));
    EXPECT_TRUE(Interstitial());
    EXPECT_EQ(Controller->LastStartInterstitialResult(), "AdStarted");
}

TEST_F(AdControllerTest, CooldownAndPostponementFollowTheRemoteSettings) {
    // One value is a number and the other a string, and both must be accepted. They have to be in
    // place before the launch, which sets the first stored moment from them.
    StoredRemoteSettings = R"({"interstitialCooldown": 45, "postponeInterstitialsOnFirstSession": "10"})";
    LaunchAndSettle();
    EXPECT_TRUE(Logs("interstitialCooldown: 45"));
    EXPECT_TRUE(Logs("postponeInterstitialsOnFirstSession: 10"));
    EXPECT_EQ(Controller->InterstitialCooldown(), 45);
    // 12:00:00 plus the 10 s from the settings instead of the default 120 s, so a request fails at
    // 9 s and succeeds at 10 s.
    EXPECT_EQ(Stored(), "07/04/2021 12:00:10");
    RunTo(9);
    EXPECT_FALSE(Interstitial());
    RunTo(10);
    ASSERT_TRUE(Interstitial());
    WatchInterstitial();
    const DateTime next = AdController::NextTimeInterstitialWillBeWatched();
    EXPECT_NEAR((next - Now()).TotalSeconds(), 45, 1);
}

TEST_F(AdControllerTest, AStoredMomentThatCannotBeReadCountsAsNow) {
    LaunchAndSettle();
    PreferenceStore::Current().SetString("NextTimeInterstitialWillBeWatched", "sometime soon");
    HeldClock = At(13, 0, 0);
    // The result equals the held clock, so an unreadable text causes no further wait.
    EXPECT_EQ(AdController::NextTimeInterstitialWillBeWatched(), At(13, 0, 0));
    EXPECT_TRUE(Logs("NextTimeInterstitialWillBeWatched could NOT be read: sometime soon"));
    // A month, day and hour without leading zeros are still read, although the controller writes
    // them with two digits.
    PreferenceStore::Current().SetString("NextTimeInterstitialWillBeWatched", "7/4/2021 9:05:09");
    EXPECT_EQ(AdController::NextTimeInterstitialWillBeWatched(), At(9, 5, 9));
}

// A row holds the player's state before one request and whether the prompt should replace the ad.
// InterstitialCount is what has been watched already, so the request at hand is number
// InterstitialCount + 1.
struct RateUsCase {
    const char* Name;
    // Acts as the interval between prompts: 5 means every fifth interstitial, -1 every one and 0
    // none.
    int TotalPlayCount;
    int InterstitialCount;
    bool RateUsShown;
    bool Vip;
    bool Replaced;
};

// The parameter interface is added separately because the base fixture is not a parameterised one.
class AdControllerRateUsTest : public AdControllerTest, public ::testing::WithParamInterface<RateUsCase> {};

TEST_P(AdControllerRateUsTest, TheRateUsPromptTakesTheIntervalledInterstitialsPlace) {
    const RateUsCase& c = GetParam();
    RateUs.TotalPlayCount = c.TotalPlayCount;
    AdController::SetRateUsPrompt(&RateUs);
    LaunchAndSettle();
    PlayerStats::Set<std::int32_t>("TotalInterstitialCount", c.InterstitialCount);
    PlayerStats::Set<bool>("RateUsShown", c.RateUsShown);
    PlayerStats::Set<bool>("IsVip", c.Vip);
    HeldClock = At(15, 0, 0);  // long after any postponement

    EXPECT_FALSE(Interstitial()) << "nothing is loaded, so no interstitial either way";
    EXPECT_EQ(RateUs.Shown, c.Replaced ? 1 : 0);
    // "AdFailed" shows that the request got past the cooldown and the prompt and failed for want
    // of an ad.
    EXPECT_EQ(Controller->LastStartInterstitialResult(), c.Replaced ? "RateUs" : "AdFailed");
    EXPECT_EQ(Logs("Show RateUs"), c.Replaced);
    // A prompt in the ad's place is announced as a refusal, while an ad that fails to start is
    // not.
    EXPECT_EQ(_refusals, c.Replaced ? 1 : 0);
    // The prompt counts as a watched interstitial and starts the cooldown.
    EXPECT_EQ(QorPlayerData::TotalInterstitialCount(), c.InterstitialCount + (c.Replaced ? 1 : 0));
    if (c.Replaced) {
        // The held 15:00:00 plus the default cooldown of 20 s.
        EXPECT_EQ(Stored(), "07/04/2021 15:00:20");
    }
}

// With an interval of 5, counts of 4 and 9 make the request the 5th and 10th, which are replaced;
// 5 and 0 make it the 6th and 1st, which are not. The last two rows repeat the first with one flag
// changed, so that flag alone explains the different result. The names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(AdController, AdControllerRateUsTest,
                         ::testing::Values(RateUsCase{"FifthOfEveryFive", 5, 4, false, false, true},
                                           RateUsCase{"TenthOfEveryFive", 5, 9, false, false, true},
                                           RateUsCase{"SixthOfEveryFive", 5, 5, false, false, false},
                                           RateUsCase{"NeverTheFirst", 5, 0, false, false, false},
                                           RateUsCase{"EveryTimeWithMinusOne", -1, 3, false, false, true},
                                           RateUsCase{"NeverWithZero", 0, 4, false, false, false},
                                           RateUsCase{"NotOnceShown", 5, 4, true, false, false},
                                           RateUsCase{"NotForVip", 5, 4, false, true, false}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(AdControllerTest, WithoutARateUsModuleNoInterstitialIsReplaced) {
    LaunchAndSettle();
    // The same count that brings up the prompt in the fifth-of-five case, but with no prompt
    // connected the request goes on to the ad.
    PlayerStats::Set<std::int32_t>("TotalInterstitialCount", 4);
    HeldClock = At(15, 0, 0);
    Interstitial();
    EXPECT_EQ(Controller->LastStartInterstitialResult(), "AdFailed");
}

TEST_F(AdControllerTest, TheBannerMakesWayForACrossPromotionAndComesBackAfterIt) {
    test::FakeCrossPromotion& promotion = Promotion;
    AdController::SetCrossPromotion(&promotion);
    LaunchAndSettle();
    // Nothing shown or pending: the promotion comes and goes and the banner stays away.
    promotion.SetVisible(true);
    // Opening a promotion saves whether the banner was wanted, and closing it restores that. Here
    // the saved state is false, so closing must not bring up a banner.
    EXPECT_TRUE(Logs("Last Banner State Set: False"));
    promotion.SetVisible(false);
    EXPECT_TRUE(Logs("Return back to last banner state: False"));
    EXPECT_FALSE(Ad->IsBannerVisible);

    // Asked for before it loads, then a promotion opens: the banner arrives hidden and comes back after.
    Controller->StartAd(AdFormat::Banner, "");
    promotion.SetVisible(true);
    // The request counts as wanted although no banner has loaded yet; the saved state follows the
    // request and not what is on screen.
    EXPECT_TRUE(Logs("Last Banner State Set: True"));
    // The banner finishes loading while the promotion is still up, which is the moment it could
    // wrongly appear.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsBannerReady("Default"); }, 6));
    EXPECT_FALSE(Ad->IsBannerVisible);
    promotion.SetVisible(false);
    EXPECT_TRUE(Ad->IsBannerVisible);
    EXPECT_TRUE(Net().IsBannerShown("desktop-Android-banner"));

    // Shown, then a promotion: hidden while it is up, shown again after.
    Logged.clear();
    promotion.SetVisible(true);
    EXPECT_TRUE(Logs("Toggle Banner: False"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    Controller->StartAd(AdFormat::Banner, "");
    EXPECT_FALSE(Ad->IsBannerVisible) << "a banner request under a promotion is held back";
    Controller->ToggleBannerVisibility(true);
    EXPECT_FALSE(Ad->IsBannerVisible) << "a screen asking for the banner back under a promotion is held back";
    promotion.SetVisible(false);
    // The log was cleared at the start of this round, so this line cannot be the one from the
    // round before.
    EXPECT_TRUE(Logs("Return back to last banner state: True"));
    EXPECT_TRUE(Ad->IsBannerVisible);

    // Hidden on a screen's request under a promotion: it stays hidden once the promotion goes.
    promotion.SetVisible(true);
    // Unlike a request to show, a request to hide takes effect under a promotion: it replaces the
    // saved state, so closing restores a hidden banner.
    Controller->ToggleBannerVisibility(false);
    promotion.SetVisible(false);
    EXPECT_FALSE(Ad->IsBannerVisible);
}

TEST_F(AdControllerTest, BannerToggleShowsOnlyWithAConnection) {
    LaunchAndSettle();
    Controller->StartAd(AdFormat::Banner, "");
    ASSERT_TRUE(RunUntil([&] { return Ad->IsBannerVisible; }, 6));
    // The banner is up at this point, so the check below shows that asking for it without a
    // connection leaves it hidden.
    InternetConnectionController::SetHasConnection(false);
    Controller->ToggleBannerVisibility(true);
    EXPECT_TRUE(Logs("Toggle Banner: True"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    InternetConnectionController::SetHasConnection(true);
    // The request is made again once the connection is back; the test does not expect the earlier
    // one to be remembered.
    Controller->ToggleBannerVisibility(true);
    EXPECT_TRUE(Ad->IsBannerVisible);
}

TEST_F(AdControllerTest, BecomingVipHidesTheBannerAndStopsInterstitialsButKeepsRewardedVideos) {
    LaunchAndSettle();
    Controller->StartAd(AdFormat::Banner, "");
    // Waits for a visible banner and a loaded interstitial, so that what follows is due to the VIP
    // state and not to ads that had not arrived.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsBannerVisible && Ad->IsInterstitialReady("Default"); }, 6));

    PlayerStats::Set<bool>("IsVip", true);
    EXPECT_TRUE(Logs("PlayerVipStateChanged: True"));
    EXPECT_FALSE(Ad->IsBannerVisible);
    EXPECT_FALSE(Net().IsBannerShown("desktop-Android-banner"));
    EXPECT_FALSE(Ad->IsInterstitialActive());
    EXPECT_TRUE(Ad->IsRewardedVideoActive());
    // Far past the first session's postponement, so the cooldown cannot be what refuses the
    // interstitial.
    HeldClock = At(15, 0, 0);
    EXPECT_FALSE(Interstitial());
    EXPECT_TRUE(Logs("Interstitials are DISABLED"));
    EXPECT_TRUE(Controller->StartAd(AdFormat::RewardedVideo, "continue"));
    EXPECT_TRUE(Logs("Starting rewarded video: "));
    ASSERT_NE(Net().ShownAd(), nullptr);
    EXPECT_TRUE(Net().ShownAd()->IsRewarded());

    PlayerStats::Set<bool>("IsVip", false);
    EXPECT_TRUE(Logs("PlayerVipStateChanged: False"));
    // Active means that the format is switched on again; whether the banner is back on screen is
    // not checked.
    EXPECT_TRUE(Ad->IsInterstitialActive());
    EXPECT_TRUE(Ad->IsBannerActive());

    // A second switch, independent of VIP, which is off by now. It stops the same two formats and
    // leaves rewarded videos alone.
    PlayerStats::Set<bool>("Ads", false);
    EXPECT_TRUE(Logs("Ads State Changed: False"));
    EXPECT_FALSE(Ad->IsInterstitialActive());
    EXPECT_FALSE(Ad->IsBannerActive());
    EXPECT_TRUE(Ad->IsRewardedVideoActive());
}

TEST_F(AdControllerTest, AnAdFreePlayerStartsWithRewardedVideosOnly) {
    // Plays a short earlier run: the VIP flag is set, the stats are told of the quit, and the
    // engine and the preferences are closed. The order matters, because the launch below must find
    // a VIP player from the start instead of hearing of a change while running.
    TempStats::Initialize(PlayerData::TmpStats());
    PlayerStats::Initialize(PlayerData::Stats());
    PlayerStats::Set<bool>("IsVip", true);
    PlayerStats::OnAppQuit();
    Engine::Reset();
    PreferenceStore::CloseCurrent();
    InternetConnectionController::SetHasConnection(true);
    LaunchAndSettle();
    // Time for ads to load; the rewarded video being ready shows that it was enough.
    Seconds(4);
    EXPECT_FALSE(Ad->IsBannerActive() || Ad->IsInterstitialActive());
    EXPECT_TRUE(Ad->IsRewardedVideoReady("Default"));
    // No request was sent at all, so interstitials are not merely loaded and held back.
    EXPECT_EQ(RequestTimes(MediationFormat::Interstitial).size(), 0u);
}

}  // namespace
