// The HUD: stage pips, the skip-level video, the hint hand and the phrase after a detonation, opened
// through the panel manager of a real navigation scene on the simulated clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "platform/core/SharedRandom.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

class InGamePanelTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LaunchScreens(false);
    }
    /// Opens the HUD of `stage` of a level of `stages` the way the UI controller fills it.
    InGamePanel* OpenHud(int stage, int stages, bool canSkip = true, bool skinButton = false) {
        auto params = std::make_shared<InGamePanelParams>(
            7, 8, stage, stages, stage > 1, canSkip, stage == 1, skinButton, stage == 1, false,
            [this] { ++Skips; }, nullptr);
        Nav::Panel()->Open(params);
        Frames(1);
        return Hud();
    }
    /// "cleared", "current", "next", or "hidden" for a pip that is not shown.
    static std::string LookOf(const InGamePanel& hud, int i) {
        if (!Shown(hud._levelStages[static_cast<std::size_t>(i)].Get()->GetGameObject())) return "hidden";
        const InGamePanel::StageSprite* sprite = hud.StageSpriteOf(i);
        if (sprite == &hud._clearedLevelSprite) return "cleared";
        if (sprite == &hud._currentLevelSprite) return "current";
        if (sprite == &hud._nextLevelSprite) return "next";
        return "none";
    }
    int Skips = 0;
};

struct StageCase {
    const char* Name;
    int Stage, Stages;
    std::vector<std::string> Looks;
    bool SkipArea, Hand;
};

