// What a headless start leaves undone: the game as the program builds it on the shipped content runs its
// first frames without loading the window's, the sound's or the video's libraries, and lays its text out
// without painting a glyph, until something reads the glyph atlas.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "platform/core/Engine.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DateTime.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiInput.h"
#include "runtime/InternetConnectionController.h"
#include "support/EngineTest.h"

namespace cubeisles::test {
namespace {

/// The shared libraries of this process whose file names hold one of `names`.
std::vector<std::string> MappedLibraries(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::string file = std::filesystem::path(line.substr(line.find_last_of(' ') + 1)).filename();
        for (const std::string& name : names)
            if (file.rfind(name, 0) == 0 && std::find(found.begin(), found.end(), file) == found.end())
                found.push_back(file);
    }
    return found;
}

class HeadlessStartTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PreferenceStore::CloseCurrent();
        Reachability::SetOverride([] { return NetworkReachability::NotReachable; });
        InternetConnectionController::SetHasConnection(false);
        Screen::ReportSize(540, 960, false);
        StartSimulatedCalendar();
        PointerInput::Instance().SetRouter(&UiInput::Route);
    }
    void TearDown() override {
        Engine::Reset();
        PointerInput::Instance().SetRouter(nullptr);
        DateTime::SetUtcSource(nullptr);
        Reachability::SetOverride(nullptr);
        InternetConnectionController::SetHasConnection(true);
        PreferenceStore::CloseCurrent();
        EngineTest::TearDown();
    }
};

TEST_F(HeadlessStartTest, TheFirstFramesLoadNoWindowSoundOrVideoLibraryAndPaintNoGlyph) {
    const std::vector<std::string> deferred = {"libSDL2", "libavformat", "libavcodec", "libswscale"};
    // Another test of this process may have opened a window or played a clip already.
    if (!MappedLibraries(deferred).empty()) GTEST_SKIP() << "loaded before this test";
    UiFont* font = UiFont::Default();
    if (!font) GTEST_SKIP() << "no UI font installed";

    GameSceneOptions options;
    options.ContentDir = std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content";
    options.Seed = 1;
    ASSERT_TRUE(BuildGameScene(options));
    Frames(3);

    EXPECT_EQ(MappedLibraries(deferred), std::vector<std::string>{});
    // The HUD's text asked for its cells; none was painted, and a read paints them all.
    const std::size_t placed = font->Atlas().PendingCells();
    EXPECT_GT(placed, 0u);
    const std::uint8_t* pixels = font->Atlas().Pixels();
    EXPECT_EQ(font->Atlas().PendingCells(), 0u);
    std::size_t lit = 0;
    for (int i = 0; i < font->Atlas().Width() * font->Atlas().Height(); ++i) lit += pixels[i] >= 128 ? 1 : 0;
    EXPECT_GT(lit, placed) << "every placed cell holds part of its glyph";
}

}  // namespace
}  // namespace cubeisles::test
