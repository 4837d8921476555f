// The demonstration's ad corner on the headless engine: the network takes --seed and gets a simulated
// viewer exactly where nobody can press a close button; the built-in player plays one rewarded video and
// the badge counts it once it has been watched to the end; a person's video pays only when watched to
// the end.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ads/QorAd.h"
#include "ads/RewardedVideoButtonBehaviour.h"
#include "app/AdNetworkOptions.h"
#include "app/AdsDemo.h"
#include "app/CommandLine.h"
#include "app/NavigationDemo.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiText.h"
#include "runtime/InternetConnectionController.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

class AdsDemoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PreferenceStore::CloseCurrent();
        Screen::ReportSize(1080, 1920, false);
        UiRenderer::Instance().SetBackend(std::make_unique<NullUiBackend>());
    }
    void TearDown() override {
        EngineTest::TearDown();
        AdMediation::SetDesktopSettings(std::nullopt);
        InternetConnectionController::SetHasConnection(false);
        UiRenderer::Instance().SetBackend(nullptr);
        Screen::ReportSize(540, 960, false);
        PreferenceStore::CloseCurrent();
    }

    static DesktopAdNetwork& Net() { return *AdMediation::Desktop(); }

    /// Runs frames until `done` holds; false when `seconds` pass first.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        const double end = Time::RealTime() + seconds;
        while (!done() && Time::RealTime() < end) Frames(1);
        return done();
    }
};

struct NetworkCase {
    const char* Name;
    bool Headless;
    bool Autoplay;
    std::optional<std::uint64_t> Seed;
    std::uint64_t ExpectedSeed;
    bool ExpectedViewer;
};

TEST_F(AdsDemoTest, TheNetworkTakesTheSeedAndWatchesByItselfOnlyWhereNobodyCanPress) {
    const NetworkCase cases[] = {
        {"window", false, false, std::nullopt, DesktopAdNetworkSettings{}.Seed, false},
        {"window, seeded", false, false, 42, 42, false},
        {"headless", true, false, 9, 9, true},
        {"autoplay in a window", false, true, std::nullopt, DesktopAdNetworkSettings{}.Seed, true},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CommandLine cl;
        cl.Headless = c.Headless;
        cl.Autoplay = c.Autoplay;
        cl.Seed = c.Seed;
        const DesktopAdNetworkSettings s = AdNetworkSettingsFor(cl);
        EXPECT_EQ(s.Seed, c.ExpectedSeed);
        EXPECT_EQ(s.SimulatedViewer, c.ExpectedViewer);
        if (c.ExpectedViewer) {
            EXPECT_TRUE(s.SimulatedViewerWatchesToEnd);
        }
    }
}

TEST_F(AdsDemoTest, TheBuiltInPlayerPlaysOneVideoAndTheBadgeCountsItWhenWatchedToTheEnd) {
    CommandLine cl;
    cl.Demo = cl.Headless = cl.Autoplay = true;
    cl.Seed = 1;
    AddNavigationDemo();
    const AdsDemo demo = AddAdsDemo(cl);
    EXPECT_EQ(Net().Behaviour().Seed, 1u);

    ASSERT_TRUE(RunUntil([] { return Net().ShownAd() != nullptr; }, 12)) << "no video was played";
    EXPECT_GE(Time::RealTime(), AdsDemoTimes::AutoplayPress);
    EXPECT_TRUE(Net().ShownAd()->IsRewarded());
    EXPECT_EQ(demo.Rewards(), 0) << "paid before the end of the video";
    EXPECT_EQ(demo.RewardCount->Text(), "0");

    ASSERT_TRUE(RunUntil([&] { return demo.Rewards() > 0; }, 25)) << "the watched video paid nothing";
    EXPECT_EQ(Net().ShownAd(), nullptr);
    EXPECT_EQ(demo.RewardCount->Text(), "1");

    // The pill re-arms for the next video, and the built-in player does not press it again.
    EXPECT_TRUE(RunUntil([&] { return demo.Rewarded->IsClickable(); }, 10));
    Seconds(20);
    EXPECT_EQ(Net().ShownAd(), nullptr);
    EXPECT_EQ(demo.Rewards(), 1);
}

TEST_F(AdsDemoTest, AVideoLeftEarlyPaysNothingAndOneWatchedToTheEndPaysOne) {
    CommandLine cl;
    cl.Demo = true;
    const AdsDemo demo = AddAdsDemo(cl);
    RectNode* pill = demo.WatchButton->GetGameObject()->GetComponent<RectNode>();
    auto ready = [] { return QorAd::Instance()->IsRewardedVideoReady(QorAd::DefaultKey); };
    auto press = [&] {
        UiInput::PointerDown(pill->ScreenPoint());
        UiInput::PointerUp(pill->ScreenPoint());
        return RunUntil([] { return Net().ShownAd() != nullptr; }, 8);
    };

    ASSERT_TRUE(RunUntil(ready, 15)) << "no video loaded";
    EXPECT_TRUE(demo.Rewarded->IsClickable());
    Seconds(3);
    EXPECT_EQ(Net().ShownAd(), nullptr) << "a video played without a press";

    // Left after two seconds: nothing is paid.
    ASSERT_TRUE(press()) << "the press played nothing";
    Seconds(2);
    Net().ShownAd()->CloseButton()->Click();
    ASSERT_TRUE(RunUntil([] { return Net().ShownAd() == nullptr; }, 2));
    Seconds(1);
    EXPECT_EQ(demo.Rewards(), 0);
    EXPECT_EQ(demo.RewardCount->Text(), "0");

    // Watched to the end. In a window nobody closes it for the player: it stays until the close button
    // is pressed, and pays then.
    ASSERT_TRUE(RunUntil([&] { return ready() && demo.Rewarded->IsClickable(); }, 15))
        << "the pill never re-armed";
    ASSERT_TRUE(press()) << "the second press played nothing";
    Seconds(Net().Behaviour().RewardedVideoSeconds + 3);
    ASSERT_NE(Net().ShownAd(), nullptr);
    EXPECT_EQ(demo.Rewards(), 0);
    Net().ShownAd()->CloseButton()->Click();
    ASSERT_TRUE(RunUntil([&] { return demo.Rewards() > 0; }, 3));
    EXPECT_EQ(demo.Rewards(), 1);
    EXPECT_EQ(demo.RewardCount->Text(), "1");
}

}  // namespace
