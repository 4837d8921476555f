/*
 * Searches for a quality setting the device can run at its target frame rate. Once the client is
 * initialized, a stored result ends the matter; otherwise a server setting or a quick measurement
 * gives the starting point. From then on TakeSnapshot and ApplyResult must alternate: one measures
 * the current setting, the other compares it with the previous measurement and either moves the
 * setting or finishes. Setting changes pass through SetQualitySetting, which also ends the search
 * when it comes back to a setting already measured. Finishing stores, reports and announces the
 * result once.
 */
#include "gamemaster/QorGmLiveTune.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmHelper.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/core/Engine.h"
#include "platform/io/HttpClient.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {
namespace {

std::string Number(float value) {
    return QorGmValueText::FloatText(value);
}

}  // namespace

QorLog& QorGmLiveTune::Log() {
    static QorLog log("QorGmLiveTune", DebugLevels::Info);
    return log;
}

QorGmLiveTune::QorGmLiveTune() {
    // The events are static and outlive any one tuner, so a single reset hook is registered
    // however many tuners are built.
    static const bool hooked = [] {
        Engine::AddResetHook([] {
            QualitySettingsApplied.Clear();
            TuningCompleted.Clear();
        });
        return true;
    }();
    (void)hooked;
    // The callbacks hold a raw this pointer. The weak token tells them whether the tuner still
    // exists, and must be checked before any member is used.
    const std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life](const JsonValue&, const QorGmGameSettings& settings) {
        if (!life.expired()) Start(settings.LiveTuneEnabled());
    });
}

QorGmLiveTune::~QorGmLiveTune() = default;

// Needs both the local preference and the server's game settings to be on. The preference is read
// once, with -1 meaning not read yet; a missing key counts as on, and a stored value other than 1
// as off.
bool QorGmLiveTune::IsLiveTuneEnabled() {
    if (_isLiveTuneEnabled == -1) {
        PreferenceStore& store = PreferenceStore::Current();
        _isLiveTuneEnabled = store.HasKey(kLiveTuneEnabledKey) ? store.GetInt(kLiveTuneEnabledKey, 0) : 1;
    }
    return _isLiveTuneEnabled == 1 && _isLiveTuneEnabledFromGameSettings;
}

void QorGmLiveTune::Start(bool liveTuneEnabled) {
    _isLiveTuneEnabledFromGameSettings = liveTuneEnabled;
    if (!IsLiveTuneEnabled()) return;
    // The screen size is recorded before this start applies any setting, since listeners may
    // change the resolution in response.
    _initialWidth = Screen::Width();
    _initialHeight = Screen::Height();
    _source = LiveTuneSource::None;
    const std::weak_ptr<int> life = _life;
    CoroutineController::DoAfterFixedUpdate([this, life] {
        if (!life.expired()) LoadConfig();
    });
}

// Tries the sources in order: stored result, server parameter, own measurement. Without a
// connection the server step is skipped and the measurement starts at once.
void QorGmLiveTune::LoadConfig() {
    _isConfigApplied = ApplyLocalConfig();
    if (_isConfigApplied) return;
    if (!InternetConnectionController::HasConnection()) {
        QuickTune();
        return;
    }
    const std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life](const JsonValue& parameters, const QorGmGameSettings&) {
        if (life.expired()) return;
        _isConfigApplied = ApplyRemoteConfig(parameters);
        if (!_isConfigApplied) QuickTune();
    });
}

bool QorGmLiveTune::ApplyLocalConfig() {
    const int stored = PreferenceStore::Current().GetInt(kQualitySettingKey, -1);
    if (stored < 0) return false;
    _receivedQualitySetting = stored;
    // A stored setting is the outcome of a finished search, so it also blocks further snapshots
    // and judgements. A server setting does not do this; it is only a starting point that later
    // snapshots may move.
    _isTuningCompleted = true;
    Log().Debug("Local Config will be applied. QualitySetting: " + std::to_string(stored));
    ApplyConfig(stored);
    return true;
}

