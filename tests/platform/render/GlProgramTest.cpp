// The GL helper both backends build their shaders with: a program that compiles and links is made, and a
// shader that does not compile or a pair that does not link is refused with the driver's reason on the
// console, naming the backend and the program. Runs in a child with a hidden GL ES 3 context (under Xvfb);
// skipped without a display. Costs one context, well under a second.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/PlatformLog.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/OffscreenGlSurface.h"
#include "support/ChildProcess.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;
constexpr unsigned kArrayBuffer = 0x8892;  // GL_ARRAY_BUFFER

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
out vec2 v_uv;
void main() { v_uv = a_position.xy; gl_Position = vec4(a_position, 1.0); }
)";
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = vec4(v_uv, 0.0, 1.0); }
)";
// Reads the varying as another type than the vertex shader writes: each compiles, the pair does not link.
const char* kMismatchedFragment = R"(#version 300 es
precision mediump float;
in vec4 v_uv;
out vec4 o_color;
void main() { o_color = v_uv; }
)";
const char* kBrokenFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0) + ; }
)";

std::string BuildAndCheck(int& exitCode) {
    std::string why;
    auto surface = OffscreenGlSurface::Create(16, 16, &why);
    if (!surface) {
        exitCode = kSkip;
        return "no GL ES 3 surface: " + why;
    }
    std::vector<std::string> errors;
    PlatformLog::SetSink([&](LogKind kind, std::string_view text) {
        if (kind == LogKind::Error) errors.emplace_back(text);
    });
    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + "\n"; };
    auto logged = [&](const std::string& text) {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };

    if (gl::BuildProgram(kVertex, kFragment, "TestBackend", "flat") == 0) fail("a sound program was refused");
    if (!errors.empty()) fail("a sound program logged: " + errors.front());

    struct Case {
        const char* Fragment;
        const char* Name;
        const char* Expected;
    };
    const Case refused[] = {
        {kBrokenFragment, "broken", "TestBackend: the broken fragment shader does not compile: "},
        {kMismatchedFragment, "mismatched", "TestBackend: the mismatched program does not link: "},
    };
    for (const Case& c : refused) {
        errors.clear();
        if (gl::BuildProgram(kVertex, c.Fragment, "TestBackend", c.Name) != 0)
            fail(std::string(c.Name) + ": made a program");
        if (!logged(c.Expected)) fail(std::string(c.Name) + ": no \"" + c.Expected + "\" on the console");
    }

    // A buffer is made once and refilled under the same name.
    unsigned buffer = 0;
    const float data[6] = {0, 1, 2, 3, 4, 5};
    gl::UploadStatic(kArrayBuffer, buffer, data, sizeof data);
    const unsigned first = buffer;
    gl::UploadStatic(kArrayBuffer, buffer, data, sizeof data / 2);
    if (first == 0 || buffer != first) fail("the buffer was not made once and kept");

    PlatformLog::SetSink(nullptr);
    exitCode = failures.empty() ? 0 : 1;
    return failures;
}

TEST(GlProgramTest, BuildsSoundProgramsAndRefusesBrokenOnesWithTheDriversReason) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([](int& code) { return BuildAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the GL child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
