// What a window run leaves unloaded: on a machine whose sound device does not open, the program plays
// silent without ever loading the mixer and the decoders' libraries it brings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

class WindowStartTest : public ProgramFolderTest {
protected:
    WindowStartTest() : ProgramFolderTest("cubeisles_window_start_") {}
};

TEST_F(WindowStartTest, ASoundDeviceThatDoesNotOpenLoadsNoMixer) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the window test";
    WriteOfflineSettings(Dir / "settings.json");
    const std::filesystem::path trace = Dir / "loader";
    // A card that no machine has, so that the device fails here as it does on one without sound.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:97,0", 1);
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", trace.c_str(), 1);
    const int status = RunProgram("--autoplay --frames 20 --seed 1 --settings " +
                                      Quoted(Dir / "settings.json") + " --data-dir " + Quoted(Dir / "data"),
                                  Dir / "run.log");
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    const std::string log = ReadText(Dir / "run.log");
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("playing silent"), std::string::npos) << log;

    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
        if (entry.path().filename().string().rfind("loader", 0) == 0) loaded += ReadText(entry.path());
    ASSERT_NE(loaded.find("file=libSDL2-2.0"), std::string::npos) << "the window's library was not traced";
    EXPECT_EQ(loaded.find("file=libSDL2_mixer"), std::string::npos);
}

}  // namespace
}  // namespace cubeisles::test
