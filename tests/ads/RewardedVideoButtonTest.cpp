// Rewarded-video buttons over the ad controller, the ad manager and the desktop ad network: every lock
// reason, the countdown that pauses while the button is disabled, the outcomes a screen hears, the two
// paired variants, the no-ads button and the overlay shown when no video is available.

#include <gtest/gtest.h>

#include <cmath>

#include "ads/CountdownRewardedVideoButtonElement.h"
#include "ads/CustomRewardedVideoButton.h"
#include "ads/LiveTuneCompletion.h"
#include "ads/NoAdsButtonBehaviour.h"
#include "ads/RewardedVideoButtonBehaviour.h"
#include "navigation/OverlayParams.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/AdFakes.h"
#include "support/AdsFixture.h"

using namespace cubeisles;

namespace {

// Each test launches the fixture, builds its buttons and then stirs them from outside: it raises
// ad events, opens overlays, toggles the connection or closes the ad that the desktop network is
// showing. Handlers write what they hear into fixture members, which the test compares after
// letting simulated frames or seconds pass. Many checks follow an event with no frame between, so
// they also pin that the button reacts at once. Settings, player stats and the rate-us prompt have
// to be in place before the button that reads them comes alive. The constant is one frame at 60
// per second, the unit of the timing tolerances.
constexpr double kFrame = 1.0 / 60;

class RewardedVideoButtonTest : public test::AdsFixture {
protected:
    /// A magenta pill with a behaviour of type T, authored by `author` before it comes alive.
    template <class T = RewardedVideoButtonBehaviour>
    T* MakeButton(const std::function<void(T&)>& author = nullptr, const std::string& name = "Continue") {
        // The first call creates the canvas and later calls reuse it, so two buttons of one test
        // share a screen. gtest builds a new fixture object for each test, so the pointer starts
        // null again.
        if (!_canvas) _canvas = Ui::CreateCanvas("Screen", 10);
        Button* pill = Ui::CreatePillButton(name, _canvas->Node(), "CONTINUE", UiStyle::Magenta,
                                            UiStyle::MagentaEdge, {560, 170});
        GameObject* object = pill->GetGameObject();
        // The object is switched off before the component is added, so the source and whatever
        // `author` sets are in place when SetActive(true) brings the button alive. Tests rely on
        // this: the remote-settings test reads RemainingTime straight after this method returns,
        // without running a frame.
        object->SetActive(false);
        T* button = object->AddComponent<T>();
        button->SetRewardedVideoSource("continue");
        if (author) author(*button);
        object->SetActive(true);
        return button;
    }
    // The returned function captures the seconds by value because it runs later, inside
    // MakeButton, when this call has already ended.
    static std::function<void(RewardedVideoButtonBehaviour&)> Timer(float seconds) {
        return [seconds](RewardedVideoButtonBehaviour& b) { b.SetCountdown(true, "", seconds); };
    }
    /// The outcomes a screen would hear from a button.
    std::vector<std::string> Outcomes;
    // Results are kept as text in order of arrival, so comparing the whole vector catches a
    // repeated outcome as well as a wrong one. Call it once per button, since a second
    // subscription would record each outcome twice.
    void Listen(RewardedVideoButtonBehaviour* button) {
        button->VideoFinished.SubscribeForever(
            [this](RewardedVideoResult r) { Outcomes.push_back(ToString(r)); });
    }
    /// Launches and waits until a rewarded video is loaded.
    void LaunchWithVideo() {
        // This helper has to return void, because gtest's ASSERT macros leave the function they
        // stand in with a plain return.
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoReady("Default"); }, 5));
    }
    // Ends the video the way a player does, through the ad's own button. An ad must be on screen
    // at the time of the call.
    void PressCloseOnTheAd() {
        ASSERT_NE(Net().ShownAd(), nullptr);
        Net().ShownAd()->CloseButton()->Click();
    }

    test::FakeRateUs RateUs;
    // What the tests' handlers record; members, because the buttons still speak while the scene is torn
    // down after a test body has ended.
    std::vector<bool> States;
    // Filled from ActiveChanged, while States holds the enabled and disabled changes.
    std::vector<bool> Changes;
    // Counts countdowns that ran out, or, in the no-ads test, clicks that reached the handler.
    int Finished = 0;
    // A negative value means not heard yet; the physics-step test waits for HeardAt to reach zero
    // or more.
    double FinishedAt = -1, HeardAt = -1;

