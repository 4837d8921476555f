#pragma once
// The persisted stats store: a static facade over the table of stats that the player record supplies at
// start-up, mirrored into the preference store. Initialize loads every stat that is stored and writes the
// default of every one that is not; from then on changed stats are written every 15 seconds of real
// time, when the application is paused and when it quits, each save as one transaction. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "data/StatTable.h"
#include "platform/core/Event.h"
#include "platform/io/PreferenceStore.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class PlayerStats {
public:
    /// Seconds of real time between two saves of the periodic routine.
    static constexpr int kSaveIntervalSeconds = 15;
    /// How long the save at quit may wait for another connection's lock on the store.
    static constexpr int kQuitWaitMilliseconds = 2000;

    /// Adopts the table, loads or seeds every entry, subscribes to the application events given to
    /// SetApplicationEvents, and starts the periodic save routine.
    static void Initialize(std::shared_ptr<StatTable> stats);
    /// Whether a table has been adopted.
    static bool IsInitialized();
    /// The adopted table (none before Initialize).
    static const std::shared_ptr<StatTable>& Stats();

    /// The entry's value as T (the live list object for list kinds). A missing key, a wrong type or a
    /// failed conversion is logged and passed on as a StatException.
    template <class T>
    static decltype(auto) Get(const std::string& statKey) {
        try {
            return Entry(statKey).template Get<T>();
        } catch (const StatException&) {
            ReportFailure(statKey);
            throw;
        }
    }

    /// Sets the entry's value; failures as for Get.
    template <class T>
    static void Set(const std::string& statKey, const T& value) {
        try {
            Entry(statKey).Set(value);
        } catch (const StatException&) {
            ReportFailure(statKey);
            throw;
        }
    }

    /// Loads one entry from the preference store. A stored value that cannot be used (of another kind, a
    /// text too long, a date out of range) leaves the default in place and writes it again, with one
    /// warning that names the key and the value.
    static void PopulateFromPlayerPrefs(const std::string& statKey);
    /// Reads one typed value from the preference store (its default when missing or unusable); T other
    /// than int32, float, text, bool and int64 fails with InvalidCastException.
    template <class T>
    static T LoadValueFromPlayerPrefs(const std::string& statKey) {
        PreferenceStore& store = PreferenceStore::Current();
        if constexpr (std::is_same_v<T, std::int32_t>)
            return store.GetInt(statKey);
        else if constexpr (std::is_same_v<T, float>)
            return store.GetFloat(statKey);
        else if constexpr (std::is_same_v<T, std::string>)
            return store.GetString(statKey);
        else if constexpr (std::is_same_v<T, bool>)
            return store.GetBool(statKey);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return store.GetLong(statKey);
        else
            throw InvalidCastException();
    }
    /// Writes one entry to the preference store as its kind's typed value.
    static void SaveToPlayerPrefs(const std::string& statKey, const StatType& type);

    /// Forever: save the dirty entries, then wait `waitTime` seconds of real time.
    static Routine SavePlayerStatsCoroutine(int waitTime);
    /// Writes every dirty entry, in table order, in one transaction, and marks them clean; never waits.
    /// Busy or Failed: the store holds what the file could not take (reads see it) and writes it with the
    /// next save.
    static PreferenceSaveResult SaveDirtyStats();

    /// Saves when the application is paused.
    static void OnPauseStateChanged(bool isPaused);
    /// Saves when the application quits; this save may wait kQuitWaitMilliseconds for the store's lock.
    static void OnAppQuit();
    /// The session controller's pause-state and quit events, which Initialize subscribes the two handlers
    /// above to. Set before Initialize; either may be none.
    static void SetApplicationEvents(Event<bool>* pauseStateChanged, Event<>* applicationQuit);

    /// Component "PlayerStats", level Info.
    static QorLog& Log();

private:
    static BaseStat& Entry(const std::string& statKey);
    static void ReportFailure(const std::string& statKey);
};

}  // namespace cubeisles
