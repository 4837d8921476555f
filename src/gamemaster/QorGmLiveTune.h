#pragma once
// Live quality tuning: finds, per device, the quality setting (1..10) at which the game holds its target
// frame rate, by measuring while the player plays and stepping the setting down or up. The result is
// kept in the preference store ("qualitySetting"), so the search runs only until it has finished once;
// the server may hand a setting to start from. Every change raises QualitySettingsApplied, which the
// game turns into a quality level, a resolution and a cube layer count; the end of the search raises
// TuningCompleted once and is reported to the server (/performance). Built by QorGm; the game calls
// TakeSnapshot at each launch and ApplyResult after a level or a miss.

#include <memory>
#include <utility>
#include <vector>

#include "gamemaster/QorGmFpsSampler.h"
#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

enum class LiveTuneSource { None = 0, Remote = 1, Runtime = 2 };

class QorGmLiveTune {
public:
    static constexpr const char* kQualitySettingKey = "qualitySetting";
    static constexpr const char* kLiveTuneEnabledKey = "LiveTuneEnabled";

    static inline Event<int> QualitySettingsApplied;
    static inline Event<int, int, LiveTuneSource> TuningCompleted;

    QorGmLiveTune();
    virtual ~QorGmLiveTune();
    QorGmLiveTune(const QorGmLiveTune&) = delete;
    QorGmLiveTune& operator=(const QorGmLiveTune&) = delete;

    bool IsLiveTuneEnabled();
    int InitialWidth() const { return _initialWidth; }
    int InitialHeight() const { return _initialHeight; }
    bool IsTuningCompleted() const { return _isTuningCompleted; }
    int TargetFps() const { return _targetFps; }
    int CurrentQualitySetting() const { return _currentQualitySetting; }
    LiveTuneSource Source() const { return _source; }

    /// Measures for `duration` seconds, unless tuning is off, finished, or a measurement waits to be judged.
    void TakeSnapshot(int duration);
    /// Judges the last snapshot and moves the setting.
    void ApplyResult();

    /// `a × 9 / target + 1`, rounded half to even, limited to 1..10.
    static int CalculateQualitySetting(float averageFps, int targetFps);

    /// Component "QorGmLiveTune", level Info.
    static QorLog& Log();

protected:
    virtual void SetQualitySetting(int qualitySetting);

private:
    void Start(bool liveTuneEnabled);
    void LoadConfig();
    void QuickTune();
    bool ApplyLocalConfig();
    bool ApplyRemoteConfig(const JsonValue& parameters);
    bool ApplyConfig(int qualitySetting);
    bool CanBeTuned();
    void ApplyQualitySetting(int qualitySetting);
    void SetFinalQualitySetting(int qualitySetting);
    void ReportPerformance(int qualitySetting, int initialFps, int finalFps);
    void RecordSample(int qualitySetting, float averageFps);

    int _isLiveTuneEnabled = -1;
    bool _isLiveTuneEnabledFromGameSettings = false;
    LiveTuneSource _source = LiveTuneSource::None;
    int _receivedQualitySetting = 0;
    bool _isTuningCompleted = false;
    bool _isFinalized = false;  ///< the result has been stored, reported and announced
    int _targetFps = 60;
    std::vector<std::pair<int, float>> _previousSamples;  ///< first measurement per setting, in order
    QorGmFpsSampler _fpsSampler;
    int _initialWidth = 0, _initialHeight = 0;
    int _initialFps = -1;
    float _fpsOnPreviousSnapshot = -1;
    float _fpsOnlastSnapshot = -1;
    bool _waitingForApplyResult = false;
    bool _isConfigApplied = false;
    int _previousQualitySetting = 10;
    int _currentQualitySetting = 10;
    int _minInitialFpsLimit = 20;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace cubeisles
