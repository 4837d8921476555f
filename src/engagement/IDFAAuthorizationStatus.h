/*
 * Gives the tracking-consent states fixed integer values and turns each into the text of its own
 * name.
 */
#pragma once
// The tracking-consent status of the device's advertising id.

namespace cubeisles {

enum class IDFAAuthorizationStatus {
    NotNecessary = -1,
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3
};

inline const char* ToString(IDFAAuthorizationStatus status) {
    switch (status) {
        case IDFAAuthorizationStatus::NotNecessary:
            return "NotNecessary";
        case IDFAAuthorizationStatus::NotDetermined:
            return "NotDetermined";
        case IDFAAuthorizationStatus::Restricted:
            return "Restricted";
        case IDFAAuthorizationStatus::Denied:
            return "Denied";
        case IDFAAuthorizationStatus::Authorized:
            return "Authorized";
    }
    // Reached only by a number cast to the enum that matches no case: 7, for instance, reads as
    // "NotNecessary", just as -1 does.
    return "NotNecessary";
}

}  // namespace cubeisles
