#pragma once
// What a screen hears from a rewarded-video button: the video was watched (pay out), left early, or
// could not be shown.

namespace cubeisles {

enum class RewardedVideoResult { Watched = 0, Aborted = 5, Failed = 10 };

/// "Watched", "Aborted", "Failed".
inline const char* ToString(RewardedVideoResult result) {
    switch (result) {
        case RewardedVideoResult::Watched:
            return "Watched";
        case RewardedVideoResult::Aborted:
            return "Aborted";
        case RewardedVideoResult::Failed:
            return "Failed";
    }
    return "Failed";
}

}  // namespace cubeisles
