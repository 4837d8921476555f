// The press feel, the shake, the vibration switch, the data-driven button and the prize preview.

#include <gtest/gtest.h>

#include <cmath>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/screens/BestCoinRewardPreviewElement.h"
#include "game/screens/ButtonAnimatorBehaviour.h"
#include "game/screens/CustomizableButtonElement.h"
#include "game/screens/ShakeAnimationBehaviour.h"
#include "game/screens/VibrationButtonElement.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

// Gives each test loaded player data and an empty canvas. The two stat stores are handed their
// records before Load runs, and Root is the canvas node under which the tests hang their own.
class ButtonBehavioursTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        Root = NodeOf(Ui::CreateCanvas("Canvas"));
    }
    RectNode* Root = nullptr;
};

TEST_F(ButtonBehavioursTest, PressSinksTheGraphicOnlyWhenTheButtonIsUsable) {
    Button* button = MakeButton("Play", Root, {0, 0}, {300, 120});
    button->SetInteractable(false);
    GameObject* graphic = Ui::CreateNode("Graphic", NodeOf(button))->GetGameObject();
    GameObject* dark = Ui::CreateNode("Dark", NodeOf(button))->GetGameObject();
    GameObject* host = button->GetGameObject();
    // Kept inactive while the fields are filled, so the component first becomes active with its
    // graphic, distance and dark image already set. The check after activation relies on this.
    host->SetActive(false);
    auto* animator = host->AddComponent<ButtonAnimatorBehaviour>();
    animator->_animMoveAmount = 12;
    animator->_animatableObject = graphic;
    animator->_blackenImages.emplace_back(dark);
    host->SetActive(true);
    EXPECT_TRUE(dark->ActiveSelf());  // created unusable: darkened

    animator->OnInputDown();
    EXPECT_EQ(graphic->LocalPosition().y, 0.0f);
    EXPECT_FALSE(animator->IsPressed());

    button->SetInteractable(true);
    // One frame is allowed for the dark image to follow the button's new state.
    Frames(1);
    EXPECT_FALSE(dark->ActiveSelf());
    // A real press and release reach the behaviour through the button's events.
    EXPECT_TRUE(UiInput::PointerDown(NodeOf(button)->ScreenPoint()));
    // A press moves the graphic down by _animMoveAmount: 0 - 12 = -12.
    EXPECT_EQ(graphic->LocalPosition().y, -12.0f);
    UiInput::PointerUp(NodeOf(button)->ScreenPoint());
    EXPECT_EQ(graphic->LocalPosition().y, 0.0f);

    animator->OnInputDown();
    animator->OnInputDown();  // already pressed: no second sink
    EXPECT_EQ(graphic->LocalPosition().y, -12.0f);
    animator->OnInputUp();
    // The second release must change nothing: raising the graphic by 12 again would leave it at 12
    // instead of 0.
    animator->OnInputUp();
    EXPECT_EQ(graphic->LocalPosition().y, 0.0f);

    button->SetInteractable(false);
    Frames(1);
    EXPECT_TRUE(dark->ActiveSelf());
}

// The wait ends between 1.4 s, where the icon is still flat, and 1.55 s, where it has begun to
// turn.
TEST_F(ButtonBehavioursTest, ShakeWaitsThenWobblesAndStopsFlatWhenDisabled) {
    UiImage* icon = Ui::CreateImage("Icon", Root, UiStyle::Plate, {80, 80});
    GameObject* object = icon->GetGameObject();
    object->AddComponent<ShakeAnimationBehaviour>();
    // The absolute value is taken because a wobble may turn either way.
    auto angle = [&] { return std::fabs(object->LocalRotation().z); };
    Seconds(1.4f);
    EXPECT_LT(angle(), 1e-4f);
    Seconds(0.15f);
    EXPECT_GT(angle(), 1e-3f);
    object->GetComponent<ShakeAnimationBehaviour>()->SetEnabled(false);
    // No frame runs between the switch-off and this check, so disabling itself must put the
    // rotation back. The two seconds that follow are longer than the first wait, so a shake that
    // started again would have time to show.
    EXPECT_LT(angle(), 1e-6f);
    Seconds(2.0f);
    EXPECT_LT(angle(), 1e-6f);
}

