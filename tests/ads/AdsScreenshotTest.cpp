// What the player sees of advertising, drawn by GL ES 3 into an offscreen framebuffer over a stand-in
// of the game: the banner at the bottom under a rewarded-video button, the full-screen rewarded video
// the button plays, an interstitial with its countdown, and the overlay shown when no video is ready.
// The pictures go to /tmp for a person to look at; the checks read their colours where the parts are.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "platform/render/Image.h"
#include "platform/sdk/DesktopBannerAd.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OffscreenGlSurface.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/AdsFixture.h"
#include "support/ChildProcess.h"
#include "support/UiPicture.h"

using namespace cubeisles;
using cubeisles::test::Describe;
using cubeisles::test::IsMagenta;
using cubeisles::test::IsWhite;
using cubeisles::test::PixelAt;

namespace {

constexpr int kSkip = 77;

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

/// Clearly another colour: what covers the game has replaced what was there.
bool Differs(Rgba8 a, Rgba8 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
}

class AdsScreenshotTest : public test::AdsFixture {
protected:
    /// Everything GL, in the child process. Returns failures, one a line ("" when all is well).
    std::string RenderAndCheck(int& exitCode) {
        std::string failures;
        auto fail = [&](const std::string& what) { failures += what + "\n"; };
        std::string why;
        auto surface = OffscreenGlSurface::Create(540, 960, &why);
        if (!surface) {
            exitCode = kSkip;
            return "no GL ES 3 surface: " + why;
        }
        UiRenderer::Instance().SetBackend(nullptr);
        const Subscription clear = Engine::Loop().DrawStage.Subscribe([&] {
            surface->Clear(Color{0, 0, 0, 1});
        });
        test::AddUiBackdrop(260);  // the world behind the screens
        Launch();

        // A rewarded-video button in the game's look: a magenta pill with a play icon.
        Canvas* screen = Ui::CreateCanvas("GameOver", 10);
        Button* pill = Ui::CreatePillButton("Continue", screen->Node(), "CONTINUE", UiStyle::Magenta,
                                            UiStyle::MagentaEdge, {640, 190});
        NodeOf(pill)->SetPosition({0, -420});
        UiImage* play = Ui::CreateImage("Play", NodeOf(pill), UiStyle::TextWhite, {54, 62});
        play->SetShape(ImageShape::Triangle);
        NodeOf(play)->SetAnchor({0, 0.5f});
        NodeOf(play)->SetPosition({80, 4});
        pill->GetGameObject()->SetActive(false);
        auto* button = pill->GetGameObject()->AddComponent<RewardedVideoButtonBehaviour>();
        button->SetRewardedVideoSource("continue");
        pill->GetGameObject()->SetActive(true);

        Frames(1);  // the controller starts and brings the ads up
        Controller->StartAd(AdFormat::Banner, "");
        if (!RunUntil([&] { return Ad->IsBannerVisible && Ad->IsRewardedVideoReady("Default"); }, 8))
            fail("the banner or the video did not load");
        Frames(30);
        const Image banner = surface->ReadPixels();
        banner.SavePng("/tmp/cubeisles_ads_banner.png");
        const UiRect strip = Net().Banner("desktop-Android-banner")->Frame()->ScreenRect();
        if (strip.YMin > 1) fail("the banner is not at the bottom: " + std::to_string(strip.YMin));
        const Rgba8 card = PixelAt(banner, {(strip.XMin + strip.XMax) / 2, strip.YMin + 8});
        if (!IsWhite(card)) fail("the banner card is not white: " + Describe(card));
        const Rgba8 install = PixelAt(banner, {strip.XMax - 30, (strip.YMin + strip.YMax) / 2});
        if (!(install.g > install.r + 60))
            fail("no green install button on the banner: " + Describe(install));
        const Rgba8 above = PixelAt(banner, {20, strip.YMax + 30});
        if (IsWhite(above) || above.b > 230)
            fail("the game does not show above the banner: " + Describe(above));
        const Vector2 buttonPoint = NodeOf(pill)->ScreenPoint({0.85f, 0.6f});
        const Rgba8 magenta = PixelAt(banner, buttonPoint);
        if (!IsMagenta(magenta)) fail("the rewarded button is not magenta: " + Describe(magenta));

        // The player presses it: the video takes the whole screen.
        UiInput::PointerDown(NodeOf(pill)->ScreenPoint());
        UiInput::PointerUp(NodeOf(pill)->ScreenPoint());
        Seconds(4);
        const Image video = surface->ReadPixels();
        video.SavePng("/tmp/cubeisles_ads_rewarded.png");
        if (!Net().ShownAd() || !Net().ShownAd()->IsRewarded())
            fail("the button did not play a rewarded video");
        // Wherever the game was (sky, island, the button), the video is.
        for (Vector2 p : {Vector2{20, 480}, Vector2{520, 700}, Vector2{150, 650}, buttonPoint}) {
            if (!Differs(PixelAt(video, p), PixelAt(banner, p)))
                fail("the game shows through the video at " + std::to_string(static_cast<int>(p.x)) + "," +
                     std::to_string(static_cast<int>(p.y)) + ": " + Describe(PixelAt(video, p)));
        }
        if (Net().ShownAd()) {
            const UiRect close = NodeOf(Net().ShownAd()->CloseButton())->ScreenRect();
            const Rgba8 bar = PixelAt(video, {(close.XMin + close.XMax) / 2, (close.YMin + close.YMax) / 2});
            if (!IsWhite(bar)) fail("no white cross on the close button: " + Describe(bar));
            const UiRect installRect = NodeOf(Net().ShownAd()->InstallButton())->ScreenRect();
            const Rgba8 green =
                PixelAt(video, {installRect.XMin + 30, (installRect.YMin + installRect.YMax) / 2});
            if (!(green.g > green.r + 60 && green.g > green.b + 40))
                fail("the install button is not green: " + Describe(green));
        }
        // Watched to the end and closed: the game is back, the banner too.
        Seconds(7);
        if (Net().ShownAd()) Net().ShownAd()->CloseButton()->Click();
        Seconds(1);
        if (Net().ShownAd()) fail("the video did not close");

        // An interstitial, one second into its countdown.
        if (!RunUntil([&] { return Ad->IsInterstitialReady("Default"); }, 5)) fail("no interstitial loaded");
        Ad->StartInterstitialAd("Default");
        Seconds(1.2f);
        const Image interstitial = surface->ReadPixels();
        interstitial.SavePng("/tmp/cubeisles_ads_interstitial.png");
        if (!Net().ShownAd() || Net().ShownAd()->IsRewarded()) fail("no interstitial on screen");
        for (Vector2 p : {Vector2{20, 480}, Vector2{520, 700}, Vector2{150, 650}, buttonPoint})
            if (!Differs(PixelAt(interstitial, p), PixelAt(banner, p)))
                fail("the game shows through the interstitial");
        Seconds(5);
        if (Net().ShownAd()) Net().ShownAd()->CloseButton()->Click();
        Seconds(1);

        // No video to show: the overlay says so.
        Nav::Overlay()->Open("AdsNotReadyOverlay");
        Seconds(1);
        const Image notReady = surface->ReadPixels();
        notReady.SavePng("/tmp/cubeisles_ads_not_ready.png");
        ContentBase* overlay = Nav::Overlay()->ActiveView.Get();
        GameObject* cardObject = overlay ? overlay->GetGameObject()->FindChild("Card") : nullptr;
        if (!cardObject) {
            fail("the not-ready overlay has no card");
        } else {
            const UiRect cardRect = cardObject->GetComponent<RectNode>()->ScreenRect();
            const Rgba8 margin = PixelAt(notReady, {cardRect.XMin + 12, (cardRect.YMin + cardRect.YMax) / 2});
            if (!IsWhite(margin)) fail("the not-ready card is not white: " + Describe(margin));
            const Rgba8 dimmed = PixelAt(notReady, {20, 900});
            if (!(dimmed.r + dimmed.g + dimmed.b < PixelAt(banner, {20, 900}).r +
                                                       PixelAt(banner, {20, 900}).g +
                                                       PixelAt(banner, {20, 900}).b - 90))
                fail("the game behind the overlay is not dimmed: " + Describe(dimmed));
        }

        Engine::Reset();
        exitCode = failures.empty() ? 0 : 1;
        return failures;
    }
};

TEST_F(AdsScreenshotTest, BannerRewardedVideoInterstitialAndNotReadyOverlayAreOnScreen) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";

    const test::ChildResult child = test::RunInChild([this](int& code) { return RenderAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
