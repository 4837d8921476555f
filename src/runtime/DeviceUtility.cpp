/*
 * Answers questions about the device by passing each call straight to the platform's DeviceInfo,
 * caching nothing here.
 */
#include "runtime/DeviceUtility.h"

#include "platform/io/DeviceInfo.h"

namespace cubeisles {

std::string DeviceUtility::GetDeviceOs() {
    return DeviceInfo::OperatingSystem();
}
std::string DeviceUtility::GetDeviceModel() {
    return DeviceInfo::DeviceModel();
}
std::string DeviceUtility::GetDeviceUniqueId() {
    return DeviceInfo::UniqueDeviceId();
}

}  // namespace cubeisles
