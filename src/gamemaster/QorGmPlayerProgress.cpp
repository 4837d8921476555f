#include "gamemaster/QorGmPlayerProgress.h"

#include <charconv>
#include <cmath>

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmHelper.h"
#include "gamemaster/QorGmValueText.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Json.h"
#include "platform/io/JsonSerializer.h"
#include "platform/io/PreferenceStore.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

/// The envelope code of a parsed answer, when it has one that reads as an integer.
std::optional<std::int64_t> ReturnCode(const std::optional<JsonValue>& result) {
    if (!result || !result->IsObject()) return std::nullopt;
    const JsonValue* code = result->Find("ServerReturnCode");
    if (!code) return std::nullopt;
    if (auto value = QorGmValueText::ReadInt(QorGmValueText::TextOf(*code))) return *value;
    return std::nullopt;
}

}  // namespace

QorLog& QorGmPlayerProgress::Log() {
    static QorLog log("QorGm", DebugLevels::Info);
    return log;
}

QorGmPlayerProgress::QorGmPlayerProgress() {
    std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life](const JsonValue&, const QorGmGameSettings& settings) {
        if (life.expired()) return;
        _isTrackProgressActive = settings.TrackProgress();
    });
    PreferenceStore& store = PreferenceStore::Current();
    if (std::optional<std::string> stored = store.TryGetString(kPlayerPrefKey); stored && !stored->empty()) {
        if (!DeserializeBatch(*stored, _finished))
            Log().Error("The stored player progress CANNOT be read and is dropped: " + *stored);
    }
    // Nothing is sent before the client has initialized; the send waits for it.
    if (!_finished.empty()) SendProgress();
}

QorGmPlayerProgress::~QorGmPlayerProgress() = default;

void QorGmPlayerProgress::StartProgress(const std::string& stepName) {
    if (_running.count(stepName)) {
        Log().Error("Same progress with key: " + stepName + "is ALREADY being tracked!");
        return;
    }
    PlayerProgress step;
    step.stepName = stepName;
    step._stopwatch.Start();
    if (Log().WritesDebug()) Log().Debug("Progress Started: " + stepName);
    _running.emplace(stepName, std::move(step));
}

void QorGmPlayerProgress::StopProgress(const std::string& stepName, int status) {
    auto it = _running.find(stepName);
    if (it == _running.end()) {
        const std::string message = "Player progress with key " + stepName + " does NOT exist!";
        Log().Error(message, "GetNonFinalizedProgress");
        Log().Error(message, "StopProgress");
        return;
    }
    if (Log().WritesDebug())
        Log().Debug("Progress Stopped.Name:" + stepName + " Status:" + std::to_string(status));
    PlayerProgress step = std::move(it->second);
    _running.erase(it);
    step._stopwatch.Stop();
    step.status = status;
    step.stepCount = 1;
    step.stepDuration = static_cast<int>(std::nearbyint(step._stopwatch.ElapsedSeconds()));
    Queue(std::move(step));
}

void QorGmPlayerProgress::PauseAllProgresses() {
    for (auto& [name, step] : _running) step._stopwatch.Stop();
}

void QorGmPlayerProgress::ResumeAllProgresses() {
    for (auto& [name, step] : _running) step._stopwatch.Start();
}

void QorGmPlayerProgress::OnPauseStateChanged(bool paused) {
    if (paused)
        PauseAllProgresses();
    else
        ResumeAllProgresses();
}

void QorGmPlayerProgress::OnFocusStateChanged(bool hasFocus) {
    if (hasFocus)
        ResumeAllProgresses();
    else
        PauseAllProgresses();
}

void QorGmPlayerProgress::Queue(PlayerProgress step) {
    if (CoroutineController::IsCoroutineRunning(kSendCoroutineKey)) {
        _waiting.push_back(std::move(step));
        Store();
        return;
    }
    Merge(step);
    // Stored at once: a quit or a kill before the server has the step must not lose it.
    Store();
    SendProgress();
}

namespace {

void MergeInto(std::vector<std::pair<std::string, PlayerProgress>>& batch, const PlayerProgress& step) {
    const std::string key = step.Key();
    for (auto& [existingKey, existing] : batch)
        if (existingKey == key) {
            existing.stepCount += step.stepCount;
            existing.stepDuration += step.stepDuration;
            return;
        }
    PlayerProgress copy;
    copy.stepName = step.stepName;
    copy.stepCount = step.stepCount;
    copy.stepDuration = step.stepDuration;
    copy.status = step.status;
    batch.emplace_back(key, std::move(copy));
}

}  // namespace

void QorGmPlayerProgress::Merge(const PlayerProgress& step) {
    MergeInto(_finished, step);
}

void QorGmPlayerProgress::Store() {
    // Written into a buffer kept from one store to the next: while no server answers, the batch grows
    // by a step each stage and is stored whole every time.
    _storedText.clear();
    if (_waiting.empty()) {
        if (!_finished.empty()) AppendBatch(_storedText, _finished);
    } else {
        // The steps waiting for the batch on its way are kept too: whatever happens to that batch, a
        // quit now must not lose them.
        std::vector<std::pair<std::string, PlayerProgress>> kept;
        for (const auto& entry : _finished) MergeInto(kept, entry.second);
        for (const PlayerProgress& step : _waiting) MergeInto(kept, step);
        AppendBatch(_storedText, kept);
    }
    PreferenceStore::Current().SetString(kPlayerPrefKey, _storedText);
}

