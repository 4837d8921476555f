/*
 * Gives the advertising enums fixed names through one overloaded function per enum, each a switch
 * over the enumerators with a fallback after it. The returned pointers refer to string literals,
 * so callers need not free or copy them.
 */
#include "ads/AdFormat.h"

namespace cubeisles {

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::None:
            return "None";
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::RewardedVideo:
            return "RewardedVideo";
        case AdFormat::Native:
            return "Native";
    }
    // Reached only by a value outside the enumerators, such as one cast from 7.
    return "None";
}

const char* ToString(AdNetworkResult result) {
    switch (result) {
        case AdNetworkResult::Fill:
            return "Fill";
        case AdNetworkResult::NoFill:
            return "NoFill";
        case AdNetworkResult::Fail:
            return "Fail";
    }
    // An unlisted value reads as a failure, not as a fill.
    return "Fail";
}

const char* ToString(AdUserResult result) {
    switch (result) {
        case AdUserResult::Watched:
            return "Watched";
        case AdUserResult::Aborted:
            return "Aborted";
        case AdUserResult::NotAvailable:
            return "NotAvailable";
        case AdUserResult::Error:
            return "Error";
    }
    return "Error";
}

}  // namespace cubeisles
