#pragma once
// How the desktop ad network behaves in a run of the program: the settings file's fill, latency and
// video length, seeded by --seed, and, in a headless or autoplay run (where nobody presses a close
// button), a simulated viewer that watches every video to the end.

#include "platform/sdk/DesktopAdNetworkSettings.h"

namespace cubeisles {

struct CommandLine;

DesktopAdNetworkSettings AdNetworkSettingsFor(const CommandLine& commandLine);

}  // namespace cubeisles
