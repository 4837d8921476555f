/*
 * Turns an intensity into a pulse. Vibrate asks the player's switch, handles Default on its own,
 * then applies the threshold and looks up a duration; VibrateOneShot picks the newer or older
 * Android call by SDK level. The switch and threshold are callbacks asked at each use, so a
 * changed setting counts from the next pulse.
 */
#include "runtime/VibrationController.h"

#include <cmath>
#include <limits>

#include "platform/io/Vibrator.h"

namespace cubeisles {
namespace {

struct VibrationState {
    const std::map<VibrationIntensity, std::int64_t> AndroidVibrationDurations{
        {VibrationIntensity::Soft, 50}, {VibrationIntensity::Normal, 125}, {VibrationIntensity::Hard, 250}};
    std::function<bool()> IsOn;
    std::function<int()> HandHeldVibrationThreshold;
    QorLog Log{"VibrationController", DebugLevels::Info};
};

VibrationState& State() {
    static VibrationState state;
    return state;
}

}  // namespace

QorLog& VibrationController::Log() {
    return State().Log;
}

void VibrationController::SetVibrationSwitch(std::function<bool()> isOn) {
    State().IsOn = std::move(isOn);
}

void VibrationController::SetHandHeldVibrationThreshold(std::function<int()> threshold) {
    State().HandHeldVibrationThreshold = std::move(threshold);
}

void VibrationController::SetHandHeldVibrationThreshold(int threshold) {
    State().HandHeldVibrationThreshold = [threshold] { return threshold; };
}

bool VibrationController::IsOn() {
    // With no switch connected, vibration counts as on.
    return !State().IsOn || State().IsOn();
}

int VibrationController::SDKVersion() {
    return Vibrator::Current().SdkVersion();
}

bool VibrationController::OreoOrHigher() {
    return SDKVersion() > 25;
}

int VibrationController::DefaultAmplitude() {
    return OreoOrHigher() ? 127 : -1;
}

void VibrationController::Vibrate(VibrationIntensity vibrationIntensity) {
    if (!IsOn()) return;
    const std::string name = VibrationIntensityName(vibrationIntensity);
    Log().Debug("Vibrated Start. Intensity: " + name);
    // Handled before the threshold, which would otherwise drop it: Default is 0, below any
    // positive threshold.
    if (vibrationIntensity == VibrationIntensity::Default) {
        Log().Debug("Vibrated Default. Intensity: " + name);
        Vibrator::Current().VibrateDefault();
        return;
    }
    auto& state = State();
    const int threshold = state.HandHeldVibrationThreshold ? state.HandHeldVibrationThreshold()
                                                           : std::numeric_limits<int>::max();
    // A threshold of 2 drops Soft (1) and lets Normal (2) and Hard (3) through. None (4) passes as
    // well and is stopped by the duration lookup.
    if (static_cast<int>(vibrationIntensity) < threshold) return;
    auto duration = state.AndroidVibrationDurations.find(vibrationIntensity);
    // "None" (and any intensity without a duration) means no pulse rather than a guessed one.
    if (duration == state.AndroidVibrationDurations.end()) {
        Log().Debug("No vibration for intensity " + name);
        return;
    }
    // With a default amplitude of 127, Soft gives 63.5 rounded up to 64, Normal 127 and Hard 190.5
    // rounded up to 191. Below SDK 26 the result plays no part, as the timed vibrate takes no
    // amplitude.
    const int amplitude =
        static_cast<int>(std::ceil(static_cast<int>(vibrationIntensity) * 0.5 * DefaultAmplitude()));
    VibrateOneShot(duration->second, amplitude);
}

void VibrationController::VibrateOneShot(std::int64_t milliseconds, int amplitude) {
    if (!OreoOrHigher()) {
        SendOldVibration(milliseconds);
        return;
    }
    if (amplitude == -1) amplitude = DefaultAmplitude();
    SendVibration("createOneShot", {milliseconds, amplitude});
}

void VibrationController::SendVibration(const std::string& function, const std::vector<std::int64_t>& args) {
    IVibrator& vibrator = Vibrator::Current();
    // Asked again because this method is public and can be called without going through Vibrate.
    if (!IsOn() || !vibrator.HasEffectBridge()) return;
    vibrator.VibrateEffect(function, args);
}

void VibrationController::SendOldVibration(std::int64_t milliseconds) {
    IVibrator& vibrator = Vibrator::Current();
    if (!IsOn() || !vibrator.HasEffectBridge()) return;
    vibrator.VibrateMilliseconds(milliseconds);
}

}  // namespace cubeisles
