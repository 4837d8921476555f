#pragma once
// How strongly a haptic pulse should be felt.

namespace cubeisles {

enum class VibrationIntensity : int { Default = 0, Soft = 1, Normal = 2, Hard = 3, None = 4 };

/// The intensity's name ("Default", "Soft", ...).
inline const char* VibrationIntensityName(VibrationIntensity intensity) {
    switch (intensity) {
        case VibrationIntensity::Default:
            return "Default";
        case VibrationIntensity::Soft:
            return "Soft";
        case VibrationIntensity::Normal:
            return "Normal";
        case VibrationIntensity::Hard:
            return "Hard";
        case VibrationIntensity::None:
            return "None";
    }
    return "Default";
}

}  // namespace cubeisles
