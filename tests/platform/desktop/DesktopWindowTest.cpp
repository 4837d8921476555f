// The window's multisampling: what it asks for on a GPU, and what it keeps on a software rasterizer,
// where every sample is paid on the CPU; made at the first try where the X server tells which it is.
// Each window opens in a child process, as the other GL tests do.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/SoftwareGlGuess.h"

namespace cubeisles {
namespace {

/// The exit code of a child that opens a hidden window: 1 when it could not, else 2 + its samples
/// * 2 + 1 when the GL draws on the CPU, + 64 when it took more than one window to open.
int OpenAndReport(int samples, int softwareSamples) {
    DesktopWindow window;
    WindowSettings settings;
    settings.Width = 64;
    settings.Height = 64;
    settings.Hidden = true;
    settings.VSync = false;
    settings.Samples = samples;
    settings.SoftwareSamples = softwareSamples;
    if (!window.Open(settings)) return 1;
    const std::string gl = window.Describe();
    const bool software = gl.find("llvmpipe") != std::string::npos ||
                          gl.find("softpipe") != std::string::npos ||
                          gl.find("SwiftShader") != std::string::npos;
    const int code =
        2 + window.Samples() * 2 + (software ? 1 : 0) + (window.WindowsMadeToOpen() > 1 ? 64 : 0);
    window.Close();
    return code;
}

TEST(DesktopWindowTest, ASoftwareRasterizerGetsItsOwnMultisamplingAndAGpuTheOneAskedFor) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run for the GL test";
    struct Case {
        int Samples, SoftwareSamples;
    };
    for (const Case c : {Case{4, 0}, Case{4, 4}, Case{0, 0}, Case{0, 4}}) {
        SCOPED_TRACE("samples " + std::to_string(c.Samples) + ", on the CPU " +
                     std::to_string(c.SoftwareSamples));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(OpenAndReport(c.Samples, c.SoftwareSamples));
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status) % 64;
        const bool madeAgain = WEXITSTATUS(status) >= 64;
        ASSERT_GE(code, 2) << "the window did not open";
        const bool software = (code - 2) % 2 == 1;
        const int got = (code - 2) / 2;
        const int wanted = software ? c.SoftwareSamples : c.Samples;
        // A driver may refuse multisampling (the window then has none), never give more than asked.
        if (wanted == 0) {
            EXPECT_EQ(got, 0);
        } else {
            EXPECT_TRUE(got == 0 || got >= wanted) << got;
        }
        if (software && c.SoftwareSamples == 4) {
            EXPECT_EQ(got, 4) << "llvmpipe draws four samples";
        }
        // An X server without direct rendering (Xvfb) is known to mean a software rasterizer before any
        // window exists, so the first window is the one kept.
        if (XServerWithoutDirectRendering(display)) {
            EXPECT_TRUE(software) << "Mesa drew on a GPU through a server without direct rendering";
            EXPECT_FALSE(madeAgain) << "the window was made twice";
        }
    }
}

TEST(SoftwareGlGuessTest, MesasSoftwareSwitchAndADisplayThatCannotBeAsked) {
    struct Case {
        const char* Value;
        bool Forced;
    };
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"1", true}, Case{"true", true},
                         Case{"YES", true}, Case{"y", true}, Case{"0", false}, Case{"false", false},
                         Case{"no", false}, Case{"2", false}, Case{"on", false}}) {
        SCOPED_TRACE(c.Value ? c.Value : "unset");
        EXPECT_EQ(SoftwareGlForced(c.Value), c.Forced);
    }
    // No display to ask, or one that does not answer: nothing is known, so nothing is assumed.
    EXPECT_FALSE(XServerWithoutDirectRendering(nullptr));
    EXPECT_FALSE(XServerWithoutDirectRendering(""));
    EXPECT_FALSE(XServerWithoutDirectRendering(":65000"));
}

}  // namespace
}  // namespace cubeisles