private:
    Canvas* _canvas = nullptr;
};

/// One lock reason and the real event that holds and releases it.
struct ReasonCase {
    // Must match the lock's holder name exactly, since the test compares it with the whole holder
    // list.
    const char* Reason;
    // True when only a button with a countdown reacts to the reason. The plain button is then
    // expected to stay clickable during the hold.
    bool TimerOnly;
    // std::function rather than plain function pointers, because the LiveTuneRunning entry
    // captures the test's buttons.
    std::function<void()> Hold, Release;
};

TEST_F(RewardedVideoButtonTest, EveryReasonLocksTheButtonUntilItClears) {
    LaunchWithVideo();
    GameObject* blacken = GameObject::Create("Blacken");
    auto* timer = MakeButton<RewardedVideoButtonBehaviour>([&](RewardedVideoButtonBehaviour& b) {
        // Far longer than the test lasts, so the countdown cannot run out and add its own holder
        // to the lists compared below.
        b.SetCountdown(true, "", 1000);
        b.SetBlackenImages({blacken});
    });
    auto* plain = MakeButton<RewardedVideoButtonBehaviour>(nullptr, "Plain");
    Frames(2);
    ASSERT_TRUE(timer->IsClickable());
    ASSERT_TRUE(plain->IsClickable());
    EXPECT_FALSE(blacken->ActiveSelf());

    // The order matters: the part after the loop picks entries by index, 0 for
    // RewardedWatchableState, 1 for WatchingInterstitial and 3 for FocusState. Add new entries at
    // the end.
    const std::vector<ReasonCase> reasons = {
        {"RewardedWatchableState", false,
         [] { QorAd::RewardedVideoWatchableStateChanged.Raise("Default", false); },
         [] { QorAd::RewardedVideoWatchableStateChanged.Raise("Default", true); }},
        {"WatchingInterstitial", true, [] { QorAd::AdStarted.Raise(AdFormat::Interstitial, "Default"); },
         [] { QorAd::AdFinished.Raise(AdFormat::Interstitial, "Default", AdUserResult::Watched); }},
        {"OverlayOpen", true, [] { Nav::Overlay()->Open(std::make_shared<LoadingOverlayParams>(false)); },
         [] { Nav::Overlay()->Close(); }},
        {"FocusState", true, [] { Engine::Loop().SendApplicationFocus(false); },
         [] { Engine::Loop().SendApplicationFocus(true); }},
        {"PauseState", true, [] { Engine::Loop().SendApplicationPause(true); },
         [] { Engine::Loop().SendApplicationPause(false); }},
        {"LiveTuneRunning", false,
         [&] {
             // This reason is set on each button by hand, whereas its release is a single event
             // that both buttons hear.
             timer->ToggleCollectWithAdContainer(false, "LiveTuneRunning");
             plain->ToggleCollectWithAdContainer(false, "LiveTuneRunning");
         },
         [] { LiveTuneCompletion::TuningCompleted.Raise(); }},
    };
    for (const auto& r : reasons) {
        r.Hold();
        Frames(1);
        EXPECT_FALSE(timer->IsClickable()) << r.Reason;
        EXPECT_TRUE(timer->IsPaused) << r.Reason;
        EXPECT_TRUE(blacken->ActiveSelf()) << r.Reason;
        // Comparing the full list also shows that nothing is left over from the reason tried
        // before.
        EXPECT_EQ(timer->EnableLock().Holders(), std::vector<std::string>{r.Reason});
        EXPECT_EQ(plain->IsClickable(), r.TimerOnly) << r.Reason << ": plain buttons do not watch it";
        r.Release();
        Frames(1);
        EXPECT_TRUE(timer->IsClickable()) << r.Reason;
        EXPECT_FALSE(blacken->ActiveSelf()) << r.Reason;
        EXPECT_TRUE(plain->IsClickable()) << r.Reason;
    }

    // With several reasons at once the button stays locked until the last one clears, and it says so
    // once each way.
    timer->StateChanged.SubscribeForever([this](bool enabled) { States.push_back(enabled); });
    // Six steps, two notifications: the first hold reports false, the four steps after it change
    // only the holders, and the last release reports true. The subscription is made after the loop
    // so that the loop's own changes are not recorded.
    reasons[3].Hold();
    reasons[1].Hold();
    reasons[0].Hold();
    reasons[3].Release();
    reasons[1].Release();
    EXPECT_FALSE(timer->IsClickable());
    reasons[0].Release();
    EXPECT_TRUE(timer->IsClickable());
    EXPECT_EQ(States, (std::vector<bool>{false, true}));

    // Disabling the component holds "Active"; enabling it clears everything again.
    timer->SetEnabled(false);
    EXPECT_EQ(timer->EnableLock().Holders(), std::vector<std::string>{"Active"});
    EXPECT_FALSE(timer->IsClickable());
    // Focus is taken away and not given back before the button is enabled, so the next check
    // passes only if enabling does not carry the reason over.
    reasons[3].Hold();
    timer->SetEnabled(true);
    EXPECT_TRUE(timer->IsClickable()) << "enabling clears every reason";
    EXPECT_TRUE(Logs("ShouldRateUsBlockCountdown : False"));
}

