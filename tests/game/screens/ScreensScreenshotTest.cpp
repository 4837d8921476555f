// The game's screens drawn by GL ES 3 into an offscreen framebuffer over a stand-in of the world: the
// HUD of a second stage, the victory popup with the multiplier offer, and the game-over popup with the
// paid continue. The pictures go to /tmp/screens-*.png for a person to look at; the checks read their
// colours where the parts are.

#include <cstdlib>
#include <string>

#include "game/screens/UIController.h"
#include "platform/render/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OffscreenGlSurface.h"
#include "platform/ui/UiStyle.h"
#include "support/ChildProcess.h"
#include "support/ScreensFixture.h"
#include "support/UiPicture.h"

namespace cubeisles::test {
namespace {

// Draws the HUD, the victory popup and the game-over popup one after another on one 540 by 960
// offscreen surface and reads pixels at points taken from the widgets' own rectangles. The drawing
// runs in a child process, so a crash there comes back as a failed assertion with the child's
// report. RenderAndCheck gathers complaints in one string and ends with code 0 or 1; code 77 asks
// the parent to skip because no surface could be made. The HUD picture is kept until the victory
// check, which uses its brightness as the reference for the dimmed background.
constexpr int kSkip = 77;

// White passes the red and green limits too, so the low blue is what tells gold from it: (250,
// 200, 60) is gold, (255, 255, 255) is not.
bool IsGold(Rgba8 p) {
    return p.r > 220 && p.g > 150 && p.b < 120;
}
// Green has to lead the other channels by a margin instead of reaching a level, so a darker shade
// still counts: (30, 104, 47) leads red by 74 and blue by 57. White and grey have no lead and
// fail.
bool IsGreen(Rgba8 p) {
    return p.g > p.r + 60 && p.g > p.b + 40;
}

class ScreensScreenshotTest : public ScreensFixture {
protected:
    // A wrong colour is added to the list and the run goes on, so one report can name several
    // parts. A missing screen ends the run at once, because the lines after it dereference that
    // screen.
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
        // The callback uses the surface by reference. The surface is declared first and so
        // outlives this handle on each way out of the method.
        const Subscription clear = Engine::Loop().DrawStage.Subscribe([&] {
            surface->Clear(Color{0, 0, 0, 1});
        });
        AddUiBackdrop(120);  // the world behind the screens
        LaunchScreens();
        GameConfig::Instance().CustomizationsEnabled.Value = true;
        GameConfig::Instance().PrizeMachineEnabled.Value = true;
        PlayerData::Instance().SetCrystals(1250);
        PlayerData::Instance().SetLootBoxKeys(2);
        // The multiplier offer and the paid continue drawn later both depend on a rewarded video,
        // so the run waits up to 5 seconds for one before opening a screen.
        if (!RunUntil([&] { return Ad->IsRewardedVideoReady(QorAd::DefaultKey); }, 5))
            fail("no video loaded");

        // --- the HUD of stage 2 of 4, on a level with a key ---
        Nav::Panel()->Open(std::make_shared<InGamePanelParams>(
            12, 13, 2, 4, true, true, false, false, false, true, [] {}, nullptr));
        Seconds(0.5f);
        const Image hud = surface->ReadPixels();
        hud.SavePng("/tmp/screens-hud.png");
        InGamePanel* panel = Hud();
        if (!panel) return "no HUD";
        // The level text's parent is the circle. The point lies at 12% of its height, clear of the
        // digits in the middle.
        const Rgba8 circle = PixelAt(
            hud,
            ScreenWidgets::NodeOf(panel->_currentLevelText.Get())->ParentNode()->ScreenPoint({0.5f, 0.12f}));
        if (!IsGold(circle)) fail("the current level's circle is not gold: " + Describe(circle));
        // On stage 2 the pip at index 0 stands for the cleared stage and the pip at index 1 for
        // the current one, hence gold and then white.
        const Rgba8 cleared =
            PixelAt(hud, ScreenWidgets::NodeOf(panel->_levelStages[0].Get())->ScreenPoint());
        if (!IsGold(cleared)) fail("the cleared pip is not gold: " + Describe(cleared));
        const Rgba8 current =
            PixelAt(hud, ScreenWidgets::NodeOf(panel->_levelStages[1].Get())->ScreenPoint());
        if (!IsWhite(current)) fail("the current pip is not white: " + Describe(current));
        GameObject* skipButton = panel->_skipLevelContainer.Get()->FindChild("SkipButton");
        const Rgba8 skip = PixelAt(hud, skipButton->GetComponent<RectNode>()->ScreenPoint({0.85f, 0.6f}));
        if (!IsMagenta(skip)) fail("the skip button is not magenta: " + Describe(skip));

