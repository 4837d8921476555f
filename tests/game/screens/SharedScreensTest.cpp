// The framework's shared screens the game registers: which view serves each key, the no-internet overlay
// that goes when the connection is back, the update popup's store link, and the information popup
// filled from its record.

#include <gtest/gtest.h>

#include <string>

#include "ads/AdsNotReadyOverlay.h"
#include "game/screens/CustomizableButtonElement.h"
#include "game/screens/GameBaseUiController.h"
#include "game/screens/GeneralInformationPopup.h"
#include "game/screens/GeneralInformationPopupParams.h"
#include "game/screens/LoadingGameOverlay.h"
#include "game/screens/LoadingOverlay.h"
#include "game/screens/NoInternetOverlay.h"
#include "game/screens/UpdateRequiredPopup.h"
#include "platform/io/Settings.h"
#include "platform/io/UrlOpener.h"
#include "platform/ui/UiText.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

// Opens the shared popups and overlays through the navigation managers, by key or by record, and
// reads the state of the resulting views. SetUp launches the screens and writes overlay openings
// and closings into Heard, so a test can check the order and number of events as well as the final
// state. A view is kept between showings: the same information popup object serves a second
// record, so what the first showing changed has to be undone on closing.
class SharedScreensTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LaunchScreens(false);
        // Subscribed after the launch, so Heard starts with the overlays a test opens itself.
        Nav::Overlay()->Opened.SubscribeForever(
            [this](const std::string& type) { Heard.push_back("opened " + type); });
        Nav::Overlay()->Closed.SubscribeForever(
            [this](const std::string& type) { Heard.push_back("closed " + type); });
    }
    void TearDown() override {
        // The opener is static and may point at a recorder on a test's stack, which is gone by the
        // time TearDown runs. It is cleared before the fixture is torn down.
        UpdateRequiredPopup::SetUrlOpener(nullptr);
        ScreensFixture::TearDown();
    }
    std::vector<std::string> Heard;
};

// The cast gives null both for a key with no view and for a key served by a view of another type,
// so one check covers both mistakes.
TEST_F(SharedScreensTest, EveryKeyIsServedByItsView) {
    EXPECT_NE(dynamic_cast<GeneralInformationPopup*>(Nav::Popup()->GetPopupView("GeneralInfoPopup")),
              nullptr);
    EXPECT_NE(dynamic_cast<UpdateRequiredPopup*>(Nav::Popup()->GetPopupView("UpdateRequiredPopup")), nullptr);
    EXPECT_NE(dynamic_cast<VictoryPopup*>(Nav::Popup()->GetPopupView("VictoryPopup")), nullptr);
    EXPECT_NE(dynamic_cast<GameOverPopup*>(Nav::Popup()->GetPopupView("GameOverPopup")), nullptr);
    EXPECT_NE(dynamic_cast<InGamePanel*>(Nav::Panel()->GetPanelView("InGamePanel")), nullptr);
    EXPECT_NE(dynamic_cast<LoadingOverlay*>(Nav::Overlay()->GetOverlayView("LoadingOverlay")), nullptr);
    EXPECT_NE(dynamic_cast<NoInternetOverlay*>(Nav::Overlay()->GetOverlayView("NoInternetOverlay")), nullptr);
    EXPECT_NE(dynamic_cast<AdsNotReadyOverlay*>(Nav::Overlay()->GetOverlayView("AdsNotReadyOverlay")),
              nullptr);
    // The lookups show which view answers a key, but not whether a second one tried to take it; a
    // clash would show up in the log.
    EXPECT_FALSE(LogContains(LogKind::Error, "ALREADY exists"));

    // The loading cover of the session controller is no manager's: shown and hidden directly, and it
    // never reports success.
    LoadingGameOverlay* cover = LoadingGameOverlay::Create();
    EXPECT_FALSE(cover->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(cover->IsSuccess);
    cover->GetGameObject()->SetActive(true);
    // The rotation is taken after activation and compared ten frames later, so the spinner must
    // turn by itself, with no call from the test.
    const float before = cover->Spinner()->Rotation();
    Frames(10);
    EXPECT_NE(cover->Spinner()->Rotation(), before);
}

TEST_F(SharedScreensTest, NoInternetOverlayGoesWhenTheConnectionIsBack) {
    // The connection has to be gone before the overlay opens; with a connection present it closes
    // itself, as the end of this test shows.
    InternetConnectionController::SetHasConnection(false);
    auto* overlay =
        dynamic_cast<NoInternetOverlay*>(Nav::Overlay()->Open(NoInternetOverlay::ContentTypeName));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Heard, std::vector<std::string>{"opened NoInternetOverlay"}) << "opened the moment it shows";
    // Two seconds without a change show that the overlay does not go away on a timer.
    Seconds(2);
    EXPECT_TRUE(Nav::Overlay()->CompareActiveContentType(NoInternetOverlay::ContentTypeName));
    EXPECT_TRUE(overlay->IsListening());

    InternetConnectionController::SetHasConnection(true);
    // No frame runs between the connection's return and these checks, so the event, the cleared
    // active view and the end of listening all happen within the notification. Only the view's
    // disappearance takes time, which is why IsShown is checked half a second later.
    EXPECT_EQ(Heard.back(), "closed NoInternetOverlay") << "closed the moment its close starts";
    EXPECT_EQ(Nav::Overlay()->ActiveView.Get(), nullptr);
    EXPECT_FALSE(overlay->IsListening());
    Seconds(0.5f);
    EXPECT_FALSE(overlay->IsShown());

    // Opened with the connection already there, it does not wait for a change that will not come.
    Nav::Overlay()->Open(NoInternetOverlay::ContentTypeName);
    Seconds(0.1f);
    EXPECT_EQ(Nav::Overlay()->ActiveView.Get(), nullptr);
    // Two showings with an opening and a closing each make four entries, so the second showing
    // closed once and not repeatedly.
    EXPECT_EQ(Heard.size(), 4u);
}

