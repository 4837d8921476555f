#pragma once
// Device facts for the server protocol: operating system, device model and the installation's device id.

#include <string>

namespace cubeisles {

class DeviceUtility {
public:
    /// The operating system's description.
    static std::string GetDeviceOs();
    /// The device model.
    static std::string GetDeviceModel();
    /// The device id: on Android the secure setting "android_id"; elsewhere a random id made once and
    /// kept in the preference store.
    static std::string GetDeviceUniqueId();
};

}  // namespace cubeisles
