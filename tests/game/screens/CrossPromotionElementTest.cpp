// The promotion card with the game's screens and ad stack: a clip made here with the ffmpeg tool plays
// in its image (the frame shown is the clip's), the banner keeps out of the card's way, a clip that will
// not open is reported as failed without showing the card, and the player turning ads off hides the card
// at once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/screens/CrossPromotionElement.h"
#include "game/screens/CrossPromotionVideoElement.h"
#include "gamemaster/QorGmCrossPromotion.h"
#include "platform/render/VideoPlayer.h"
#include "support/ScreensFixture.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {
namespace {

/// A red field with a white square in its middle: half a second at 10 frames a second.
std::string MakeClip(const TempDirectory& dir) {
    const std::string path = (dir / "101.mp4").string();
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i color=c=red:s=90x120:r=10:d=0.5 -f lavfi -i "
        "color=c=white:s=30x30:r=10:d=0.5 "
        "-filter_complex '[0][1]overlay=x=30:y=45:shortest=1' -c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" +
        path + "' </dev/null";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

class CrossPromotionElementTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        VideoPlayer::SetExactTiming(true);
        Clip = MakeClip(Dir);
        if (Clip.empty()) GTEST_SKIP() << "the ffmpeg tool is needed to make the test clip";
        LaunchScreens(false);
        // In the game's order: the card's visibility is on the ad controller before it starts.
        Element = CrossPromotionElement::Install();
        AdsObject = GameObject::Create("Ads");
        Ad = AdsObject->AddComponent<QorAd>();
        Controller = AdsObject->AddComponent<AdController>();
        _visibility = QorGmCrossPromotion::CrossPromotionVisibilityChanged.Subscribe(
            [this](bool visible) { Visibility.push_back(visible); });
        Seconds(1);  // the ad network up
        Controller->StartAd(AdFormat::Banner, "");
        ASSERT_TRUE(RunUntil([&] { return Ad->IsBannerVisible; }, 10));
        QorGmCrossPromotion::Initialized.Raise();  // the module's start, without a server
    }

    void Offer(const std::string& path) {
        CrossPromotionData promotion;
        promotion.Id = "101";
        promotion.GameName = "Stack Rush";
        promotion.CachedVideoLocalPath = path;
        QorGmCrossPromotion::CrossPromotionIsReady.Raise(promotion);
    }
    VideoPlayer* Player() const {
        CrossPromotionVideoElement* video = Element->_crossPromotionVideoElement.Get();
        return video ? video->Player() : nullptr;
    }

    TempDirectory Dir;
    std::string Clip;
    CrossPromotionElement* Element = nullptr;
    std::vector<bool> Visibility;

private:
    Subscription _visibility;
};

TEST_F(CrossPromotionElementTest, TheClipPlaysInTheCardTheBannerMakesWayAndAdsOffHideIt) {
    Offer(Clip);
    ASSERT_TRUE(RunUntil([&] { return Element->PanelActive(); }, 5));
    EXPECT_EQ(Visibility, (std::vector<bool>{true}));
    EXPECT_TRUE(QorGmCrossPromotion::IsCrossPromotionVisible());
    Seconds(0.3f);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_GT(Player()->FramesShown(), 1);
    // The picture the card shows is the clip's, stretched to 360 x 480: red round a white middle.
    const Image& frame = Player()->Frame()->Pixels();
    ASSERT_EQ(frame.Width(), CrossPromotionVideoElement::kWidth);
    ASSERT_EQ(frame.Height(), CrossPromotionVideoElement::kHeight);
    const Rgba8 edge = frame.At(20, 20), middle = frame.At(180, 240);
    EXPECT_TRUE(edge.r > 200 && edge.g < 60 && edge.b < 60)
        << int(edge.r) << "," << int(edge.g) << "," << int(edge.b);
    EXPECT_TRUE(middle.r > 200 && middle.g > 200 && middle.b > 200);
    EXPECT_FALSE(Ad->IsBannerVisible) << "the banner makes way for the card";
    Controller->ToggleBannerVisibility(true);  // as the screens do when a popup closes
    EXPECT_FALSE(Ad->IsBannerVisible) << "and stays away while the card is up";

    // Its time on screen over, the card hides and the banner comes back.
    Element->_showSeconds = 1;
    ASSERT_TRUE(RunUntil([&] { return !Element->PanelActive(); }, 5));
    EXPECT_EQ(Visibility, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Ad->IsBannerVisible);

    // Shown again, then the player turns ads off.
    Visibility.clear();
    Offer(Clip);
    ASSERT_TRUE(RunUntil([&] { return Element->PanelActive(); }, 5));
    PlayerStats::Set<bool>("Ads", false);
    EXPECT_FALSE(Element->PanelActive()) << "hidden at once";
    EXPECT_EQ(Visibility, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Player()->IsPlaying());
}

TEST_F(CrossPromotionElementTest, AClipThatWillNotOpenIsReportedAndTheCardStaysHidden) {
    const std::string broken = (Dir / "102.mp4").string();
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a video at all", f);
        std::fclose(f);
    }
    Offer(broken);
    ASSERT_TRUE(RunUntil([&] { return Logs("Failed preparing video: "); }, 5));
    Seconds(0.5f);
    EXPECT_FALSE(Element->PanelActive());
    EXPECT_TRUE(Visibility.empty());
    EXPECT_TRUE(Ad->IsBannerVisible);
}

}  // namespace
}  // namespace cubeisles::test
