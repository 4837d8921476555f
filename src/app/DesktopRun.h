#pragma once
// Runs the program in a desktop window: opens it, draws through OpenGL ES, feeds the window's input
// into the frame loop on the wall clock with a frame cap, and writes the last frame as a PNG when
// asked. With `hidden` the window is never shown and the clock is the headless one (1/60 s a frame),
// which gives headless runs a picture when a display is available.

#include <functional>

#include "app/CommandLine.h"

namespace cubeisles {

/// Returns the process exit code. `buildScene` runs once the window and renderer are ready.
int RunDesktop(const CommandLine& commandLine, const std::function<void()>& buildScene, bool hidden = false);

}  // namespace cubeisles
