#pragma once
// The session-only stats store: the same stats and the same Get/Set semantics as PlayerStats, over a
// table that is never loaded or saved, so its values start from their defaults at every launch.

#include <memory>
#include <string>

#include "data/StatTable.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class TempStats {
public:
    /// Adopts the table; nothing is loaded or saved.
    static void Initialize(std::shared_ptr<StatTable> stats);
    static bool IsInitialized();

    /// The entry's value as T; failures are passed on without a log line.
    template <class T>
    static decltype(auto) Get(const std::string& statKey) {
        return Entry(statKey).template Get<T>();
    }

    /// Sets the entry's value; failures are logged and passed on.
    template <class T>
    static void Set(const std::string& statKey, const T& value) {
        try {
            Entry(statKey).Set(value);
        } catch (const StatException&) {
            ReportFailure(statKey);
            throw;
        }
    }

    /// Component "PlayerStats", level Info.
    static QorLog& Log();

private:
    static BaseStat& Entry(const std::string& statKey);
    static void ReportFailure(const std::string& statKey);
};

}  // namespace cubeisles
