/*
 * Checks the size that Screen keeps for the whole process. Without a handler a resolution request
 * changes it directly; with one, the request is only passed on and the size stays until the window
 * reports a new one.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/render/Screen.h"

using namespace cubeisles;

namespace {

TEST(Screen, ResolutionRequestsGoToTheWindowAndSizeChangesAreAnnounced) {
    std::vector<std::tuple<int, int>> resized;
    Subscription t = Screen::Resized.Subscribe([&](int w, int h) { resized.emplace_back(w, h); });
    Screen::ReportSize(540, 960, false);
    // The size left by earlier code is unknown, so the report above may or may not have announced
    // a change.
    resized.clear();

    Screen::SetResolution(720, 1280, false);  // no window: the size simply changes
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    Screen::ReportSize(720, 1280, false);  // unchanged: no announcement
    Screen::SetResolution(0, 100, false);  // nonsense: ignored
    EXPECT_EQ(resized, (std::vector<std::tuple<int, int>>{{720, 1280}}));

    std::vector<std::tuple<int, int, bool>> asked;
    Screen::SetResolutionHandler([&](int w, int h, bool full) { asked.emplace_back(w, h, full); });
    Screen::SetResolution(1080, 1920, true);
    EXPECT_EQ(asked, (std::vector<std::tuple<int, int, bool>>{{1080, 1920, true}}));
    EXPECT_EQ(Screen::Width(), 720) << "the window reports what it really got";

    // The handler refers to the local `asked`, so it must be removed before the test returns.
    Screen::SetResolutionHandler(nullptr);
    t.Reset();
    Screen::ReportSize(540, 960, false);
}

}  // namespace
