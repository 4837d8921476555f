// The wait list (a stack at its front, a queue at its back) and the parameter records.

#include <gtest/gtest.h>

#include <vector>

#include "navigation/AsyncPopupParams.h"
#include "navigation/OverlayParams.h"
#include "navigation/PanelParams.h"
#include "navigation/PopupParams.h"
#include "navigation/StackQueue.h"

using namespace cubeisles;

namespace {

// Copies the list front to back through its iterators, leaving the list unchanged, so a single
// comparison checks both content and order.
std::vector<int> Contents(const StackQueue<int>& q) {
    return {q.begin(), q.end()};
}

TEST(StackQueueTest, PushGoesToTheFrontEnqueueToTheBackAndPopTakesTheFront) {
    StackQueue<int> q;
    // An empty list answers with an empty optional, so callers must test the result before using
    // it.
    EXPECT_FALSE(q.Pop().has_value());
    EXPECT_FALSE(q.PeekStack().has_value());
    q.Enqueue(1);
    q.Enqueue(2);
    q.Push(0);
    q.Enqueue(3);
    q.Push(-1);
    // Step by step: 1, 2 after the two enqueues; 0, 1, 2 after the push; 0, 1, 2, 3 after the next
    // enqueue; then -1 goes in front.
    EXPECT_EQ(Contents(q), (std::vector<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(q.Count(), 5);
    EXPECT_EQ(q.PeekStack(), -1);
    EXPECT_EQ(q.Count(), 5) << "peeking leaves the front in place";
    EXPECT_TRUE(q.CheckIfExists(2));
    EXPECT_FALSE(q.CheckIfExists(7));
    EXPECT_EQ(q.Pop(), -1);
    EXPECT_EQ(q.Pop(), 0);
    EXPECT_EQ(Contents(q), (std::vector<int>{1, 2, 3}));
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_FALSE(q.Pop().has_value());
}

TEST(StackQueueTest, PopupRecordsAreTheSameWhenTheirContentTypesAre) {
    // The list holds shared pointers, which would compare by address by default; PopupParamsEqual
    // makes two separate records match when they name the same content.
    StackQueue<std::shared_ptr<PopupParams>, PopupParamsEqual> q;
    q.Enqueue(std::make_shared<PopupParams>("VictoryPopup"));
    // The probe differs from the queued record in navigation type and ForceShow, yet still counts
    // as present.
    EXPECT_TRUE(
        q.CheckIfExists(std::make_shared<PopupParams>("VictoryPopup", NavigationType::Stack, nullptr, true)));
    // The hash has to agree with that equality, so it depends on the content type alone.
    EXPECT_FALSE(q.CheckIfExists(std::make_shared<PopupParams>("GameOverPopup")));
    EXPECT_EQ(std::hash<PopupParams>{}(PopupParams("VictoryPopup")),
              std::hash<std::string>{}("VictoryPopup"));
}

TEST(ParamsTest, RecordsStartFromTheirDocumentedDefaults) {
    const PopupParams popup("P");
    EXPECT_EQ(popup.NavigationType, NavigationType::Queue);
    EXPECT_FALSE(popup.ForceShow);
    EXPECT_TRUE(popup.ShowBackgroundImage);
    EXPECT_FALSE(popup.CustomOpeningAnimation);

    const OverlayParams overlay("O");
    EXPECT_FALSE(overlay.IgnoreCloseButton);
    EXPECT_TRUE(overlay.ShowBackgroundImage);
    EXPECT_TRUE(overlay.AnimationEnabled);

    // The single argument sets AnimationEnabled; the content type is fixed by the record itself.
    const LoadingOverlayParams loading(false);
    EXPECT_EQ(loading.ContentType, "LoadingOverlay");
    EXPECT_FALSE(loading.IgnoreCloseButton);
    EXPECT_TRUE(loading.ShowBackgroundImage);
    EXPECT_FALSE(loading.AnimationEnabled);

    // Pins the numeric values, so adding or moving an enumerator ahead of these shows up here.
    EXPECT_EQ(static_cast<int>(NavigationType::Stack), 1);
    EXPECT_EQ(static_cast<int>(PanelTransitionType::Slide), 9);
    EXPECT_EQ(static_cast<int>(PanelTransitionType::Crossfade), 10);
}

TEST(ParamsTest, AsyncRecordTakesOverThePopupRecordWithBackgroundAndLoadingOverlayOn) {
    bool closed = false;
    // The last two arguments are ForceShow, on, and ShowBackgroundImage, off. The background is
    // off so that the check below can tell a forced value from a copied one.
    PopupParams popup(
        "ShopPopup", NavigationType::Stack, [](GameObject*, std::function<void()> done) { done(); }, true,
        false);
    popup.CloseCallback = [&](bool) { closed = true; };
    popup.SortingOrder = 205;
    const AsyncPopupParams async(popup, 7);
    EXPECT_EQ(async.ContentType, "ShopPopup");
    EXPECT_EQ(async.NavigationType, NavigationType::Stack);
    EXPECT_TRUE(async.CustomOpeningAnimation);
    EXPECT_TRUE(async.ForceShow);
    EXPECT_TRUE(async.ShowBackgroundImage) << "always dimmed";
    EXPECT_TRUE(async.ShowLoadingOverlay);
    EXPECT_EQ(async.LoadingOverlayContentType, "LoadingOverlay");
    EXPECT_EQ(async.WaitTimeInSeconds, 7);
    // Wrapping a record must not lose what its opener asked for.
    EXPECT_EQ(async.SortingOrder, 205);
    ASSERT_TRUE(async.CloseCallback);
    // The flag is captured by reference, so calling the wrapped record's callback proves that it
    // still reaches the opener's own function.
    async.CloseCallback(true);
    EXPECT_TRUE(closed);
}

TEST(ParamsTest, PanelShallowCopyHasEveryFieldAndIsANewRecord) {
    int opened = 0;
    auto original =
        std::make_shared<PanelParams>("InGamePanel", NavigationType::Stack, PanelTransitionType::Crossfade);
    original->OpenCallback = [&] { ++opened; };
    auto copy = original->CreateShallowCopy();
    // Compares the pointers, not the contents: the copy must be a separate object.
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->ContentType, "InGamePanel");
    EXPECT_EQ(copy->NavigationType, NavigationType::Stack);
    EXPECT_EQ(copy->TransitionType, PanelTransitionType::Crossfade);
    // The copied callback keeps its captured reference, so it raises the same counter as the
    // original would.
    copy->OpenCallback();
    EXPECT_EQ(opened, 1);
    // Changing the copy must leave the original alone, so a caller can adjust a copied record
    // without altering the one it came from.
    copy->TransitionType = PanelTransitionType::Slide;
    EXPECT_EQ(original->TransitionType, PanelTransitionType::Crossfade);
}

}  // namespace