TEST_F(RewardedVideoButtonTest, CountdownStandsStillWhileAnOverlayIsOpen) {
    LaunchWithVideo();
    auto* button = MakeButton(Timer(5));
    const double start = Time::RealTime();
    button->StateChanged.SubscribeForever([this, button](bool enabled) {
        // Opening the overlay disables the button too, so a bare "disabled" is not proof of the
        // end. Only a lock held by "Countdown" alone counts as run out.
        if (!enabled && button->EnableLock().Holders() == std::vector<std::string>{"Countdown"}) ++Finished;
    });
    Seconds(2);
    Nav::Overlay()->Open(std::make_shared<LoadingOverlayParams>(false));
    Seconds(10);
    // Two of the five seconds ran before the overlay opened, so three are left however long it
    // stays. The tolerance covers the frames on which the pause takes hold.
    EXPECT_NEAR(button->RemainingTime, 3, 2 * kFrame);
    EXPECT_FLOAT_EQ(button->RemainingPercentage(), button->RemainingTime / 5);
    Nav::Overlay()->Close();
    const double closed = Time::RealTime();
    ASSERT_TRUE(RunUntil([&] { return Finished == 1; }, 5));
    EXPECT_NEAR(Time::RealTime() - closed, 3, 3 * kFrame);
    // The whole span is 2 s running, 10 s paused and 3 s running, so about 15 s. A countdown that
    // ignored the overlay would have ended after 5.
    EXPECT_GT(Time::RealTime() - start, 14.9);
    EXPECT_TRUE(Logs("Countdown started with time: 5"));
    EXPECT_TRUE(Logs("Countdown Finished"));
    // Run out, the button stays disabled until it is enabled again, whatever watchability says.
    QorAd::RewardedVideoWatchableStateChanged.Raise("Default", true);
    EXPECT_FALSE(button->IsClickable());
    // The button is still enabled as a component, only locked, so it has to be disabled first for
    // the enabling to count. That clears the lock and puts the full five seconds back.
    button->SetEnabled(false);
    button->SetEnabled(true);
    EXPECT_TRUE(button->IsClickable());
    EXPECT_FLOAT_EQ(button->RemainingTime, 5);
}

struct OutcomeCase {
    // Becomes part of the gtest test name, so it may hold only letters, digits and underscores.
    const char* Name;
    bool Reusable;
    bool WatchToEnd;
    const char* Outcome;
    // Expected once the next video has had time to load.
    bool EnabledAfter;
};

