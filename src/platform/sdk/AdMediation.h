#pragma once
// Which ad-mediation SDK this build talks to. A phone build installs its vendor SDK adapter at start-up;
// everywhere else the desktop stand-in is made on first use (from the settings file's
// "desktopAdNetwork" object, or from the settings given here) and made afresh after an engine reset, as
// a new process would have it.

#include <optional>

#include "platform/sdk/DesktopAdNetworkSettings.h"

namespace cubeisles {

class IAdMediation;
class DesktopAdNetwork;

class AdMediation {
public:
    /// The installed SDK, else the desktop stand-in.
    static IAdMediation& Current();
    /// Installs an SDK (none: back to the desktop stand-in); the caller keeps it alive.
    static void SetCurrent(IAdMediation* sdk);
    /// The desktop stand-in when it is the SDK in use (made if needed); none when another is installed.
    static DesktopAdNetwork* Desktop();
    /// The behaviour the next desktop stand-in starts with (none: read from the settings file). The
    /// program's --seed goes here.
    static void SetDesktopSettings(std::optional<DesktopAdNetworkSettings> settings);
};

}  // namespace cubeisles
