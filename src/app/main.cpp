// Entry point: reads the command line, builds the scene and runs the frame loop headless or in a window.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"

using namespace cubeisles;

int main(int argc, char** argv) {
    CommandLine cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "cubeisles: %s\n%s", cl.Error.c_str(), CommandLine::HelpText());
        return 2;
    }
    if (cl.ShowHelp) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }

    FrameLoop& loop = Engine::Loop();
    if (cl.Headless) {
        SimulatedClock clock;
        for (int i = 0; i < cl.Frames && !loop.QuitRequested(); ++i) loop.RunFrame(clock.NextDelta());
        loop.SendApplicationQuit();
        Engine::Reset();
        return 0;
    }
    std::fprintf(stderr, "cubeisles: the desktop window is not built yet; use --headless\n");
    return 1;
}
