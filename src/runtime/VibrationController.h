#pragma once
// Haptic feedback graded by intensity. On Android graded pulses go through the vibrator bridge
// (VibrationEffect.createOneShot from Android 8.0, a timed vibrate before); every other device has only
// the default handheld vibration. Nothing vibrates while the player's vibration switch is off.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/QorLog.h"
#include "runtime/VibrationIntensity.h"

namespace cubeisles {

class VibrationController {
public:
    /// Vibrates with the given intensity (see the class comment for what each device can do).
    static void Vibrate(VibrationIntensity vibrationIntensity);
    /// A single pulse; an amplitude of -1 stands for the default amplitude.
    static void VibrateOneShot(std::int64_t milliseconds, int amplitude);
    /// VibrationEffect.`function`(`args`) handed to the vibrator service.
    static void SendVibration(const std::string& function, const std::vector<std::int64_t>& args);
    /// The vibrator service's timed vibrate, for Android before 8.0.
    static void SendOldVibration(std::int64_t milliseconds);

    /// Android's SDK_INT (0 where there is no Android).
    static int SDKVersion();
    /// Android 8.0 or later.
    static bool OreoOrHigher();
    /// 127 from Android 8.0 on, else -1.
    static int DefaultAmplitude();

    /// The player's vibration switch; on until the player record connects it.
    static void SetVibrationSwitch(std::function<bool()> isOn);
    /// Where the lowest intensity that gives a graded pulse comes from: the configuration's
    /// HandHeldVibrationThreshold, which the start-up controller connects (this layer cannot see the
    /// configuration). Until one is connected only Default vibrates.
    static void SetHandHeldVibrationThreshold(std::function<int()> threshold);
    /// A fixed threshold instead (tools and tests).
    static void SetHandHeldVibrationThreshold(int threshold);

    /// Component "VibrationController", level Info.
    static QorLog& Log();

private:
    static bool IsOn();
};

}  // namespace cubeisles
