// The demonstration with the navigation layer: the desktop build runs `--demo` for 120 frames and
// writes its last frame, which must show the reward popup (a white rounded card with a big dark title)
// over the sample panel, with the world and the panel dimmed behind it. Needs a display (the test
// script runs ctest under xvfb-run).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/Image.h"

using namespace cubeisles;

namespace {

struct Run {
    const char* Name;
    const char* Arguments;
};

/// Pixel statistics of a rectangle (x0..x1, y0..y1 from the top left).
struct Region {
    double r = 0, g = 0, b = 0;  ///< averages
    double white = 0;            ///< share of near-white pixels
    double dark = 0;             ///< share of dark pixels
};
Region Measure(const Image& img, int x0, int y0, int x1, int y1) {
    Region m;
    double n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = img.At(x, y);
            m.r += p.r;
            m.g += p.g;
            m.b += p.b;
            m.white += (p.r > 235 && p.g > 235 && p.b > 235) ? 1 : 0;
            m.dark += (p.r + p.g + p.b < 3 * 90) ? 1 : 0;
            ++n;
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    m.white /= n;
    m.dark /= n;
    return m;
}
std::string Describe(const Region& m) {
    return "rgb(" + std::to_string(static_cast<int>(m.r)) + "," + std::to_string(static_cast<int>(m.g)) +
           "," + std::to_string(static_cast<int>(m.b)) + ") white " + std::to_string(m.white) + " dark " +
           std::to_string(m.dark);
}

class NavigationScreenshot : public ::testing::TestWithParam<Run> {};

TEST_P(NavigationScreenshot, ShowsThePopupCardOverTheDimmedPanelAndWorld) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";

    const std::string base =
        ::testing::TempDir() + "cubeisles_nav_" + GetParam().Name + "_" + std::to_string(getpid());
    const std::string png = base + ".png", log = base + ".log";
    std::remove(png.c_str());
    // As for the demonstration's own screenshot test: the GL driver's one-time allocations at exit are
    // not the program's, whose memory the in-process tests check.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                            ":detect_leaks=0' '" CUBEISLES_BINARY "' " + GetParam().Arguments +
                            " --size 540x960 --data-dir '" + base + "_data' --screenshot '" + png + "' >'" + log +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << output;

    const Image img = Image::LoadPng(png);
    ASSERT_EQ(img.Width(), 540) << output;
    ASSERT_EQ(img.Height(), 960);

    // The card: white inside its left margin, corners rounded off.
    const Region margin = Measure(img, 56, 420, 86, 600);
    EXPECT_GT(margin.white, 0.95) << "white card: " << Describe(margin);
    const Region corner = Measure(img, 45, 200, 50, 205);
    EXPECT_LT(corner.white, 0.5) << "rounded corner: " << Describe(corner);

    // The big title, dark on the card.
    const Region title = Measure(img, 90, 275, 450, 405);
    EXPECT_GT(title.dark, 0.12) << "title: " << Describe(title);
    EXPECT_GT(title.white, 0.4) << "on white: " << Describe(title);

    // The sky above the card, dimmed: still bluish, far darker than the clear sky (blue above 200).
    const Region sky = Measure(img, 120, 0, 420, 20);
    EXPECT_LT(sky.b, 170) << "dimmed sky: " << Describe(sky);
    EXPECT_GT(sky.b, 60) << "dimmed, not black: " << Describe(sky);
    EXPECT_GT(sky.b, sky.r) << Describe(sky);

    // The panel's green button under the card, dimmed too (its clear face is above 200 in green).
    const Region button = Measure(img, 50, 740, 160, 780);
    EXPECT_GT(button.g, button.r + 20) << "panel button: " << Describe(button);
    EXPECT_GT(button.g, button.b + 20) << Describe(button);
    EXPECT_LT(button.g, 170) << "dimmed: " << Describe(button);

    std::remove(png.c_str());
    std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Runs, NavigationScreenshot,
                         ::testing::Values(Run{"Window", "--demo --frames 120"},
                                           Run{"Headless", "--headless --demo --frames 120"}),
                         [](const ::testing::TestParamInfo<Run>& run) {
                             return std::string(run.param.Name);
                         });

}  // namespace
