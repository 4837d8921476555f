#pragma once
// How a stage ended, as the session controller reports it to progress reporting and analytics.

namespace cubeisles {

enum class ProgressStatus { Failed = 0, Succeeded = 1, Skipped = 2 };

/// "Failed", "Succeeded" or "Skipped".
inline const char* ProgressStatusName(ProgressStatus status) {
    switch (status) {
        case ProgressStatus::Failed:
            return "Failed";
        case ProgressStatus::Succeeded:
            return "Succeeded";
        case ProgressStatus::Skipped:
            return "Skipped";
    }
    return "Failed";
}

}  // namespace cubeisles