// Joins the button fixture with gtest's parameter interface, so the TEST_P body can use both the
// helpers and GetParam().
class RewardedVideoButtonOutcomeTest : public RewardedVideoButtonTest,
                                       public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RewardedVideoButtonOutcomeTest, AWatchedVideoPaysOnceAndALeftOneNothing) {
    const OutcomeCase& c = GetParam();
    LaunchWithVideo();
    auto* button = MakeButton<RewardedVideoButtonBehaviour>(
        [&](RewardedVideoButtonBehaviour& b) { b.SetReusable(c.Reusable); });
    Listen(button);
    Frames(1);
    button->TargetButton()->Click();
    // Checked without running a frame: the click itself must lock the button, so a second press
    // cannot slip in before the ad is up.
    EXPECT_FALSE(button->IsClickable());
    EXPECT_EQ(button->EnableLock().Holders(), std::vector<std::string>{"WatchingRewardedVideo"});
    ASSERT_NE(Net().ShownAd(), nullptr);
    // 10.5 s is long enough to earn the reward and 3 s is not. In both cases the ad is still on
    // screen afterwards and ends only with the close press.
    Seconds(c.WatchToEnd ? 10.5f : 3.0f);
    PressCloseOnTheAd();
    // The outcome arrives a physics step after the ad finishes, so it cannot be read straight
    // after the press.
    Seconds(0.5f);
    EXPECT_EQ(Outcomes, std::vector<std::string>{c.Outcome});
    EXPECT_TRUE(Logs(std::string("Video Finished with result: ") + c.Outcome));
    Seconds(3);  // the next video loads meanwhile
    EXPECT_EQ(Outcomes.size(), 1u) << "one outcome per video";
    // Checked late on purpose: with no video loaded or loading, RewardedWatchableState could hold
    // even a reusable button.
    EXPECT_EQ(button->IsClickable(), c.EnabledAfter);
}