bool QorGmLiveTune::ApplyRemoteConfig(const JsonValue& parameters) {
    const JsonValue* value = parameters.Find(kQualitySettingKey);
    if (!value) {
        Log().Debug("Server did NOT return any QualitySetting");
        return false;
    }
    const std::optional<std::int32_t> setting = QorGmValueText::ReadInt(QorGmValueText::TextOf(*value));
    if (!setting) {
        Log().Error("Server returned MALFORMED QualitySetting");
        return false;
    }
    _source = LiveTuneSource::Remote;
    _receivedQualitySetting = *setting;
    Log().Debug("Received QualitySetting from Server. QualitySetting: " + std::to_string(*setting));
    ApplyConfig(*setting);
    return true;
}

bool QorGmLiveTune::ApplyConfig(int qualitySetting) {
    Log().Info("Config will be applied. QualitySetting: " + std::to_string(qualitySetting));
    SetQualitySetting(qualitySetting);
    return true;
}

bool QorGmLiveTune::CanBeTuned() {
    if (!IsLiveTuneEnabled()) {
        Log().Debug("LiveTune is DISABLED");
        return false;
    }
    if (_isTuningCompleted) {
        Log().Debug("Tuning is already completed");
        return false;
    }
    // A second snapshot before ApplyResult would shift the unjudged one into the previous slot,
    // and the comparison would skip a step.
    if (_waitingForApplyResult) {
        Log().Warning("There is unapplied results. Snapshot will NOT be taken");
        return false;
    }
    return true;
}

void QorGmLiveTune::QuickTune() {
    if (!CanBeTuned()) return;
    Log().Debug("QuickTune is started. Taking sample");
    const std::weak_ptr<int> life = _life;
    // Thirty samples at 15 per second take about two seconds. With a target of 60, an average
    // above 45 leaves the setting alone; 30 gives a ratio of 0.5 and leads to a lower setting.
    _fpsSampler.TakeSample(30, 15, [this, life](float average) {
        if (life.expired()) return;
        RecordSample(_currentQualitySetting, average);
        if (average / static_cast<float>(_targetFps) > 0.75f) {
            Log().Debug("Average FPS: " + Number(average) + ", No need to QuickTune!");
            return;
        }
        _initialFps = static_cast<int>(average);
        const int q = CalculateQualitySetting(average, _targetFps);
        Log().Debug("QuickTune is finished. Average FPS: " + Number(average) +
                    ", QualitySetting: " + std::to_string(q));
        SetQualitySetting(q);
    });
}

// Scales the measured share of the target onto the settings. For a target of 60, an average of 40
// gives 7, while 50 gives 8.5, which rounds to the even 8.
int QorGmLiveTune::CalculateQualitySetting(float averageFps, int targetFps) {
    if (targetFps <= 0) return 10;
    const double raw = static_cast<double>(averageFps) * 9.0 / targetFps + 1.0;
    // Infinity and NaN cannot be converted to an integer, so they are settled first: positive
    // infinity gives 10, the rest 1.
    if (!std::isfinite(raw)) return raw > 0 ? 10 : 1;
    return std::clamp(static_cast<int>(std::nearbyint(raw)), 1, 10);
}

void QorGmLiveTune::TakeSnapshot(int duration) {
    if (!CanBeTuned()) return;
    Log().Debug("Taking Snapshot");
    const std::weak_ptr<int> life = _life;
    // Ten samples per second, so a duration of 5 asks for 50 samples.
    _fpsSampler.TakeSample(duration * 10, 10, [this, life](float average) {
        if (life.expired()) return;
        Log().Debug("## Average FPS: " + Number(average));
        RecordSample(_currentQualitySetting, average);
        // Only the first snapshot sets the initial rate, and only when QuickTune has not already
        // done so.
        if (_fpsOnlastSnapshot < FLT_MIN && _initialFps == -1) {
            _initialFps = static_cast<int>(average);
            Log().Debug("Initial FPS: " + std::to_string(_initialFps));
        }
        // The old reading must move to the previous slot before the new one overwrites it.
        _fpsOnPreviousSnapshot = _fpsOnlastSnapshot;
        _fpsOnlastSnapshot = average;
        _waitingForApplyResult = true;
    });
}

// Keeps the first average for a setting and ignores later ones. The list also serves as the record
// of visited settings that lets SetQualitySetting detect a loop.
void QorGmLiveTune::RecordSample(int qualitySetting, float averageFps) {
    for (const auto& [setting, average] : _previousSamples)
        if (setting == qualitySetting) {
            Log().Warning("Sample is ALREADY recorded");
            return;
        }
    _previousSamples.emplace_back(qualitySetting, averageFps);
}

