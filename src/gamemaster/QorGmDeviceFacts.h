#pragma once
// The facts about this device that the initialization sends: the system language's English name, the
// device model and the operating system. Read from the platform unless a tool or test pins them.

#include <string>

namespace cubeisles {

struct QorGmDeviceFacts {
    std::string Language;     ///< English name of the system language ("English", "Unknown", ...)
    std::string DeviceModel;  ///< the platform's device model text
    std::string DeviceOs;     ///< the platform's operating-system text

    /// The facts the platform reports now.
    static QorGmDeviceFacts FromPlatform();
};

}  // namespace cubeisles
