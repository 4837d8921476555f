#pragma once
// Reports the player's progress funnel to the game-master server: timed steps are opened and closed by
// the game, merged by name and status, kept in the preference store ("playerProgress") until the server
// has them, and sent in batches to /updatePlayerProgress. A batch the server did not take (no answer, a
// time-out, a body that is no envelope, or the envelope code -1) is retried every 10 seconds of real
// time, across restarts; any other envelope code is the server's verdict and ends the batch. Built by
// QorGm; steps finished while a batch is on its way wait and go with the next one.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamemaster/PlayerProgress.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorGmPlayerProgress {
public:
    static constexpr const char* kPlayerPrefKey = "playerProgress";
    static constexpr const char* kRetryCoroutineKey = "retrySendProgress";
    static constexpr const char* kSendCoroutineKey = "sendProgress";
    static constexpr float kRetryInterval = 10;
    static constexpr float kRequestTimeout = 10;

    /// Restores a stored batch and sends it once the client has initialized.
    QorGmPlayerProgress();
    ~QorGmPlayerProgress();
    QorGmPlayerProgress(const QorGmPlayerProgress&) = delete;
    QorGmPlayerProgress& operator=(const QorGmPlayerProgress&) = delete;

    /// Opens a timed step; a step of that name already running is kept (logged).
    void StartProgress(const std::string& stepName);
    /// Closes the running step with `status` and queues it for sending; an unknown step only logs.
    void StopProgress(const std::string& stepName, int status);
    void PauseAllProgresses();
    void ResumeAllProgresses();
    void OnPauseStateChanged(bool paused);
    void OnFocusStateChanged(bool hasFocus);
    /// Sends the finished steps, unless a batch is already on its way.
    void SendProgress();

    /// Finished, unsent steps by key, in the order their keys first appeared.
    const std::vector<std::pair<std::string, PlayerProgress>>& Finished() const { return _finished; }
    bool IsRunning(const std::string& stepName) const { return _running.count(stepName) != 0; }

    /// The stored form of a batch: {"m_keys":[...],"m_values":[...]}.
    static std::string SerializeBatch(const std::vector<std::pair<std::string, PlayerProgress>>& batch);
    /// Reads a stored batch; false (and nothing) when the text is not one.
    static bool DeserializeBatch(const std::string& text,
                                 std::vector<std::pair<std::string, PlayerProgress>>& batch);
    /// SerializeBatch's text appended to `out`.
    static void AppendBatch(std::string& out,
                            const std::vector<std::pair<std::string, PlayerProgress>>& batch);
    /// The "progress" field: the JSON array of the batch's records, in map order.
    static std::string ProgressArray(const std::vector<std::pair<std::string, PlayerProgress>>& batch);

    /// Component "QorGm", level Info.
    static QorLog& Log();

private:
    Routine SendRoutine();
    void Queue(PlayerProgress step);
    void Merge(const PlayerProgress& step);
    /// Writes the finished steps to the preference store (an empty text once there are none).
    void Store();
    /// One record's JSON form (its fields in declaration order) appended to `out`.
    static void AppendStep(std::string& out, const PlayerProgress& step);

    std::map<std::string, PlayerProgress> _running;
    std::vector<std::pair<std::string, PlayerProgress>> _finished;
    std::vector<PlayerProgress> _waiting;
    std::string _storedText;  ///< the last stored batch's text, its buffer kept for the next store
    bool _isTrackProgressActive = false;
    bool _deferred = false;  ///< a send waits for the client's initialization
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace cubeisles