// Adding the component hides its host at once, so the containers are assigned afterwards and the
// click is called directly.
TEST_F(ButtonBehavioursTest, VibrationSwitchHidesItselfAndFlipsTheRecord) {
    GameObject* on = Ui::CreateNode("On", Root)->GetGameObject();
    GameObject* off = Ui::CreateNode("Off", Root)->GetGameObject();
    GameObject* host = Ui::CreateNode("Vibration", Root)->GetGameObject();
    auto* toggle = host->AddComponent<VibrationButtonElement>();
    EXPECT_FALSE(host->ActiveSelf());
    toggle->_onContainer = on;
    toggle->_offContainer = off;

    // The starting value is read, not assumed, so the test holds whichever way the record begins.
    const bool before = PlayerData::Instance().Vibration();
    toggle->OnButtonClick();
    EXPECT_EQ(PlayerData::Instance().Vibration(), !before);
    EXPECT_EQ(on->ActiveSelf(), !before);
    EXPECT_EQ(off->ActiveSelf(), before);
    toggle->OnButtonClick();
    EXPECT_EQ(PlayerData::Instance().Vibration(), before);
    EXPECT_EQ(on->ActiveSelf(), before);
}

TEST_F(ButtonBehavioursTest, CustomizableButtonTakesTextAndColourFromData) {
    UiImage* border = Ui::CreateImage("Border", Root, UiStyle::Plate, {300, 120});
    UiImage* fill = Ui::CreateImage("Fill", NodeOf(border), UiStyle::Plate, {290, 110});
    UiText* label = Ui::CreateText("Label", NodeOf(fill), "", 48, UiStyle::TextWhite);
    GameObject* host = border->GetGameObject();
    Button* button = host->AddComponent<Button>();
    auto* element = host->AddComponent<CustomizableButtonElement>();
    element->_buttonText = label;
    element->_fillImage = fill;
    element->_borderImage = border;

    // The border takes 0.7 of each colour channel: 0.5, 1.0 and 0.2 become 0.35, 0.7 and 0.14. The
    // alpha of 0.3 is dropped, and both colours come back with 1.
    element->SetColor({0.5f, 1.0f, 0.2f, 0.3f});
    const Color f = element->Color();
    EXPECT_FLOAT_EQ(f.r, 0.5f);
    EXPECT_FLOAT_EQ(f.g, 1.0f);
    EXPECT_FLOAT_EQ(f.a, 1.0f);  // always opaque
    const Color b = border->GetColor();
    EXPECT_FLOAT_EQ(b.r, 0.35f);
    EXPECT_FLOAT_EQ(b.g, 0.7f);
    EXPECT_FLOAT_EQ(b.b, 0.14f);
    EXPECT_FLOAT_EQ(b.a, 1.0f);

    element->SetText("FREE");
    EXPECT_EQ(element->Text(), "FREE");
    EXPECT_EQ(label->Text(), "FREE");
    Seconds(0.1f);  // the deferred layout pass runs without trouble
    EXPECT_EQ(element->Button(), button);
}

// An amount of -1 means no preview, while 0 is a real amount and is shown. The text is filled
// either way, so the hidden container still holds "-1".
TEST_F(ButtonBehavioursTest, PrizePreviewShowsOnlyWithAPreviewAmount) {
    struct Case {
        int Coins;
        bool Shown;
    };
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{250, true}}) {
        // Set before the host is activated below, so the element finds the amount when it wakes;
        // each case therefore builds a fresh host.
        PlayerData::Instance().SetPrizeMachinePreviewCoins(c.Coins);
        RectNode* containerNode = Ui::CreateNode("Preview", Root);
        GameObject* container = containerNode->GetGameObject();
        UiText* amount = Ui::CreateText("Amount", containerNode, "", 40, UiStyle::TextWhite);
        GameObject* host = Ui::CreateNode("Host", Root)->GetGameObject();
        host->SetActive(false);
        auto* preview = host->AddComponent<BestCoinRewardPreviewElement>();
        preview->_displayContainer = container;
        preview->_crystalAmountText = amount;
        host->SetActive(true);
        EXPECT_EQ(container->ActiveSelf(), c.Shown) << c.Coins;
        EXPECT_EQ(amount->Text(), std::to_string(c.Coins));
    }
}

}  // namespace
}  // namespace cubeisles::test
