/*
 * Layers command-line overrides on a copy of the stored settings.
 */
#include "app/AdNetworkOptions.h"

#include "app/CommandLine.h"
#include "platform/io/Settings.h"

namespace cubeisles {

DesktopAdNetworkSettings AdNetworkSettingsFor(const CommandLine& cl) {
    DesktopAdNetworkSettings s = DesktopAdNetworkSettings::FromSettings(Settings::Current());
    // Tests presence, not value, so a given seed of 0 still applies.
    if (cl.Seed) s.Seed = *cl.Seed;
    // Otherwise both viewer flags keep their loaded values.
    if (cl.Headless || cl.Autoplay) {
        s.SimulatedViewer = true;
        s.SimulatedViewerWatchesToEnd = true;
    }
    return s;
}

}  // namespace cubeisles