TEST_F(SharedScreensTest, UpdateButtonOpensTheStorePage) {
    Nav::Popup()->Register(UpdateRequiredPopup::ContentTypeName, NavigationType::Stack);
    Seconds(0.5f);
    auto* popup = dynamic_cast<UpdateRequiredPopup*>(Nav::Popup()->ActivePopupView());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CloseButton.Get(), nullptr) << "no way round the update";

    // Copied now, because the settings that the link depends on are replaced further down.
    const std::string store = GameConfig::Instance().StoreUrl();
    Button* ok = popup->GetGameObject()->FindChild("Card")->FindChild("OkButton")->GetComponent<Button>();
    // Without an opener of its own the popup uses the platform's, which tests leave a recorder.
    auto* platform = dynamic_cast<RecordingUrlOpener*>(&IUrlOpener::Current());
    // This has to stop the test before the first click: with any other opener in place, the click
    // could start a real browser.
    ASSERT_NE(platform, nullptr) << "nothing in a test may start a browser";
    platform->Opened.clear();
    ok->Click();
    EXPECT_EQ(platform->Opened, std::vector<std::string>{store});

    RecordingUrlOpener mine;
    UpdateRequiredPopup::SetUrlOpener(&mine);
    ok->Click();
    EXPECT_EQ(mine.Opened, std::vector<std::string>{store});
    // The platform's recorder still holds just the first click's link, so the popup's own opener
    // replaces the platform's and is not used in addition to it.
    EXPECT_EQ(platform->Opened.size(), 1u);
    EXPECT_EQ(Nav::Popup()->ActivePopupView(), popup) << "it stays until the game is updated";

    // A store link that is no web address (a settings file pointing elsewhere) is refused, not opened.
    Settings::SetCurrent(Settings::Parse(R"({"playStoreHost": "file:///etc"})", "test"));
    ok->Click();
    Settings::Reload();
    EXPECT_EQ(mine.Opened.size(), 1u);
    EXPECT_TRUE(LogContains(LogKind::Error, "The store page cannot be opened"));
}

TEST_F(SharedScreensTest, InformationPopupShowsWhatItsRecordHolds) {
    int first = 0, second = 0;
    // The record has no icon, is not closable and holds two buttons. The popup has a third button
    // slot, which must therefore be hidden.
    auto record = std::make_shared<GeneralInformationPopupParams>(
        "SAVED!", nullptr, false,
        std::vector<CustomizableButtonParams>{{"OK", Color::Hex(0x3DD15F), [&] { ++first; }},
                                              {"LATER", Color::Hex(0x4FB6F2), [&] { ++second; }}});
    Nav::Popup()->Register(record);
    Seconds(0.5f);
    auto* popup = dynamic_cast<GeneralInformationPopup*>(Nav::Popup()->ActivePopupView());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_titleText.Get()->Text(), "SAVED!");
    EXPECT_FALSE(Shown(popup->_icon.Get()->GetGameObject()));
    EXPECT_FALSE(Shown(popup->_closeButton.Get()->GetGameObject()));
    EXPECT_EQ(popup->CloseButton.Get(), nullptr);
    CustomizableButtonElement* ok = popup->_buttons[0].Get();
    CustomizableButtonElement* later = popup->_buttons[1].Get();
    EXPECT_EQ(ok->Text(), "OK");
    EXPECT_EQ(later->Text(), "LATER");
    EXPECT_EQ(later->Color(), Color::Hex(0x4FB6F2));
    EXPECT_FALSE(Shown(popup->_buttons[2].Get()->GetGameObject()));
    later->Button()->Click();
    // The two counters are separate so that a button wired to its neighbour's action would show:
    // LATER must raise second and leave first at 0.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    // Closed, its buttons are whole again and run nothing; opened closable with no title, it has its
    // close button and hides the empty title.
    Nav::Popup()->CloseNow();
    Frames(3);
    // The slot hidden for the two-button record is active again, so the next record starts from a
    // full set of buttons.
    EXPECT_TRUE(popup->_buttons[2].Get()->GetGameObject()->ActiveSelf());
    // The view object still exists after closing and can be clicked. Had it kept the old action,
    // first would be 1 here.
    ok->Button()->Click();
    EXPECT_EQ(first, 0);
    Nav::Popup()->Register(std::make_shared<GeneralInformationPopupParams>(
        "", nullptr, true,
        std::vector<CustomizableButtonParams>{{"OK", Color::Hex(0x3DD15F), [&] { ++first; }}}));
    Seconds(0.8f);
    // The same object is shown again, so the pointers to its buttons taken earlier are still good
    // for the second record.
    ASSERT_EQ(Nav::Popup()->ActivePopupView(), popup);
    EXPECT_FALSE(Shown(popup->_titleText.Get()->GetGameObject()));
    EXPECT_EQ(popup->CloseButton.Get(), popup->_closeButton.Get());
    EXPECT_TRUE(Shown(popup->_closeButton.Get()->GetGameObject()));
    ok->Button()->Click();
    // The OK button has now been clicked twice but counted once: the click on the closed popup did
    // nothing and the new record's action ran.
    EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace cubeisles::test
