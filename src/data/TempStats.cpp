/*
 * Keeps the one table behind the session stats and turns a key into its entry; a table not yet
 * supplied and an unknown key both end in KeyNotFoundException, so one catch covers the two.
 */
#include "data/TempStats.h"

#include "platform/core/Engine.h"

namespace cubeisles {
namespace {

struct TempState {
    std::shared_ptr<StatTable> Stats;
    QorLog Log{"PlayerStats", DebugLevels::Info};
    TempState() {
        // Gives up only this store's share of the table; afterwards lookups throw until Initialize
        // supplies one again.
        Engine::AddResetHook([this] { Stats.reset(); });
    }
};

TempState& State() {
    static TempState state;
    return state;
}

}  // namespace

void TempStats::Initialize(std::shared_ptr<StatTable> stats) {
    State().Stats = std::move(stats);
}

bool TempStats::IsInitialized() {
    return State().Stats != nullptr;
}

QorLog& TempStats::Log() {
    return State().Log;
}

BaseStat& TempStats::Entry(const std::string& statKey) {
    auto& stats = State().Stats;
    if (!stats) throw KeyNotFoundException(statKey + ": the session stats are not initialized");
    BaseStat* entry = stats->Find(statKey);
    if (!entry) throw KeyNotFoundException(statKey);
    return *entry;
}

void TempStats::ReportFailure(const std::string& statKey) {
    Log().Error(statKey + " does NOT exist in DefaultPlayerStats.");
}

}  // namespace cubeisles