void QorGmPlayerProgress::SendProgress() {
    if (_finished.empty()) {
        Log().Error("PlayerProgressCollection is EMPTY", "SendProgress");
        return;
    }
    // A batch already on its way is not replaced (the scheduler refuses and logs); what finishes
    // meanwhile waits for the next one.
    CoroutineController::StartCoroutine(SendRoutine(), kSendCoroutineKey);
}

Routine QorGmPlayerProgress::SendRoutine() {
    const std::weak_ptr<int> life = _life;
    if (!QorGm::IsInitialized()) {
        Log().Error("QorGm is NOT Initialized yet!");
        if (!_deferred) {
            _deferred = true;
            QorGm::DoAfterInitialized([this, life] {
                if (life.expired()) return;
                _deferred = false;
                // After the routine that deferred has ended (this runs inside the initialization).
                CoroutineController::DoAfterFixedUpdate([this, life] {
                    if (!life.expired() && !_finished.empty()) SendProgress();
                });
            });
        }
        // Nothing changed since the batch was last stored (every change stores it at once).
        co_return;
    }
    if (!_isTrackProgressActive) {
        _waiting.clear();
        _running.clear();
        _finished.clear();
        Store();
        co_return;
    }

    // Encoded only now: while the client is not initialized the batch is not sent, and encoding it at
    // every queued step would be wasted.
    const FormFields form = {{"playerId", std::to_string(QorGm::PlayerId())},
                             {"progress", ProgressArray(_finished)}};
    std::shared_ptr<HttpOperation> request = HttpClient::Instance().PostForm(
        QorGm::QorGmTrackerUrl() + "/updatePlayerProgress", form, kRequestTimeout);
    Log().Debug("Sending UpdatePlayerProgress request");
    const Wait answered = Wait::Until([request] { return request->IsDone(); });
    co_yield answered;
    if (life.expired()) co_return;

    const HttpResponse& response = request->Response();
    std::optional<JsonValue> result;
    QorGmHelper::GetServerResult(response.Text(), result);
    const std::optional<std::int64_t> code = ReturnCode(result);
    const bool ok = response.TransportSucceeded() && response.Status == 200;
    const auto rejected = [&response] {
        return "UpdatePlayerProgress REJECTED! responseCode: " + std::to_string(response.Status) +
               " errorCode: " + response.Text();
    };
    // Only a readable envelope code other than -1 is a verdict. No answer, no envelope, or an object
    // without a code (a gateway's error page) means the server has not taken the batch.
    const bool delivered = code && *code != -1;
    if (!delivered) {
        Log().Error(rejected());
        CoroutineController::DoAfterGivenTime(
            kRetryInterval,
            [this, life] {
                if (!life.expired() && !_finished.empty()) SendProgress();
            },
            std::string(kRetryCoroutineKey), true);
    } else {
        if (!ok) Log().Error(rejected());
        _finished.clear();
    }
    for (PlayerProgress& step : _waiting) {
        if (Log().WritesDebug())
            Log().Debug("Adding Waiting Progress: " + step.Key() + " to Finalized Dictionary");
        Merge(step);
    }
    _waiting.clear();
    Store();
    if (delivered && !_finished.empty()) {
        CoroutineController::DoAfterFixedUpdate([this, life] {
            if (!life.expired() && !_finished.empty()) SendProgress();
        });
    }
}

std::string QorGmPlayerProgress::SerializeBatch(
    const std::vector<std::pair<std::string, PlayerProgress>>& batch) {
    std::string text;
    AppendBatch(text, batch);
    return text;
}

void QorGmPlayerProgress::AppendBatch(std::string& out,
                                      const std::vector<std::pair<std::string, PlayerProgress>>& batch) {
    out += "{\"m_keys\":[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i) out += ',';
        Json::AppendString(out, batch[i].first);
    }
    out += "],\"m_values\":[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i) out += ',';
        AppendStep(out, batch[i].second);
    }
    out += "]}";
}

void QorGmPlayerProgress::AppendStep(std::string& out, const PlayerProgress& step) {
    // The fields in the order the record declares them, as its JSON form writes them.
    const auto number = [&out](int value) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, result.ptr);
    };
    out += "{\"stepName\":";
    Json::AppendString(out, step.stepName);
    out += ",\"stepCount\":";
    number(step.stepCount);
    out += ",\"stepDuration\":";
    number(step.stepDuration);
    out += ",\"status\":";
    number(step.status);
    out += '}';
}

bool QorGmPlayerProgress::DeserializeBatch(const std::string& text,
                                           std::vector<std::pair<std::string, PlayerProgress>>& batch) {
    JsonValue object;
    if (!Json::TryParse(text, object) || !object.IsObject()) return false;
    const JsonValue* keys = object.Find("m_keys");
    const JsonValue* values = object.Find("m_values");
    if (!keys || !values || !keys->IsArray() || !values->IsArray() || keys->Size() != values->Size())
        return false;
    std::vector<std::pair<std::string, PlayerProgress>> read;
    for (std::size_t i = 0; i < keys->Size(); ++i) {
        PlayerProgress step;
        if (!keys->Items()[i].IsString() || !JsonSerializer::FromValue(values->Items()[i], step))
            return false;
        read.emplace_back(keys->Items()[i].AsString(), std::move(step));
    }
    batch = std::move(read);
    return true;
}

std::string QorGmPlayerProgress::ProgressArray(
    const std::vector<std::pair<std::string, PlayerProgress>>& batch) {
    std::string text = "[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i) text += ',';
        AppendStep(text, batch[i].second);
    }
    text += ']';
    return text;
}

}  // namespace cubeisles
