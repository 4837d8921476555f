/*
 * Asks the platform for the language, model and operating system anew on each call, caching
 * nothing.
 */
#include "gamemaster/QorGmDeviceFacts.h"

#include "platform/io/DeviceInfo.h"
#include "runtime/DeviceUtility.h"

namespace cubeisles {

QorGmDeviceFacts QorGmDeviceFacts::FromPlatform() {
    return {DeviceInfo::SystemLanguage(), DeviceUtility::GetDeviceModel(), DeviceUtility::GetDeviceOs()};
}

}  // namespace cubeisles