void QorGmLiveTune::ApplyResult() {
    if (_isTuningCompleted) {
        Log().Debug("Tuning is already completed");
        return;
    }
    if (!_waitingForApplyResult) {
        Log().Debug("No Snapshot to Apply");
        return;
    }
    // A stored config has already returned above, so this concerns a server setting. Its first
    // snapshot has nothing to be compared with and only becomes the baseline for the next.
    if (_isConfigApplied && _fpsOnPreviousSnapshot < 0) {
        _waitingForApplyResult = false;
        Log().Debug("Config applied but previous snapshot is NOT available. Wait for next capture.");
        return;
    }
    _waitingForApplyResult = false;
    const float last = _fpsOnlastSnapshot;
    const float limit = static_cast<float>(_minInitialFpsLimit);
    // A slow device gets the easier target of 30: at most 20 frames per second at any setting, or
    // at most 40 at setting 5 or below. Nothing in this class raises the target again.
    if (last <= limit || (_currentQualitySetting <= 5 && last <= 2 * limit)) _targetFps = 30;
    const float target = static_cast<float>(_targetFps);
    const float toTarget = last / target;
    // The change is a share of the target: going from 30 to 45 with a target of 60 gives 0.25.
    const float increase = (last - _fpsOnPreviousSnapshot) / target;
    Log().Debug("FpsToTarget: " + Number(toTarget) + ",\nIncreaseInLastTry: " + Number(increase) +
                ",\nFpsOnPreviousSnapshot: " + Number(_fpsOnPreviousSnapshot) +
                ",\nCurrentQualitySetting: " + std::to_string(_currentQualitySetting));
    const int cur = _currentQualitySetting;
    // The halfway point rounds half to even: between 10 and 5 it is 7.5, so 8.
    const int mid = static_cast<int>(std::nearbyint((_previousQualitySetting + cur) * 0.5));
    if (toTarget > 0.9f && toTarget > 0.95f && increase > 0.3f && _fpsOnPreviousSnapshot >= 0) {
        Log().Debug("Target FPS is reached. But There was too big difference try higher value");
        // A jump from 30 to 58 at target 60 suggests the last step went too far down, so a setting
        // between the two is tried. When rounding lands on the current setting, one step up keeps
        // the search moving.
        SetQualitySetting(mid == cur ? cur + 1 : mid);
    } else if (toTarget > 0.9f) {
        Log().Debug("Target FPS is reached");
        SetFinalQualitySetting(cur);
    } else if (std::fabs(increase) < 0.05f) {
        // Under 0.05 means less than 3 frames per second at target 60, so further steps are not
        // expected to pay off.
        Log().Debug("Nothing changed on last try, stay! targetFrameRate:" + Number(last));
        SetFinalQualitySetting(cur);
    } else if (increase < -0.2f) {
        Log().Debug("Gone too bad, try lower value");
        SetQualitySetting(mid == cur ? cur - 1 : mid);
    } else if (increase < -0.05f) {
        Log().Debug("Gone a little bad, go back and stay");
        // Reached for a loss between 3 and 12 frames per second at target 60.
        SetQualitySetting(_previousQualitySetting);
        // Going back to a measured setting usually ends the search already (the loop check); it ends once.
        if (!_isFinalized) SetFinalQualitySetting(_currentQualitySetting);
    } else {
        Log().Debug("Got better");
        const int c = CalculateQualitySetting(last, _targetFps);
        // Forces a downward step even when the formula suggests none: at setting 7 with 40 of 60
        // it returns 7, so 6 is used.
        SetQualitySetting(c < cur ? c : cur - 1);
    }
}

