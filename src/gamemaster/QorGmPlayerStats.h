#pragma once
// Tells when the player stats store is ready. Built by QorGm; its construction brings the store up (the
// start-up controller installs how, with the player record's tables) and announces it at once: nothing
// is fetched from the server. The player record's load and the progress adapter wait on it.

#include <functional>

#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorGmPlayerStats {
public:
    /// Raised when the store has become ready.
    static inline Event<> Updated;

    /// Brings the store up: warns when there is no connection (stored values are used), then
    /// InitializeInOfflineMode.
    QorGmPlayerStats();

    /// Initializes the persistent store from the preference store, marks it ready and raises Updated.
    void InitializeInOfflineMode();

    static bool IsInitialized();
    /// Runs the action now when ready, else once on the next Updated.
    static void DoAfterInitialized(std::function<void()> action);
    /// How the store is brought up (the session-only and persistent tables of the player record); none
    /// only marks it ready.
    static void SetStoreInitializer(std::function<void()> initializer);

    /// Component "QorGmRemoteSettings", level Info.
    static QorLog& Log();
};

}  // namespace cubeisles
