#pragma once
// The client of the game-master server: registers this installation as a player, receives its A/B test
// group, the game's settings record and the remote settings table, and owns the modules that report to
// the server. Process-wide and static; built once by the start-up controller (Create), initialized once a
// connection exists (Initialize). A failed initialization is retried every 10 seconds of real time for as
// long as the program runs; every module waits for success through DoAfterInitialized.
//
// The initialization exchange: one URL-encoded form POST to <base URL>/tracker/initialize, answered by a
// JSON envelope (QorGmHelper) that carries "playerId", "gameSettings" (JSON text), "settings" (JSON
// text), optionally "abTestId"/"abTestGroup" and "serverTime", and what the modules read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gamemaster/QorGmDeviceFacts.h"
#include "gamemaster/QorGmGameSettings.h"
#include "platform/core/Event.h"
#include "platform/io/DateTime.h"
#include "platform/io/FormEncoding.h"
#include "platform/io/JsonValue.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class ILoadingOverlay;
class IQorGmPlayerRecord;
class QorRemoteSettingsProvider;
// The reporting modules; each slot stays empty until its module is built here.
class QorGmReporting;
class QorGmLiveTune;
class QorGmPlayerStats;
class QorGmCrossPromotion;
class QorGmPlayerProgress;
class QorGmRewards;

/// Request time limits of the initialization, in seconds of wall time.
struct QorGmTimeouts {
    float FirstAttempt = 5;    ///< while no attempt has failed
    float LaterAttempts = 10;  ///< once one has
};

class QorGm {
public:
    using InitializedAction =
        std::function<void(const JsonValue& parameters, const QorGmGameSettings& settings)>;

    /// Seconds of real time between a failed attempt and the next.
    static constexpr float kRetryDelaySeconds = 10;
    /// Seconds of real time after which a first attempt still waiting opens the loading overlay.
    static constexpr float kLoadingOverlayDelaySeconds = 2;
    /// The protocol version sent as "cltApiVersion".
    static constexpr const char* kClientApiVersion = "1.2";

    /// Raised once per successful initialization with the response's table and the parsed record.
    static inline Event<const JsonValue&, const QorGmGameSettings&> Initialized;
    /// Raised after each failed attempt.
    static inline Event<> InitializationFailed;

    /// Builds the client and its modules, in the order Reporting, LiveTune, RemoteStats, CrossPromotion,
    /// PlayerProgress, Rewards (the order in which their after-initialized work later runs). Once; again
    /// only after an engine reset.
    static void Create();
    /// Starts an initialization attempt (a routine on the scheduler's worker). While one is on its way a
    /// second call is ignored; once initialized, a call only logs "Already initialized!".
    static void Initialize();

    /// Runs the action now when initialized, else once on the next Initialized.
    static void DoAfterInitialized(InitializedAction action);
    static void DoAfterInitialized(std::function<void()> action);

    /// The remote settings provider, created on first access.
    static QorRemoteSettingsProvider& RemoteSettings();
    /// The same, for holders that must notice when it is gone (an engine reset).
    static std::shared_ptr<QorRemoteSettingsProvider> RemoteSettingsShared();

    /// True exactly when PlayerId is not 0.
    static bool IsInitialized();
    /// The id the server assigned; 0 until initialized.
    static std::int64_t PlayerId();
    /// The response table of the last successful initialization (empty before).
    static const JsonValue& Parameters();
    /// The settings record of the last successful initialization.
    static const QorGmGameSettings& GameSettings();

    /// Stores the server's time and the device's difference to it (logged).
    static void SetServerTime(DateTime serverTime);
    /// The last server time received (the minimum date before any).
    static DateTime ServerTime();
    /// The device's UTC time, corrected by the server difference once initialized.
    static DateTime ServerTimeNow();

    /// The base URL followed by "/tracker", fixed when the client is first used.
    static const std::string& QorGmTrackerUrl();
    /// Component "QorGm", level Debug.
    static QorLog& Log();

    /// The form of the initialization request, fields in protocol order.
    static FormFields BuildInitializationForm();
    /// The same form written over `form`, whose fields and strings are reused where they fit.
    static void FillInitializationForm(FormFields& form);

    /// The module slots; empty until their modules exist.
    static QorGmReporting* Reporting();
    static QorGmLiveTune* LiveTune();
    static QorGmPlayerStats* RemoteStats();
    static QorGmCrossPromotion* CrossPromotion();
    static QorGmPlayerProgress* PlayerProgress();
    static QorGmRewards* Rewards();

    /// The player record the initialization reads and writes; the caller keeps it alive.
    static void SetPlayerRecord(IQorGmPlayerRecord* record);
    /// The loading overlay shown while a slow first attempt runs; none shows nothing.
    static void SetLoadingOverlay(ILoadingOverlay* overlay);
    /// Pins the device facts sent at initialization (tools, tests); none reads the platform's.
    static void SetDeviceFacts(std::optional<QorGmDeviceFacts> facts);
    /// The device facts the reports send: the pinned ones, else the platform's.
    static QorGmDeviceFacts DeviceFacts();
    /// Request time limits; tests shorten them.
    static void SetTimeouts(QorGmTimeouts timeouts);
    static QorGmTimeouts Timeouts();

private:
    static Routine InitializeRoutine();
};

}  // namespace cubeisles
