// The demonstration's rewarded video on screen: the desktop build runs `--demo --headless --autoplay
// --seed 1`; the built-in player presses "WATCH AD" once a video has loaded (with seed 1 the first load
// finds no ad, so the second one is played, from about 10.5 s on), and the last frame, a few seconds
// into the video, must be the full-screen ad: its close cross, reward countdown, progress bar and green
// install button where the ad puts them, and nothing of the demonstration left showing. Needs a display
// (the test script runs ctest under xvfb-run).
//
// Positions are the ad's layout on the 1080 x 1920 reference canvas, halved for the 540 x 960 window.
// The picture is kept as /tmp/cubeisles_ads_demo.png for a person to look at.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/Image.h"

using namespace cubeisles;

namespace {

constexpr const char* kKeptPicture = "/tmp/cubeisles_ads_demo.png";
constexpr int kAdFrames = 780;   // 13 s: about 2.5 s into the video
constexpr int kDemoFrames = 90;  // 1.5 s: before the built-in player may press

bool IsWhite(Rgba8 p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}
bool IsGreen(Rgba8 p) {
    return p.g > p.r + 60 && p.g > p.b + 40;
}
int Brightness(Rgba8 p) {
    return p.r + p.g + p.b;
}

/// Share of the pixels of a rectangle (x0..x1, y0..y1 from the top left) that pass `test`.
template <class Test>
double Share(const Image& img, int x0, int y0, int x1, int y1, Test test) {
    double hits = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            hits += test(img.At(x, y)) ? 1 : 0;
            ++n;
        }
    return hits / n;
}
double MeanBrightness(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += Brightness(img.At(x, y));
            ++n;
        }
    return sum / n;
}

class AdsDemoScreenshot : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(_dir); }

    /// Runs the demonstration for `frames` frames and loads its last frame.
    Image Shoot(const std::string& name, const std::string& arguments, int frames) {
        const std::string base = _dir + "/" + name;
        const std::string png = base + ".png", log = base + ".log";
        std::filesystem::create_directories(base + "-data");
        // As for the demonstration's own screenshot test: the GL driver's one-time allocations at exit
        // are not the program's, whose memory the in-process tests check.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                                ":detect_leaks=0' '" CUBEISLES_BINARY "' --demo --headless " + arguments +
                                " --seed 1 --frames " + std::to_string(frames) + " --data-dir '" + base +
                                "-data' --size 540x960 --screenshot '" + png + "' >'" + log + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << output;
        Image img = Image::LoadPng(png);
        EXPECT_EQ(img.Width(), 540) << output;
        EXPECT_EQ(img.Height(), 960);
        return img;
    }

    std::string _dir = ::testing::TempDir() + "cubeisles_ads_demo_" + std::to_string(getpid());
};

TEST_F(AdsDemoScreenshot, TheWatchAdPillPlaysAFullScreenRewardedVideo) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";

    const Image demo = Shoot("demo", "--autoplay", kDemoFrames);
    const Image ad = Shoot("ad", "--autoplay", kAdFrames);
    if (HasFailure()) return;
    ad.SavePng(kKeptPicture);

    // Wherever the demonstration was (HUD, title, popup, panel, world), the ad is.
    int differing = 0, points = 0;
    for (int y = 10; y < 960; y += 20)
        for (int x = 10; x < 540; x += 20) {
            const Rgba8 a = ad.At(x, y), d = demo.At(x, y);
            differing += std::abs(a.r - d.r) + std::abs(a.g - d.g) + std::abs(a.b - d.b) > 60 ? 1 : 0;
            ++points;
        }
    EXPECT_GT(differing, points * 9 / 10) << differing << " of " << points << " points changed";

    // Top right: the close button's white cross on its dark disc (centre at 479, 61).
    EXPECT_GT(Share(ad, 469, 51, 490, 72, IsWhite), 0.2) << "close cross";
    // Top centre: the reward countdown, white words on a dark plate darker than the backdrop under it.
    EXPECT_GT(Share(ad, 140, 45, 400, 78, IsWhite), 0.05) << "countdown text";
    EXPECT_LT(MeanBrightness(ad, 132, 50, 140, 72), MeanBrightness(ad, 132, 100, 140, 122) - 100)
        << "countdown plate";
    // Bottom: the progress bar, played (white) from its left end, the rest of the track still dark.
    EXPECT_GT(Share(ad, 36, 899, 60, 906, IsWhite), 0.9) << "played part of the bar";
    EXPECT_LT(Share(ad, 400, 899, 500, 906, IsWhite), 0.1) << "unplayed part of the bar";
    // Under the creative: the green install button (left end of its face at 112..130).
    EXPECT_GT(Share(ad, 112, 630, 130, 680, IsGreen), 0.8) << "install button";
}

}  // namespace
