// While a banner covers the bottom edge, the play stays above it: the world's picture is raised by the
// banner's height, so the launcher keeps a clear ball-width of field over the banner, and the hint hand
// rests beside the ball, above the banner and off the ball. Checked on the shipped first island at a
// phone-sized and a tall, high-resolution window.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/screens/InGamePanel.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Screen.h"
#include "platform/sdk/DesktopBannerAd.h"
#include "platform/ui/RectNode.h"
#include "support/GameFixture.h"

namespace cubeisles::test {
namespace {

struct WindowSize {
    int Width, Height;
};

class BannerSafeAreaTest : public GameFixture, public testing::WithParamInterface<WindowSize> {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        Screen::ReportSize(540, 960, false);
    }
};

TEST_P(BannerSafeAreaTest, TheLauncherAndTheHintHandStayAboveTheBanner) {
    Screen::ReportSize(GetParam().Width, GetParam().Height, false);
    ShippedContent = true;
    LaunchGame();
    // The banner a phone's ad network pins to the bottom edge (this test runs offline, with no ads).
    DesktopBannerAd banner(BannerPosition::BottomCenter, BannerMaxSize{320, 50}, [] {});
    banner.SetVisible(true);
    ASSERT_TRUE(RunUntil(
        [this] {
            return Player->shooter && Player->shooter->CanShoot() && !CameraBrain::Main()->IsBlending();
        },
        5));
    Frames(2);
    const float bannerTop = banner.Frame()->ScreenRect().YMax;
    EXPECT_GT(bannerTop, 0.05f * static_cast<float>(Screen::Height())) << "a banner-sized banner";

    ShooterBehaviour* shooter = Player->shooter.Get();
    ASSERT_NE(shooter, nullptr);
    ProjectileBehaviour* ball = shooter->projectile.Get();
    ASSERT_NE(ball, nullptr);
    const auto* collider = ball->GetGameObject()->GetComponent<SphereCollider>();
    ASSERT_NE(collider, nullptr);
    const CameraView view = CameraBrain::Main()->View();
    const Vector3 centre = ball->GetGameObject()->Position();
    const float radius = collider->Radius() * ball->GetGameObject()->LossyScale().x;
    const Vector3 onScreen = view.WorldToScreenPoint(centre);
    const float bottom = view.WorldToScreenPoint(centre - view.Up() * radius).y;
    const float ballWidth = 2 * (onScreen.y - bottom);
    ASSERT_GT(ballWidth, 0);
    EXPECT_GT(bottom - bannerTop, ballWidth) << "a ball-width of field between the ball (bottom at " << bottom
                                             << " px) and the banner (top at " << bannerTop << " px)";
    EXPECT_LT(onScreen.y, 0.4f * static_cast<float>(Screen::Height())) << "the launcher still sits low";

    InGamePanel* hud = Hud();
    ASSERT_NE(hud, nullptr);
    GameObject* hand = hud->_handImage.Get();
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(RunUntil([hand] { return hand->ActiveSelf(); }, 5)) << "the first stage shows the hint";
    Frames(2);
    GameObject* body = hand->FindChild("Body");
    ASSERT_NE(body, nullptr);
    const float ballRight = onScreen.x + ballWidth / 2;
    for (GameObject* part :
         {hand->FindChild("TouchRing"), body->FindChild("Palm"), body->FindChild("Finger")}) {
        ASSERT_NE(part, nullptr);
        const UiRect rect = part->GetComponent<RectNode>()->ScreenRect();
        EXPECT_GT(rect.YMin, bannerTop) << part->Name() << " above the banner";
        EXPECT_GT(rect.XMin, ballRight) << part->Name() << " beside the ball, not over it";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, BannerSafeAreaTest,
                         testing::Values(WindowSize{540, 960}, WindowSize{1125, 2436}),
                         [](const testing::TestParamInfo<WindowSize>& size) {
                             return std::to_string(size.param.Width) + "x" +
                                    std::to_string(size.param.Height);
                         });

}  // namespace
}  // namespace cubeisles::test
