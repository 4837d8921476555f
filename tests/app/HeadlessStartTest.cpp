// What a headless start leaves undone: the program runs its first frame without loading the window's,
// the sound's or the video's libraries, and the game as it builds it on the shipped content lays its
// text out without painting a glyph, until something reads the glyph atlas.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/io/PreferenceStore.h"
#include "platform/ui/UiFont.h"
#include "support/HeadlessGameStart.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

using HeadlessStartTest = HeadlessGameStartTest;

TEST_F(HeadlessStartTest, TheFirstFramesPaintNoGlyphUntilTheAtlasIsRead) {
    UiFont* font = UiFont::Default();
    if (!font) GTEST_SKIP() << "no UI font installed";

    GameSceneOptions options;
    options.ContentDir = std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content";
    options.Seed = 1;
    ASSERT_TRUE(BuildGameScene(options));
    Frames(3);

    // The HUD's text asked for its cells; none was painted, and a read paints them all.
    const std::size_t placed = font->Atlas().PendingCells();
    EXPECT_GT(placed, 0u);
    const std::uint8_t* pixels = font->Atlas().Pixels();
    EXPECT_EQ(font->Atlas().PendingCells(), 0u);
    std::size_t lit = 0;
    for (int i = 0; i < font->Atlas().Width() * font->Atlas().StoredRows(); ++i)
        lit += pixels[i] >= 128 ? 1 : 0;
    EXPECT_GT(lit, placed) << "every placed cell holds part of its glyph";
}

class HeadlessProgramStartTest : public ProgramFolderTest {
protected:
    HeadlessProgramStartTest() : ProgramFolderTest("cubeisles_headless_start_") {}
};

TEST_F(HeadlessProgramStartTest, LoadsNoWindowSoundOrVideoLibrary) {
    WriteOfflineSettings(Dir / "settings.json");
    // The loader writes each library it maps, with what needed it, to a file per process (the shell's
    // and the program's).
    const std::filesystem::path trace = Dir / "loader";
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", trace.c_str(), 1);
    const int status = RunProgram("--headless --frames 1 --seed 1 --settings " +
                                      Quoted(Dir / "settings.json") + " --data-dir " + Quoted(Dir / "data"),
                                  Dir / "run.log");
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    ASSERT_EQ(status, 0) << ReadText(Dir / "run.log");

    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
        if (entry.path().filename().string().rfind("loader", 0) == 0) loaded += ReadText(entry.path());
    ASSERT_NE(loaded.find("file=libsqlite3"), std::string::npos) << "the loader's trace was not written";
    for (const char* library : {"file=libSDL2", "file=libavformat", "file=libavcodec", "file=libswscale"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library;
}

}  // namespace
}  // namespace cubeisles::test