        // --- victory with the multiplier offer ---
        UIController::OpenVictoryView(std::make_shared<VictoryPopupParams>(
            12, [] {}, [] {}, [] { return PlayerData::Instance().Crystals(); }, 48, 3, true));
        Seconds(1);
        const Image victory = surface->ReadPixels();
        victory.SavePng("/tmp/screens-victory.png");
        VictoryPopup* popup = Victory();
        if (!popup) return failures + "no victory popup";
        const UiRect card = popup->GetGameObject()->FindChild("Card")->GetComponent<RectNode>()->ScreenRect();
        // Sampled 14 pixels inside the card's left edge at half its height, where the card's own
        // background shows and not its contents.
        const Rgba8 margin = PixelAt(victory, {card.XMin + 14, (card.YMin + card.YMax) / 2});
        if (!IsWhite(margin)) fail("the victory card is not white: " + Describe(margin));
        const Rgba8 x3 =
            PixelAt(victory, ScreenWidgets::NodeOf(popup->_x3ClaimButton.Get())->ScreenPoint({0.85f, 0.6f}));
        if (!IsMagenta(x3)) fail("the x3 button is not magenta: " + Describe(x3));
        const Rgba8 proceed =
            PixelAt(victory, ScreenWidgets::NodeOf(popup->_continueButton.Get())->ScreenPoint({0.9f, 0.6f}));
        if (!IsGreen(proceed)) fail("the continue button is not green: " + Describe(proceed));
        const Rgba8 dim = PixelAt(victory, {12, 480});
        const Rgba8 bright = PixelAt(hud, {12, 480});
        // Both pictures are read at the same pixel near the left edge. The sum of the three
        // channels must fall by at least 90: if the HUD picture gives 360 there, the popup's may
        // give 270 at the most.
        if (dim.r + dim.g + dim.b > bright.r + bright.g + bright.b - 90)
            fail("the world behind the popup is not dimmed: " + Describe(dim));

        // --- game over with the paid continue ---
        PlayerData::Instance().SetCanContinue(true);
        PlayerData::Instance().SetClearedStagesCount(3);
        UIController::OpenGameOverView(
            0.625f, [] {}, [] {});
        Seconds(1.2f);
        const Image gameOver = surface->ReadPixels();
        gameOver.SavePng("/tmp/screens-gameover.png");
        GameOverPopup* over = GameOver();
        if (!over) return failures + "no game-over popup";
        const Rgba8 dial = PixelAt(
            gameOver, ScreenWidgets::NodeOf(over->_countdownContinueButton.Get())->ScreenPoint({0.5f, 0.2f}));
        if (!IsMagenta(dial)) fail("the countdown dial is not magenta: " + Describe(dial));
        const UiRect overCard =
            over->GetGameObject()->FindChild("Card")->GetComponent<RectNode>()->ScreenRect();
        const Rgba8 overMargin = PixelAt(gameOver, {overCard.XMin + 14, (overCard.YMin + overCard.YMax) / 2});
        if (!IsWhite(overMargin)) fail("the game-over card is not white: " + Describe(overMargin));
        // With progress at 0.625, a point 30% along lies in the filled part.
        const Rgba8 fill = PixelAt(gameOver, over->_progressFill.Get()->ScreenPoint({0.3f, 0.5f}));
        if (!IsGreen(fill)) fail("the progress bar is not green: " + Describe(fill));

        // The engine is reset while the surface still exists, since the locals are destroyed only
        // when the method returns.
        Engine::Reset();
        exitCode = failures.empty() ? 0 : 1;
        return failures;
    }
};

TEST_F(ScreensScreenshotTest, HudVictoryAndGameOverAreOnScreen) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none.
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([this](int& code) { return RenderAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