// All four combinations of reusable and watched. Reusable makes a difference only after a watched
// video; a video left early gives the button back either way.
INSTANTIATE_TEST_SUITE_P(
    RewardedVideoButton, RewardedVideoButtonOutcomeTest,
    ::testing::Values(OutcomeCase{"WatchedSpendsAOneOffButton", false, true, "Watched", false},
                      OutcomeCase{"WatchedRearmsAReusableButton", true, true, "Watched", true},
                      OutcomeCase{"LeftEarlyIsAborted", false, false, "Aborted", true},
                      OutcomeCase{"LeftEarlyOnAReusableButton", true, false, "Aborted", true}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(RewardedVideoButtonTest, TheOutcomeReachesTheScreenOnePhysicsStepAfterTheVideoEnds) {
    LaunchWithVideo();
    auto* button = MakeButton();
    Listen(button);
    Frames(1);
    button->TargetButton()->Click();
    Seconds(10.5f);
    PressCloseOnTheAd();
    // Subscribed after the close press, so the test needs AdFinished to come on a later frame. If
    // it came during the click, FinishedAt would stay at -1 and the difference below would be far
    // too large.
    const Subscription finished = QorAd::AdFinished.Subscribe(
        [this](AdFormat, const std::string&, AdUserResult) { FinishedAt = Time::RealTime(); });
    button->VideoFinished.SubscribeForever([this](RewardedVideoResult) { HeardAt = Time::RealTime(); });
    ASSERT_TRUE(RunUntil([&] { return HeardAt >= 0; }, 1));
    // Steps are only seen on frame boundaries, so the delay may be off by up to one frame; the
    // 1e-6 absorbs rounding.
    EXPECT_NEAR(HeardAt - FinishedAt, Time::FixedDeltaTime(), kFrame + 1e-6);
}

TEST_F(RewardedVideoButtonTest, AClickWithNoVideoShowsTheNotReadyOverlayAndFailsUntilOneIsWatchable) {
    Launch();
    auto* button = MakeButton();
    Listen(button);
    Frames(1);
    // Guards the premise: if a load were already under way, the button would be usable and the
    // click would take another path.
    ASSERT_FALSE(Ad->IsRewardedVideoCaching("Default"));
    // Nothing loaded or loading: the button is disabled already, but a press still reaches the
    // handler when it is called directly (as a screen's own button would).
    EXPECT_FALSE(button->IsClickable());
    button->OnClicked();
    Seconds(0.4f);
    EXPECT_TRUE(Nav::Overlay()->CompareActiveContentType("AdsNotReadyOverlay"));
    EXPECT_EQ(Outcomes, std::vector<std::string>{"Failed"});
    // The failed click leaves no lock of its own behind; only the missing video still holds the
    // button.
    EXPECT_EQ(button->EnableLock().Holders(), std::vector<std::string>{"RewardedWatchableState"});
    // The first load is asked for: the ad manager reports a video watchable, and the button is usable.
    ASSERT_TRUE(RunUntil([&] { return Ad->IsRewardedVideoCaching("Default"); }, 2));
    // A video that is still loading is enough to make the button clickable; it need not be ready.
    EXPECT_TRUE(button->IsClickable());
}

TEST_F(RewardedVideoButtonTest, LosingTheConnectionWithoutAVideoShowsTheNoInternetIcon) {
    Launch();
    GameObject* icon = GameObject::Create("NoInternet");
    auto* button = MakeButton<RewardedVideoButtonBehaviour>(
        [&](RewardedVideoButtonBehaviour& b) { b.SetNoInternetIcon(icon); });
    Frames(1);
    // Launch() is used without waiting for a video, because the case is a lost connection with
    // nothing loaded to fall back on.
    InternetConnectionController::SetHasConnection(false);
    EXPECT_FALSE(button->IsClickable());
    EXPECT_TRUE(icon->ActiveSelf());
    InternetConnectionController::SetHasConnection(true);
    // The returning connection does not free the button by itself. A load has to begin first,
    // hence the wait.
    ASSERT_TRUE(RunUntil([&] { return button->IsClickable(); }, 3)) << "once a video is loading";
    EXPECT_TRUE(Ad->IsRewardedVideoCaching("Default") || Ad->IsRewardedVideoReady("Default"));
    EXPECT_FALSE(icon->ActiveSelf());
}

TEST_F(RewardedVideoButtonTest, TheRateUsSlotSuppressesTheCountdown) {
    RateUs.TotalPlayCount = 3;
    AdController::SetRateUsPrompt(&RateUs);
    LaunchWithVideo();
    // Set before the button is made, because the button decides on its rate-us state when it is
    // enabled. With 3 here and a play count of 3 the countdown is held back; with 4 below it is
    // not.
    PlayerStats::Set<std::int32_t>("TotalInterstitialCount", 3);
    auto* element =
        MakeButton<CountdownRewardedVideoButtonElement>([](CountdownRewardedVideoButtonElement& b) {
            b.SetCountdown(true, "", 2);
            b.SetShouldRateUsBlockCountdown(true);
        });
    element->CountdownFinished.SubscribeForever([this] { ++Finished; });
    // Well past the two-second countdown, so an untouched remaining time of 2 shows that it never
    // started.
    Seconds(5);
    EXPECT_TRUE(element->InRateUsState);
    EXPECT_EQ(Finished, 0);
    EXPECT_FLOAT_EQ(element->GetCountdownRemainingTime(), 2);
    EXPECT_TRUE(Logs("ShouldRateUsBlockCountdown : True"));

    // Another count: the countdown runs and ends.
    PlayerStats::Set<std::int32_t>("TotalInterstitialCount", 4);
    // The changed count is taken up only through a fresh enabling, which also starts the
    // countdown.
    element->SetEnabled(false);
    element->SetEnabled(true);
    EXPECT_FALSE(element->InRateUsState);
    Seconds(2.5f);
    EXPECT_EQ(Finished, 1);
}

TEST_F(RewardedVideoButtonTest, ACountdownElementPausesWithItsPlainTwin) {
    LaunchWithVideo();
    auto* plain = MakeButton<CustomRewardedVideoButton>(nullptr, "Plain");
    // Declared outside the lambda because both nodes are created under the button's own RectNode,
    // which exists only once MakeButton has run that far, yet the checks below need them.
    UiText* text = nullptr;
    RectNode* bar = nullptr;
    auto* element = MakeButton<CountdownRewardedVideoButtonElement>(
        [&](CountdownRewardedVideoButtonElement& b) {
            b.SetCountdown(true, "", 5);
            b.SetPairedButton(plain);
            text = Ui::CreateText("Seconds", b.GetGameObject()->GetComponent<RectNode>(), "", 48,
                                  UiStyle::TextWhite);
            bar = Ui::CreateNode("Bar", b.GetGameObject()->GetComponent<RectNode>());
            b.SetCountdownText(text);
            b.SetCountdownImage(bar);
        },
        "Countdown");
    plain->OnEnabledStatusChanged.SubscribeForever([this](bool enabled) { States.push_back(enabled); });
    element->CountdownFinished.SubscribeForever([this] { ++Finished; });

    // 3.5 of 5 seconds are left: the label reads 4 and the bar is scaled to 3.5 / 5 = 0.7.
    Seconds(1.5f);
    EXPECT_EQ(text->Text(), "4");
    EXPECT_NEAR(bar->Scale().x, 3.5f / 5, 0.01f);
    // The plain button cannot be used: the countdown holds still with it.
    plain->ToggleCollectWithAdContainer(false, "LiveTuneRunning");
    EXPECT_EQ(States, std::vector<bool>{false});
    EXPECT_EQ(element->EnableLock().Holders(), std::vector<std::string>{"PairedButtonDisabled"});
    const float frozen = element->GetCountdownRemainingTime();
    // Longer than the 3.5 seconds left, so a countdown that kept running would have ended here.
    Seconds(4);
    EXPECT_FLOAT_EQ(element->GetCountdownRemainingTime(), frozen);
    LiveTuneCompletion::TuningCompleted.Raise();
    EXPECT_TRUE(element->IsClickable());
    ASSERT_TRUE(RunUntil([&] { return Finished == 1; }, 4));
    EXPECT_EQ(text->Text(), "0");
    EXPECT_FLOAT_EQ(bar->Scale().x, 0);

    // An element enabled beside a twin that is still disabled does not run.
    plain->SetEnabled(false);
    // Enabling clears the element's reasons, so it has to look at its twin again at that moment;
    // the twin's change was announced earlier and is not repeated.
    element->SetEnabled(false);
    element->SetEnabled(true);
    EXPECT_EQ(element->EnableLock().Holders(), std::vector<std::string>{"PairedButtonDisabled"});
    // A countdown that runs out while the element is disabled raises nothing.
    plain->SetEnabled(true);
    Seconds(1);
    element->SetEnabled(false);
    // One of the five seconds has passed, so the end would fall inside these six. Finished stays
    // at the 1 counted earlier.
    Seconds(6);
    EXPECT_EQ(Finished, 1);
}

TEST_F(RewardedVideoButtonTest, CountdownLengthComesFromTheRemoteSettings) {
    // Stored before the launch so that the settings are there when the app starts. The first
    // button's key is present and gives 7.5; the second's is absent and falls back to its own 3.
    StoredRemoteSettings = R"({"continueCountdown": 7.5})";
    LaunchWithVideo();
    auto* remote = MakeButton<RewardedVideoButtonBehaviour>(
        [](RewardedVideoButtonBehaviour& b) { b.SetCountdown(true, "continueCountdown", 3); });
    auto* fallback = MakeButton<RewardedVideoButtonBehaviour>(
        [](RewardedVideoButtonBehaviour& b) { b.SetCountdown(true, "missingCountdown", 3); });
    EXPECT_FLOAT_EQ(remote->RemainingTime, 7.5f);
    EXPECT_FLOAT_EQ(fallback->RemainingTime, 3);

    auto* plain = MakeButton();
    // -1 stands for "no percentage", outside the 0 to 1 range of a real one. A countdown of zero
    // seconds gives it as well, since there is no length to divide by.
    EXPECT_EQ(plain->RemainingPercentage(), -1);
    EXPECT_TRUE(Logs("RewardedVideoButton type is NOT timer!"));
    auto* unset = MakeButton(Timer(0));
    EXPECT_EQ(unset->RemainingPercentage(), -1);
    EXPECT_TRUE(Logs("Initial Time is NOT set properly!"));
}

TEST_F(RewardedVideoButtonTest, TheActivityLockShowsAndHidesTheContainer) {
    LaunchWithVideo();
    GameObject* container = GameObject::Create("Container");
    auto* button = MakeButton<RewardedVideoButtonBehaviour>(
        [&](RewardedVideoButtonBehaviour& b) { b.SetContainer(container); });
    button->ActiveChanged.SubscribeForever([this](bool active) { Changes.push_back(active); });
    // The second argument names who holds the lock, so showing the container again takes the same
    // name. This lock governs visibility and is separate from the one behind IsClickable().
    button->SetActive(false, "Tutorial");
    EXPECT_FALSE(container->ActiveSelf());
    button->SetActive(true, "Tutorial");
    EXPECT_TRUE(container->ActiveSelf());
    EXPECT_EQ(Changes, (std::vector<bool>{false, true}));
}

TEST_F(RewardedVideoButtonTest, TheNoAdsButtonShowsWhileAdsAreOnAndNeedsAConnection) {
    Launch();
    Button* pill = Ui::CreatePillButton("NoAds", Ui::CreateCanvas("Shop", 5)->Node(), "NO ADS", UiStyle::Gold,
                                        UiStyle::GoldEdge, {400, 140});
    auto* noAds = pill->GetGameObject()->AddComponent<NoAdsButtonBehaviour>();
    noAds->OnClickHandler = [this] { ++Finished; };
    EXPECT_TRUE(noAds->IsShown());
    // The button follows the stored stats directly: each check comes straight after a change, with
    // no frame between. Being a VIP or having ads switched off is enough on its own to hide it.
    PlayerStats::Set<bool>("IsVip", true);
    EXPECT_FALSE(noAds->IsShown());
    EXPECT_FALSE(pill->GetGameObject()->GetComponent<RectNode>()->Visible());
    PlayerStats::Set<bool>("IsVip", false);
    EXPECT_TRUE(noAds->IsShown());
    PlayerStats::Set<bool>("Ads", false);
    EXPECT_FALSE(noAds->IsShown());
    // Puts ads back on, so that the clicks below land on a button that is showing.
    PlayerStats::Set<bool>("Ads", true);

    InternetConnectionController::SetHasConnection(false);
    // Without a connection the click is diverted to the overlay, and the handler is not called.
    pill->Click();
    EXPECT_EQ(Finished, 0) << "no purchase without a connection";
    Seconds(0.5f);
    EXPECT_TRUE(Nav::Overlay()->CompareActiveContentType("NoInternetOverlay"));
    InternetConnectionController::SetHasConnection(true);
    pill->Click();
    EXPECT_EQ(Finished, 1);
}

TEST_F(RewardedVideoButtonTest, TheNotReadyOverlayShowsItsCloseButtonOnlyWhileOpen) {
    Launch();
    // Opening returns the view at once, so the container can be checked before the first frame of
    // the pop-in.
    OverlayView* view = Nav::Overlay()->Open("AdsNotReadyOverlay");
    ASSERT_NE(view, nullptr);
    auto* overlay = dynamic_cast<AdsNotReadyOverlay*>(view);
    ASSERT_NE(overlay, nullptr);
    GameObject* container = overlay->_closeButtonContainer.Get();
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->ActiveSelf()) << "hidden while it pops in";
    Seconds(0.5f);
    EXPECT_TRUE(container->ActiveSelf());
    overlay->CloseButton->Click();
    Seconds(0.5f);
    EXPECT_FALSE(Nav::Overlay()->ActiveView);
    // Hidden again after closing, so the next opening starts from the same state as this one.
    EXPECT_FALSE(container->ActiveSelf());
}

}  // namespace
