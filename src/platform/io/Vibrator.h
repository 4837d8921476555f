#pragma once
// The device's vibration motor as the vibration service needs it. On Android an implementation bridges
// to android.os.Vibrator and android.os.VibrationEffect; every other device offers only the default
// handheld vibration. A desktop has no motor at all, so its vibrator records the calls it receives, which
// is also what tests read.

#include <cstdint>
#include <string>
#include <vector>

namespace cubeisles {

class IVibrator {
public:
    virtual ~IVibrator() = default;
    /// Whether graded vibrations (VibrationEffect and timed vibrate) exist; true only on Android.
    virtual bool HasEffectBridge() const = 0;
    /// Android's Build.VERSION.SDK_INT; 0 where there is no Android.
    virtual int SdkVersion() const = 0;
    /// The platform's default handheld vibration.
    virtual void VibrateDefault() = 0;
    /// Builds VibrationEffect.`function`(`args`) and hands it to the vibrator service's vibrate.
    virtual void VibrateEffect(const std::string& function, const std::vector<std::int64_t>& args) = 0;
    /// The vibrator service's vibrate(milliseconds), the only graded call before Android 8.0.
    virtual void VibrateMilliseconds(std::int64_t milliseconds) = 0;
};

/// One call received by a RecordingVibrator.
struct VibrationCall {
    std::string Function;            ///< "default", "milliseconds", or the VibrationEffect function
    std::vector<std::int64_t> Args;  ///< its arguments
    bool operator==(const VibrationCall&) const = default;
};

/// A vibrator that only remembers what it was asked to do: the desktop's, and a stand-in for an Android
/// device in tests (give it an SDK version and the effect bridge).
class RecordingVibrator final : public IVibrator {
public:
    explicit RecordingVibrator(bool hasEffectBridge = false, int sdkVersion = 0)
        : _hasEffectBridge(hasEffectBridge), _sdkVersion(sdkVersion) {}

    bool HasEffectBridge() const override { return _hasEffectBridge; }
    int SdkVersion() const override { return _sdkVersion; }
    void VibrateDefault() override { _calls.push_back({"default", {}}); }
    void VibrateEffect(const std::string& function, const std::vector<std::int64_t>& args) override {
        _calls.push_back({function, args});
    }
    void VibrateMilliseconds(std::int64_t milliseconds) override {
        _calls.push_back({"milliseconds", {milliseconds}});
    }

    /// Every call so far, in order.
    const std::vector<VibrationCall>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }

private:
    bool _hasEffectBridge;
    int _sdkVersion;
    std::vector<VibrationCall> _calls;
};

/// The device's vibrator.
class Vibrator {
public:
    /// The current vibrator: the one set, else the desktop's recording one.
    static IVibrator& Current();
    /// Replaces the vibrator (a port's bridge, a test's stand-in); none restores the desktop's.
    static void SetCurrent(IVibrator* vibrator);
    /// The desktop's vibrator, to read what was recorded.
    static RecordingVibrator& Desktop();
};

}  // namespace cubeisles
