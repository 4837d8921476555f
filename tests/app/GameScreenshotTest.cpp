// A picture of the game as it starts: the first island of level 1 under the HUD, with the built-in
// player mid-drag so that the aim path shows. Drawn by the real program into a hidden window on the
// simulated clock; needs a display (run under xvfb-run) and is skipped without one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/Image.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

int CountPixels(const Image& img, int x0, int x1, int y0, int y1, bool (*wanted)(Rgba8)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += wanted(img.At(x, y));
    return n;
}

bool Gold(Rgba8 p) {
    return p.r > 220 && p.g > 160 && p.g < 225 && p.b < 110;
}
bool White(Rgba8 p) {
    return p.r > 238 && p.g > 238 && p.b > 238;
}
bool Saturated(Rgba8 p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 90;
}

TEST(GameScreenshotTest, TheFirstIslandShowsUnderTheHudWithTheAimPath) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";
    const fs::path dir = fs::path(::testing::TempDir()) / ("cubeisles_game_shot_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "game.png", log = dir / "out.txt";
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Frame 56: the player has pressed and is pulling sideways; the shot is not yet fired.
    const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                            ":detect_leaks=0' '" CUBEISLES_BINARY
                            "' --headless --autoplay --seed 3 --frames 56 --size 540x960 --data-dir '" +
                            (dir / "data").string() + "' --screenshot '" + png.string() + "' >'" +
                            log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << output;

    const Image img = Image::LoadPng(png.string());
    ASSERT_EQ(img.Width(), 540) << output;
    ASSERT_EQ(img.Height(), 960);
    // HUD: the current level's gold circle at the top left, the next level's at the top right, white
    // digits and the current stage's white pip between them.
    EXPECT_GT(CountPixels(img, 40, 140, 30, 130, Gold), 1500) << "the current level's circle";
    EXPECT_GT(CountPixels(img, 60, 120, 50, 110, White), 40) << "its number";
    EXPECT_GT(CountPixels(img, 230, 310, 50, 110, White), 300) << "the current stage's pip";
    // The island: the middle third is its bright cubes.
    EXPECT_GT(CountPixels(img, 60, 480, 320, 640, Saturated), 420 * 320 / 8) << "the island's colours";
    // The aim path: white markers between the ball and the island.
    EXPECT_GT(CountPixels(img, 200, 340, 480, 780, White), 60) << "the aim markers";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cubeisles::test