void QorGmLiveTune::SetQualitySetting(int qualitySetting) {
    int q = std::clamp(qualitySetting, 1, 10);
    // An unchanged setting is applied again but leaves the previous setting alone, so later
    // halfway points keep their other end.
    if (q == _currentQualitySetting) {
        ApplyQualitySetting(q);
        return;
    }
    bool finish = false;
    const bool measured = std::any_of(_previousSamples.begin(), _previousSamples.end(),
                                      [q](const auto& sample) { return sample.first == q; });
    if (measured) {
        Log().Debug("We are in a loop, choose best sample and continue");
        int bestSetting = 0;
        float bestAverage = 0;
        // With 10 measured at 40 and 7 at 55, a request for 10 ends at 7. The strict comparison
        // lets the earlier sample win a tie.
        for (const auto& [setting, average] : _previousSamples)
            if (average > bestAverage) {
                bestSetting = setting;
                bestAverage = average;
            }
        Log().Debug("## BEST SAMPLE: QualitySetting: " + std::to_string(bestSetting) +
                    ", FPS: " + Number(bestAverage));
        // A best of nothing (every sample 0) keeps the setting asked for.
        if (bestSetting > 0) {
            q = bestSetting;
            // The final step takes its frame rate from this field, so it must hold the chosen
            // sample's average, not the latest one.
            _fpsOnlastSnapshot = bestAverage;
        }
        finish = true;
    }
    Log().Debug("Set QualitySetting: " + std::to_string(q));
    _previousQualitySetting = _currentQualitySetting;
    _currentQualitySetting = q;
    ApplyQualitySetting(q);
    // Finishing comes after applying, because applying sets the target frame rate and would
    // overwrite the final one.
    if (finish) SetFinalQualitySetting(q);
}

void QorGmLiveTune::ApplyQualitySetting(int qualitySetting) {
    Screen::SetTargetFrameRate(_targetFps);
    Screen::SetVSyncCount(0);
    QualitySettingsApplied.Raise(qualitySetting);
}

void QorGmLiveTune::SetFinalQualitySetting(int qualitySetting) {
    // The completed flag cannot serve as this guard, since loading a stored setting sets it as
    // well.
    if (_isFinalized) return;
    _isFinalized = true;
    _isTuningCompleted = true;
    Log().Info("Best value for Quality Setting is: " + std::to_string(qualitySetting) +
               ", best FPS available: " + Number(_fpsOnlastSnapshot));
    // The next start finds this value in ApplyLocalConfig and skips the search.
    PreferenceStore::Current().SetInt(kQualitySettingKey, qualitySetting);
    // The fraction is dropped, so 58.7 caps the game at 58.
    const int finalFps = static_cast<int>(_fpsOnlastSnapshot);
    Screen::SetTargetFrameRate(finalFps);
    // Ending on the very setting the server sent keeps the source as Remote. With nothing received
    // the field is 0, which no setting from 1 to 10 equals.
    if (qualitySetting != _receivedQualitySetting) _source = LiveTuneSource::Runtime;
    ReportPerformance(qualitySetting, _initialFps, finalFps);
    TuningCompleted.Raise(qualitySetting, finalFps, _source);
}

void QorGmLiveTune::ReportPerformance(int qualitySetting, int initialFps, int finalFps) {
    const QorGmDeviceFacts device = QorGm::DeviceFacts();
    const std::string playerId = std::to_string(QorGm::PlayerId());
    const std::string gameId = std::to_string(QorGameConfig::Current().GameId());
    Log().Debug("PerformanceReport:\nplayerId:" + playerId + "\ngameId: " + gameId +
                "\nqualitySetting: " + std::to_string(qualitySetting) +
                "\ninitialFps: " + std::to_string(initialFps) + "\nfinalFps: " + std::to_string(finalFps));
    const FormFields form = {{"playerId", playerId},
                             {"gameId", gameId},
                             {"deviceModel", device.DeviceModel},
                             {"deviceOs", device.DeviceOs},
                             {"qualitySetting", std::to_string(qualitySetting)},
                             {"initialFps", std::to_string(initialFps)},
                             {"finalFps", std::to_string(finalFps)}};
    // No limit of its own: the client's default applies.
    HttpClient::Instance().PostForm(
        QorGm::QorGmTrackerUrl() + "/performance", form, 0, [](const HttpResponse& response) {
            // A failed report is only logged; the setting is already stored by then.
            if (!response.TransportSucceeded() || response.Status != 200) {
                Log().Error("Performance report REJECTED! responseCode: " + std::to_string(response.Status) +
                            " errorCode: " + response.Text());
                return;
            }
            std::optional<JsonValue> result;
            if (QorGmHelper::GetServerResult(response.Text(), result))
                Log().Info("Performance report is sent!");
        });
}

}  // namespace cubeisles
