// Pictures of the skin shop in the real program, drawn into a hidden window on the simulated clock
// (skipped without a display): the built-in player opens the shop at the start of level 2 with 2,000
// crystals and spins. With the prize machine the shop has its page dots; the spin's lit tile is gold;
// without the prize machine there are no dots. Copies go to /tmp/cubeisles-shop-*.png for a person to
// look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"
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
bool Green(Rgba8 p) {
    return p.g > p.r + 60 && p.g > p.b + 40;
}
bool Magenta(Rgba8 p) {
    return p.r > 150 && p.b > 170 && p.g < 120;
}

/// The frame of the first AutoplayChoice with `choice` in an event log; -1 without.
int FrameOfChoice(const std::string& log, const std::string& choice) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        JsonValue e;
        if (!Json::TryParse(line, e) || !e.Find("event") || e.Find("event")->AsString() != "AutoplayChoice")
            continue;
        if (e.Find("choice") && e.Find("choice")->AsString() == choice)
            return static_cast<int>(e.Find("frame")->AsInteger());
    }
    return -1;
}

class CustomizationScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the screenshot test";
        Dir = fs::path(::testing::TempDir()) / ("cubeisles_shop_shot_" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteOfflineSettings(Dir / "settings.json");
    }
    void TearDown() override {
        if (!Dir.empty() && !HasFailure()) fs::remove_all(Dir);
    }
    /// A fresh install with the switches of `remote` stored and 2,000 crystals.
    fs::path Install(const std::string& name, const std::string& remote) {
        StoreRemoteSettings(Dir / name, remote);
        PreferenceStore(Dir / name / PreferenceStore::kFileName).SetInt("Crystals", 2000);
        return Dir / name;
    }
    std::string Run(const std::string& name, const std::string& remote, const std::string& arguments) {
        const fs::path log = Dir / (name + ".txt");
        const int status = RunProgram("--headless --autoplay --seed 1 --size 540x960 --settings " +
                                          Quoted(Dir / "settings.json") + " --data-dir " +
                                          Quoted(Install(name, remote)) + " " + arguments,
                                      log);
        const std::string output = ReadText(log);
        EXPECT_EQ(status, 0) << arguments << "\n" << output;
        return output;
    }
    Image Shot(const std::string& name, const std::string& remote, int frame) {
        const fs::path png = Dir / (name + ".png");
        Run(name, remote, "--frames " + std::to_string(frame) + " --screenshot " + Quoted(png));
        std::error_code ignored;
        fs::copy_file(png, "/tmp/cubeisles-shop-" + name + ".png", fs::copy_options::overwrite_existing,
                      ignored);
        return Image::LoadPng(png.string());
    }

    fs::path Dir;
};

constexpr const char* kWithPrizeMachine = R"({"customizationEnabled": true, "pmEnabled": true})";
constexpr const char* kRouletteOnly = R"({"customizationEnabled": true})";

TEST_F(CustomizationScreenshotTest, BothLayoutsAndASpinMidWay) {
    const fs::path events = Dir / "events.jsonl";
    Run("timeline", kWithPrizeMachine, "--frames 700 --events " + Quoted(events));
    const std::string log = ReadText(events);
    const int opened = FrameOfChoice(log, "customize");
    const int spun = FrameOfChoice(log, "spin");
    ASSERT_GT(opened, 0) << "seed 1 opens the shop at the start of level 2\n" << log;
    ASSERT_GT(spun, opened) << log;

    struct Check {
        const char* What;
        int X0, X1, Y0, Y1;
        bool (*Wanted)(Rgba8);
        int AtLeast, AtMost;
    };
    // On the 540 x 960 picture: the page dots under the grid, the green spin pill bottom left, the
    // magenta gift pill bottom right, the gold of a lit tile inside the grid (below its gold header).
    const Check dots{"page dots", 235, 305, 745, 775, White, 200, 1 << 30};
    const Check spin{"spin pill", 40, 250, 800, 870, Green, 8000, 1 << 30};
    const Check gift{"gift pill", 300, 500, 800, 870, Magenta, 8000, 1 << 30};
    struct Picture {
        const char* Name;
        const char* Remote;
        int Frame;
        std::vector<Check> Checks;
    };
    const Picture pictures[] = {
        {"tabs",
         kWithPrizeMachine,
         opened + 60,
         {dots, spin, gift, {"no lit tile", 70, 470, 350, 740, Gold, 0, 500}}},
        {"spin",
         kWithPrizeMachine,
         spun + 40,
         {dots, {"a lit tile", 70, 470, 350, 745, Gold, 8000, 1 << 30}}},
        {"alone",
         kRouletteOnly,
         opened + 60,
         {spin, gift, {"no page dots", 235, 305, 745, 775, White, 0, 50}}},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.Name);
        const Image img = Shot(p.Name, p.Remote, p.Frame);
        ASSERT_EQ(img.Width(), 540);
        for (const Check& c : p.Checks) {
            const int n = CountPixels(img, c.X0, c.X1, c.Y0, c.Y1, c.Wanted);
            EXPECT_GE(n, c.AtLeast) << c.What;
            EXPECT_LE(n, c.AtMost) << c.What;
        }
    }
}

}  // namespace
}  // namespace cubeisles::test
