// Pictures of the real program, drawn into a hidden window on the simulated clock; they need a display
// (run under xvfb-run) and are skipped without one. The first island of level 1 under the HUD, with the
// built-in player mid-drag so that the aim path shows; and one seed, one picture: two runs with the same
// seed draw the praise word after a blast and the crystals flying off the victory card alike, byte for
// byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/io/Json.h"
#include "platform/render/Image.h"
#include "support/ProgramRun.h"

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
/// The light blue of a crystal (not the darker blue of the counter's digits, nor the pale counter pill).
bool Crystal(Rgba8 p) {
    return p.b > 200 && p.g > 150 && p.r < 170 && p.g < p.b;
}

class GameScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";
        Dir = fs::path(::testing::TempDir()) / ("cubeisles_game_shot_" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        if (!Dir.empty() && !HasFailure()) fs::remove_all(Dir);
    }

    /// Runs the program headless under `name` (its data folder, picture and output are named after it),
    /// from the data folder `data` when given, else a fresh install; returns its output.
    std::string Run(const std::string& name, const std::string& arguments, const fs::path& data = {}) {
        const fs::path log = Dir / (name + ".txt");
        const int status = RunProgram(
            "--headless --data-dir " + Quoted(data.empty() ? Dir / name : data) + " " + arguments, log);
        const std::string output = ReadText(log);
        EXPECT_EQ(status, 0) << arguments << "\n" << output;
        return output;
    }

    fs::path Dir;
};

TEST_F(GameScreenshotTest, TheFirstIslandShowsUnderTheHudWithTheAimPath) {
    const fs::path png = Dir / "game.png";
    // Frame 56: the player has pressed and is pulling sideways; the shot is not yet fired.
    const std::string output =
        Run("game", "--autoplay --seed 3 --frames 56 --size 540x960 --screenshot " + Quoted(png));
    ASSERT_FALSE(HasFailure());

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
}

/// The frame of the first event named `name` (with `field` = `value` when given) in a log; -1 without.
int FrameOf(const std::string& log, const std::string& name, const char* field = nullptr,
            const std::string& value = {}) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        JsonValue e;
        if (!Json::TryParse(line, e) || !e.Find("event") || e.Find("event")->AsString() != name) continue;
        if (field && (!e.Find(field) || e.Find(field)->AsString() != value)) continue;
        return static_cast<int>(e.Find("frame")->AsInteger());
    }
    return -1;
}

TEST_F(GameScreenshotTest, OneSeedDrawsThePraiseAndTheFlyingCrystalsAlike) {
    // Offline, with customizations on (stored from an earlier run), so that the victory card shows the
    // crystals it pays and they fly to the balance when the player goes on.
    const fs::path settings = Dir / "settings.json";
    WriteOfflineSettings(settings);
    auto install = [&](const std::string& name) {
        StoreRemoteSettings(Dir / name, R"({"customizationEnabled": true})");
        return Dir / name;
    };
    const std::string common = "--autoplay --seed 7 --size 270x480 --settings " + Quoted(settings);

    // Where the moments fall, from the same run's event log (no picture, so no drawing to pay for).
    const fs::path events = Dir / "events.jsonl";
    Run("timeline", common + " --frames 360 --events " + Quoted(events), install("timeline"));
    const std::string log = ReadText(events);
    const int detonated = FrameOf(log, "Detonated");
    const int choice = FrameOf(log, "AutoplayChoice", "choice", "continue");
    ASSERT_GT(detonated, 0) << log;
    ASSERT_GT(choice, detonated) << "the victory popup's continue was pressed\n" << log;

    struct Moment {
        const char* Name;
        int Frame;
        int X0, X1, Y0, Y1;  ///< where it shows, on the 270 x 480 picture
        bool (*Wanted)(Rgba8);
        int AtLeast;
    };
    // The phrase pops in 0.3 s after the blast and is at its largest 0.3 s later; the crystals burst out
    // of the earned counter for 0.3 s when the player goes on, then fly up to the balance.
    const Moment moments[] = {
        {"praise", detonated + 36, 12, 258, 100, 175, White, 800},
        {"crystals", choice + 20, 110, 170, 180, 245, Crystal, 150},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.Name);
        const std::string frames = " --frames " + std::to_string(m.Frame) + " --screenshot ";
        const std::string name = m.Name;
        const fs::path first = Dir / (name + "-a.png"), second = Dir / (name + "-b.png");
        Run(name + "-a", common + frames + Quoted(first), install(name + "-a"));
        Run(name + "-b", common + frames + Quoted(second), install(name + "-b"));
        const std::string picture = ReadText(first);
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(picture == ReadText(second))
            << "two runs of one seed drew different pictures: " << first << " and " << second;
        const Image img = Image::LoadPng(first.string());
        ASSERT_EQ(img.Width(), 270);
        EXPECT_GE(CountPixels(img, m.X0, m.X1, m.Y0, m.Y1, m.Wanted), m.AtLeast) << "it is on the picture";
    }
}

}  // namespace
}  // namespace cubeisles::test
