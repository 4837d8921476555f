#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/render/Image.h"

using namespace cubeisles;

namespace {

struct Run {
    const char* Name;
    const char* Arguments;
};

/// Average colour of a band of rows.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb Average(const Image& img, int y0, int y1, int x0 = 0, int x1 = -1) {
    Rgb sum;
    double n = 0;
    if (x1 < 0) x1 = img.Width();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba8 p = img.At(x, y);
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            ++n;
        }
    return {sum.r / n, sum.g / n, sum.b / n};
}

/// Hue sector (0..5: red, yellow, green, cyan, blue, magenta) of a saturated pixel, -1 for a pale one.
int HueSector(Rgba8 p) {
    int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    if (hi - lo < 80) return -1;
    double d = hi - lo, h;
    if (hi == p.r)
        h = (p.g - p.b) / d;
    else if (hi == p.g)
        h = 2 + (p.b - p.r) / d;
    else
        h = 4 + (p.r - p.g) / d;
    if (h < 0) h += 6;
    return static_cast<int>(h + 0.5) % 6;
}

class DemoScreenshot : public ::testing::TestWithParam<Run> {};

// The desktop build draws the demonstration and writes its last frame; the picture must show the sky
// at the top and the block of bright cubes in the middle. Needs a display (the test script runs
// ctest under xvfb-run).
TEST_P(DemoScreenshot, ShowsSkyAboveAndBrightCubesInTheMiddle) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";

    const std::string base =
        ::testing::TempDir() + "cubeisles_" + GetParam().Name + "_" + std::to_string(getpid());
    const std::string png = base + ".png", log = base + ".log";
    std::remove(png.c_str());
    // The GL driver and D-Bus keep a few one-time allocations past their own unloading at exit, which
    // the leak checker cannot attribute; the program's own memory is checked by the in-process tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                      ":detect_leaks=0' '" CUBEISLES_BINARY "' " + GetParam().Arguments +
                      " --size 540x960 --screenshot '" + png + "' >'" + log + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << output;

    Image img = Image::LoadPng(png);
    ASSERT_EQ(img.Width(), 540) << output;
    ASSERT_EQ(img.Height(), 960);

    // Not blank: plenty of different colours.
    std::set<int> colours;
    for (int y = 0; y < img.Height(); y += 3)
        for (int x = 0; x < img.Width(); x += 3) {
            Rgba8 p = img.At(x, y);
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    EXPECT_GT(colours.size(), 300u) << "the picture is nearly uniform";

    // Sky: pale cyan at the top, warmer and lighter towards the horizon.
    // The corners of the top band and the strip left of the far island stay clear of the HUD and titles.
    Rgb top = Average(img, 0, 20, 120, 420);
    EXPECT_GT(top.b, 200);
    EXPECT_GT(top.b, top.r + 60) << "cyan, not grey";
    EXPECT_GT(top.g, top.r);
    Rgb lower = Average(img, 290, 320, 0, 280);
    EXPECT_GT(lower.r, top.r + 60) << "cream towards the horizon";

    // Middle third: mostly saturated cube colours, of at least five hues.
    int saturated = 0, total = 0;
    int hues[6] = {};
    for (int y = 360; y < 640; y += 2)
        for (int x = 140; x < 400; x += 2) {
            int h = HueSector(img.At(x, y));
            ++total;
            if (h >= 0) {
                ++saturated;
                ++hues[h];
            }
        }
    EXPECT_GT(saturated, total * 7 / 10) << "the middle should be the block of bright cubes";
    int distinct = 0;
    for (int h : hues) distinct += h > total / 50;
    EXPECT_GE(distinct, 5) << "the block's palette";
    std::remove(png.c_str());
    std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Runs, DemoScreenshot,
                         ::testing::Values(Run{"Window", "--demo --world-only --frames 30"},
                                           Run{"Headless", "--headless --demo --world-only --frames 30"}),
                         [](const ::testing::TestParamInfo<Run>& run) {
                             return std::string(run.param.Name);
                         });

}  // namespace
