// The shipped skins are what tools/skinart makes: its check passes on content/skins, and fails, naming
// the skin, when one texel of one texture is changed. Under xvfb-run the check draws every thumbnail
// again with the GL renderer; without a display it holds them to their shape only.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Image.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

/// Runs skinart with `arguments`, its output to `log`; the exit status, or -1 when it did not exit.
int RunSkinArt(const std::string& arguments, const fs::path& log) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The GL driver's one-time allocations are not the tool's; see docs/render.md.
    const std::string cmd = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' '" +
                            CUBEISLES_SKINART "' " + arguments + " >" + Quoted(log) + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SkinArtTest, TheShippedSkinsAreWhatTheToolMakesAndAChangedTexelIsCaught) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("cubeisles_skinart_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shipped = fs::path(CUBEISLES_SOURCE_DIR) / "content" / "skins";

    const fs::path log = dir / "check.txt";
    ASSERT_EQ(RunSkinArt("--check " + Quoted(shipped), log), 0) << ReadText(log);
    EXPECT_NE(ReadText(log).find("16 textures equal"), std::string::npos) << ReadText(log);

    const fs::path copy = dir / "skins";
    fs::copy(shipped, copy, fs::copy_options::recursive);
    const std::string beachBall = (copy / "textures" / "skin_7.png").string();
    Image texture = Image::LoadPng(beachBall);
    ASSERT_FALSE(texture.Empty());
    Rgba8 texel = texture.At(40, 60);
    texel.g = static_cast<std::uint8_t>(texel.g ^ 1);
    texture.Set(40, 60, texel);
    ASSERT_TRUE(texture.SavePng(beachBall));
    const fs::path changed = dir / "changed.txt";
    EXPECT_EQ(RunSkinArt("--check " + Quoted(copy), changed), 1) << ReadText(changed);
    const std::string output = ReadText(changed);
    EXPECT_NE(output.find("skin 7: " + beachBall + " is not what skinart paints"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("skin 6:"), std::string::npos) << "only the changed skin is named\n" << output;
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace cubeisles::test