TEST_F(InGamePanelTest, PipsAndControlsFollowTheStageOfTheLevel) {
    const StageCase cases[] = {
        {"first of three", 1, 3, {"current", "next", "next", "hidden"}, false, true},
        {"third of four", 3, 4, {"cleared", "cleared", "current", "next"}, true, false},
        {"last of two", 2, 2, {"cleared", "current", "hidden", "hidden"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        InGamePanel* hud = OpenHud(c.Stage, c.Stages);
        ASSERT_NE(hud, nullptr);
        for (int i = 0; i < InGamePanel::StageCount; ++i)
            EXPECT_EQ(LookOf(*hud, i), c.Looks[static_cast<std::size_t>(i)]) << "pip " << i;
        EXPECT_EQ(hud->_currentLevelText.Get()->Text(), "7");
        EXPECT_EQ(hud->_nextLevelText.Get()->Text(), "8");
        EXPECT_EQ(Shown(hud->_skipLevelContainer.Get()), c.SkipArea);
        EXPECT_EQ(hud->IsHandAnimationRunning(), c.Hand);
        // The current pip stands out: it is the biggest.
        const int current = c.Stage - 1;
        const float size = ScreenWidgets::NodeOf(hud->_levelStages[current].Get())->Size().x;
        EXPECT_GT(size, ScreenWidgets::NodeOf(hud->_levelStages[0 == current ? 1 : 0].Get())->Size().x);
        hud->FinishHandAnimation();
        Nav::Panel()->Close();
        Frames(2);
    }
}

TEST_F(InGamePanelTest, OnlyAWatchedSkipVideoSkipsTheLevel) {
    InGamePanel* hud = OpenHud(2, 3);
    ASSERT_NE(hud, nullptr);
    RewardedVideoButtonBehaviour* skip = hud->_skipLevelRewardedVideoButton.Get();
    ASSERT_NE(skip, nullptr);
    for (RewardedVideoResult result : {RewardedVideoResult::Aborted, RewardedVideoResult::Failed}) {
        skip->VideoFinished.Raise(result);
        EXPECT_EQ(Skips, 0) << ToString(result);
    }
    skip->VideoFinished.Raise(RewardedVideoResult::Watched);
    EXPECT_EQ(Skips, 1);
    EXPECT_FALSE(Shown(hud->_blockSkipLevel.Get()));

    // Closed, it no longer listens; a HUD that may not skip covers the button.
    Nav::Panel()->Close();
    Frames(2);
    skip->VideoFinished.Raise(RewardedVideoResult::Watched);
    EXPECT_EQ(Skips, 1);
    hud = OpenHud(3, 3, false);
    EXPECT_TRUE(Shown(hud->_blockSkipLevel.Get()));
}

TEST_F(InGamePanelTest, HintHandDragsBothWaysUntilThePlayerTouchesTheWorld) {
    InGamePanel* hud = OpenHud(1, 3, true, true);
    ASSERT_NE(hud, nullptr);
    GameObject* hand = hud->_handImage.Get();
    Seconds(0.25f);
    ASSERT_TRUE(Shown(hand));
    EXPECT_NEAR(hand->LocalScale().x, InGamePanel::HandPressedScale, 0.01f);
    EXPECT_NEAR(hand->GetComponent<RectNode>()->Alpha(), 1.0f, 0.01f);

    // Left and back, a pause in the middle, right and back, then it fades; the next cycle 3.5 s after.
    float leftMost = hud->_handInitPos.x, rightMost = hud->_handInitPos.x, fadedAt = -1;
    double leftAt = -1, rightAt = -1;
    const double opened = Time::GameTime() - 0.25 - 1.0 / 60;
    while (Time::GameTime() - opened < 3.45) {
        Frames(1);
        const float x = hand->LocalPosition().x;
        leftMost = std::min(leftMost, x);
        rightMost = std::max(rightMost, x);
        if (x < hud->_leftPos.x + 2 && leftAt < 0) leftAt = Time::GameTime() - opened;
        if (x > hud->_rightPos.x - 2 && rightAt < 0) rightAt = Time::GameTime() - opened;
    }
    EXPECT_NEAR(leftMost, hud->_leftPos.x, 1.0f);
    EXPECT_NEAR(rightMost, hud->_rightPos.x, 1.0f);
    EXPECT_NEAR(leftAt, 0.7, 0.05);   // fade in 0.2 s, then 0.5 s out to the left
    EXPECT_NEAR(rightAt, 2.7, 0.05);  // back 0.5 s, pause 1 s, 0.5 s out to the right
    fadedAt = hand->GetComponent<RectNode>()->Alpha();
    EXPECT_LT(fadedAt, 0.05f);
    EXPECT_NEAR(hand->LocalPosition().x, hud->_handInitPos.x, 0.5f);
    Seconds(0.15f);
    EXPECT_GT(hand->GetComponent<RectNode>()->Alpha(), 0.5f) << "the next cycle has begun";
    EXPECT_TRUE(Shown(hud->_skinButtonContainer.Get()));

    // The player starts aiming: the hand goes for good, the customization button with it.
    UiInput::PointerDown({540, 700});
    UiInput::PointerUp({540, 700});
    EXPECT_FALSE(Shown(hand));
    EXPECT_FALSE(hud->IsHandAnimationRunning());
    EXPECT_FALSE(Shown(hud->_skinButtonContainer.Get()));
    Seconds(4);
    EXPECT_FALSE(Shown(hand));
}

TEST_F(InGamePanelTest, EveryDetonationPopsAPhraseThatGoesWithTheHud) {
    InGamePanel* hud = OpenHud(1, 3);
    ASSERT_NE(hud, nullptr);
    SharedRandom::Seed(3);
    GameObject* phrase = hud->_perfectionText.Get()->GetGameObject();
    std::vector<std::string> seen;
    for (int shot = 0; shot < 6; ++shot) {
        ProjectileBehaviour::Detonated.Raise(nullptr);
        Seconds(0.25f);
        EXPECT_FALSE(Shown(phrase) && shot == 0);
        float peak = 0;
        for (int f = 0; f < 40; ++f) {
            Frames(1);
            peak = std::max(peak, phrase->LocalScale().x);
        }
        EXPECT_TRUE(Shown(phrase));
        EXPECT_NEAR(peak, InGamePanel::PhraseGrowScale, 0.03f);
        EXPECT_NEAR(phrase->LocalScale().x, 1.0f, 0.01f);
        const std::string text = hud->_perfectionText.Get()->Text();
        EXPECT_NE(std::find(hud->_perfectionTexts.begin(), hud->_perfectionTexts.end(), text),
                  hud->_perfectionTexts.end());
        seen.push_back(text);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1) << "the phrases vary";

    Nav::Panel()->Close();
    Frames(2);
    EXPECT_FALSE(Shown(phrase));
    ProjectileBehaviour::Detonated.Raise(nullptr);
    Seconds(1);
    EXPECT_FALSE(phrase->ActiveSelf());
}

TEST_F(InGamePanelTest, EveryPhraseAtItsLargestStaysInsideTheSafeMargins) {
    InGamePanel* hud = OpenHud(1, 3);
    ASSERT_NE(hud, nullptr);
    UiText* phrase = hud->_perfectionText.Get();
    RectNode* node = phrase->GetGameObject()->GetComponent<RectNode>();
    const RectNode* root = hud->Node();
    std::vector<std::string> phrases = hud->_perfectionTexts;
    phrases.push_back("UNBELIEVABLE SHOT!!");  // longer than any the game ships
    for (const std::string& text : phrases) {
        SCOPED_TRACE(text);
        hud->_perfectionTexts = {text};
        ProjectileBehaviour::Detonated.Raise(nullptr);
        UiRect widest{};
        for (int f = 0; f < 60; ++f) {  // the delay, the pop-in and the settle
            Frames(1);
            const UiRect r = node->ScreenRect();
            if (r.XMax - r.XMin > widest.XMax - widest.XMin) widest = r;
        }
        ASSERT_EQ(phrase->Text(), text);
        const UiRect screen = root->ScreenRect();
        const float margin = UiStyle::SafeMargin * (screen.XMax - screen.XMin) / root->Size().x;
        EXPECT_GE(widest.XMin, screen.XMin + margin);
        EXPECT_LE(widest.XMax, screen.XMax - margin);
    }
    // Only a phrase that would not fit is set smaller.
    hud->_perfectionTexts = {"BOOM!"};
    ProjectileBehaviour::Detonated.Raise(nullptr);
    EXPECT_FLOAT_EQ(phrase->FontSize(), InGamePanel::PhraseFontSize);
}

}  // namespace
}  // namespace cubeisles::test
