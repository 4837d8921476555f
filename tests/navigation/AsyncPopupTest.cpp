// Async popups: content prepared behind the loading overlay, the popup shown once it is ready, and the
// time limit after which the popup gives up and takes its overlay with it.

#include "navigation/AsyncPopupParams.h"
#include "support/NavigationTest.h"

namespace cubeisles::test {
namespace {

// The tests steer SlowAsyncPopup through its static members ContentSeconds and Conditions, which
// they set before registering the popup so that the opening sees them. "A" is an ordinary popup
// used to show that the list moves on.
class AsyncPopupTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        DefinePopups<SlowAsyncPopup>({"ShopPopup"});
        DefinePopups({"A"});
        DefineOverlays({"LoadingOverlay", "NoInternetOverlay"});
    }
    // Each call makes a new shared record, so a test can change its callback or overlay flag
    // before registering it without touching another test's record.
    static std::shared_ptr<AsyncPopupParams> Record(int waitTimeInSeconds) {
        return std::make_shared<AsyncPopupParams>(PopupParams("ShopPopup"), waitTimeInSeconds);
    }
    // The cast gives null if ShopPopup is not built as a SlowAsyncPopup, and the tests use the
    // result directly, so the definition in SetUp must keep that class.
    SlowAsyncPopup* View() { return dynamic_cast<SlowAsyncPopup*>(Popups->GetView("ShopPopup")); }
};

TEST_F(AsyncPopupTest, ReadyContentClosesTheLoadingOverlayAndThenPopsIn) {
    Popups->Register(Record(5));
    Frames(1);
    EXPECT_EQ(ActivePopup(), "ShopPopup");
    EXPECT_TRUE(Overlays->CompareActiveContentType("LoadingOverlay"));
    EXPECT_FALSE(View()->IsShown()) << "nothing to show before the content is ready";
    EXPECT_EQ(Overlays->BackgroundImage->GetColor().a, 0) << "the popup's own dim is enough";
    FramesUntil("popup opened ShopPopup");
    // Equal times are allowed because the overlay may close in the same frame in which the popup
    // reports itself opened; it must not close later.
    EXPECT_LE(TimeOf("overlay closed LoadingOverlay"), TimeOf("popup opened ShopPopup"));
    EXPECT_TRUE(View()->IsShown());
    EXPECT_TRUE(View()->PopupOpened());
    EXPECT_FALSE(Overlays->ActiveView);
    EXPECT_FALSE(Lines("Waiting timer has finished").size());
}

TEST_F(AsyncPopupTest, ContentSlowerThanTheWaitTimeClosesThePopupAndItsLoadingOverlay) {
    // The content needs 5 s and the record allows 1 s, so the limit is reached first.
    SlowAsyncPopup::ContentSeconds = 5;
    int closeCallbacks = 0;
    auto record = Record(1);
    record->CloseCallback = [&](bool) { ++closeCallbacks; };
    Popups->Register(record);
    Frames(1);
    const double opened = Time::RealTime();
    FramesUntil("overlay closed LoadingOverlay");
    const double gaveUp = TimeOf("overlay closed LoadingOverlay") - opened;
    // With checks 0.1 s apart, a limit of 1 s is noticed after more than 1.0 s and by 1.1 s at the
    // latest; the 1e-6 only absorbs rounding.
    EXPECT_GT(gaveUp, 1.0);
    EXPECT_LE(gaveUp, 1.1 + 1e-6) << "the clock is looked at every 0.1 s";
    EXPECT_TRUE(Logs(LogKind::Info, "[AsyncPopupView] : Waiting timer has finished. Closing popup!"));
    FramesUntil("popup closed ShopPopup");
    EXPECT_FALSE(Happened("popup opened ShopPopup"));
    EXPECT_FALSE(View()->IsShown());
    EXPECT_EQ(closeCallbacks, 1);
    // About 1.1 s have passed since the opening, so 5 s more go beyond the moment when the content
    // would have been ready.
    Seconds(5);
    EXPECT_FALSE(Happened("popup opened ShopPopup")) << "the stopped preparation opens nothing later";
    EXPECT_EQ(ActivePopup(), "");
}

TEST_F(AsyncPopupTest, WithoutALimitItWaitsAsLongAsTheContentTakes) {
    SlowAsyncPopup::ContentSeconds = 4;
    Popups->Register(Record(AsyncPopupParams::NoLimit));
    Frames(1);
    // At 3.5 s the 4 s of content are not ready yet, so the overlay must still be up and the popup
    // neither opened nor closed.
    Seconds(3.5f);
    EXPECT_TRUE(Overlays->CompareActiveContentType("LoadingOverlay"));
    EXPECT_FALSE(Happened("popup closed ShopPopup"));
    FramesUntil("popup opened ShopPopup");
    EXPECT_TRUE(Happened("popup opened ShopPopup"));
}

TEST_F(AsyncPopupTest, APlainRecordIsWrappedAndWaitsWithoutLimit) {
    SlowAsyncPopup::ContentSeconds = 3;
    // Registering by type name passes no AsyncPopupParams, so the view has to wrap the record
    // itself before it can read a wait time.
    Popups->Register("ShopPopup");
    Frames(1);
    EXPECT_TRUE(SlowAsyncPopup::SawWrappedRecord);
    ASSERT_TRUE(View()->PopupParams);
    EXPECT_EQ(View()->PopupParams->WaitTimeInSeconds, AsyncPopupParams::NoLimit);
    FramesUntil("popup opened ShopPopup");
    EXPECT_GT(TimeOf("popup opened ShopPopup"), 3.0);
}

TEST_F(AsyncPopupTest, UnmetConditionsRefuseTheOpeningWithoutOverlayAndTheNextPopupFollows) {
    // The refusal comes before any waiting, so no loading overlay may appear even for a moment,
    // and the refused popup still reports its close so that "A" gets its turn.
    SlowAsyncPopup::Conditions = false;
    Popups->Register(Record(5));
    Popups->Register("A");
    Frames(1);
    EXPECT_FALSE(Overlays->ActiveView);
    FramesUntil("popup closed ShopPopup");
    EXPECT_FALSE(Happened("popup opened ShopPopup"));
    FramesUntil("popup opening A");
    EXPECT_EQ(ActivePopup(), "A");
}

TEST_F(AsyncPopupTest, GivingUpLeavesAnOverlayItDidNotOpen) {
    SlowAsyncPopup::ContentSeconds = 5;
    auto record = Record(1);
    // With this flag off the popup opens no overlay, so the one on screen belongs to someone else
    // and has to survive the popup giving up.
    record->ShowLoadingOverlay = false;
    Overlays->Open("NoInternetOverlay");
    Popups->Register(record);
    // 1.5 s is past the 1 s limit and the 0.1 s between checks, so the popup has given up by now.
    Seconds(1.5f);
    EXPECT_TRUE(Happened("popup closed ShopPopup"));
    EXPECT_TRUE(Overlays->CompareActiveContentType("NoInternetOverlay"));
}

}  // namespace
}  // namespace cubeisles::test
