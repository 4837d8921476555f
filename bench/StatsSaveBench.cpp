// The stats store against the disk: saving every stat of the player record in one transaction against a
// baseline of the same writes each committed on its own, and loading the whole table at start-up against
// a baseline of reading the same values straight from the preference store. Compare the pairs as ratios;
// the absolute figures depend on the disk under $TMPDIR (fsync per commit).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/BoolStat.h"
#include "data/DateStat.h"
#include "data/IntStat.h"
#include "data/ListStat.h"
#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/PreferenceStore.h"

using namespace cubeisles;

namespace {

// A data directory of its own for one benchmark, with the player record's table initialized over it.
class StoreOnDisk {
public:
    StoreOnDisk() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cubeisles-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _dir = pattern;
        DataDirectory::SetOverride(_dir);
        Start();
    }
    ~StoreOnDisk() {
        Engine::Reset();
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
        std::filesystem::remove_all(_dir);
    }
    // A fresh record and table, initialized from what the store holds (a start of the program).
    void Start() {
        Engine::Reset();
        PlayerStats::Initialize(PlayerData::Stats());
    }
    // Gives every stat a new value and marks it dirty. New values matter: SQLite skips rewriting a row
    // whose content is unchanged, and a commit with nothing written costs no flush to disk.
    static void ChangeAll(int round) {
        for (const auto& [key, stat] : *PlayerStats::Stats()) {
            if (auto* i = dynamic_cast<IntStat*>(stat.get()))
                i->Current = i->Min + round % 3;
            else if (auto* b = dynamic_cast<BoolStat*>(stat.get()))
                b->Current = round % 2 == 0;
            else if (auto* d = dynamic_cast<DateStat*>(stat.get()))
                d->Current = 637000000000000000LL + round;
            else if (auto* l = dynamic_cast<ListStat<std::int32_t>*>(stat.get()))
                l->Current = "{\"_list\":[" + std::to_string(round) + "]}";
            else if (auto* t = dynamic_cast<StringStat*>(stat.get()))
                t->Current = "value " + std::to_string(round);
            stat->SetIsDirty(true);
        }
    }

private:
    std::filesystem::path _dir;
};

void BM_SaveAllDirty_OneTransaction(benchmark::State& state) {
    StoreOnDisk store;
    int round = 0;
    for (auto _ : state) {
        StoreOnDisk::ChangeAll(++round);
        PlayerStats::SaveDirtyStats();
    }
    state.counters["stats"] = static_cast<double>(PlayerStats::Stats()->Count());
}
BENCHMARK(BM_SaveAllDirty_OneTransaction)->Unit(benchmark::kMicrosecond);

// Baseline: the same writes, each its own committed transaction.
void BM_SaveAllDirty_SingleWrites(benchmark::State& state) {
    StoreOnDisk store;
    int round = 0;
    for (auto _ : state) {
        StoreOnDisk::ChangeAll(++round);
        for (const auto& [key, stat] : *PlayerStats::Stats()) {
            PlayerStats::SaveToPlayerPrefs(key, stat->GetStatType());
            stat->SetIsDirty(false);
        }
    }
}
BENCHMARK(BM_SaveAllDirty_SingleWrites)->Unit(benchmark::kMicrosecond);

void BM_LoadWholeTableAtStart(benchmark::State& state) {
    StoreOnDisk store;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        PreferenceStore::CloseCurrent();
        PlayerData::Stats();  // build the record's table; the start-up order does this earlier
        PreferenceStore::Current();
        state.ResumeTiming();
        PlayerStats::Initialize(PlayerData::Stats());
    }
}
BENCHMARK(BM_LoadWholeTableAtStart)->Unit(benchmark::kMicrosecond);

// Baseline: the same 36 lookups and typed reads straight from the preference store.
void BM_LoadWholeTable_RawReads(benchmark::State& state) {
    StoreOnDisk store;
    for (auto _ : state) {
        state.PauseTiming();
        PreferenceStore::CloseCurrent();
        PreferenceStore& prefs = PreferenceStore::Current();
        state.ResumeTiming();
        for (const auto& [key, stat] : *PlayerStats::Stats()) {
            if (!prefs.HasKey(key)) continue;
            switch (stat->GetStatType().Kind) {
                case StatKind::Int32:
                    benchmark::DoNotOptimize(prefs.GetInt(key));
                    break;
                case StatKind::Float:
                    benchmark::DoNotOptimize(prefs.GetFloat(key));
                    break;
                case StatKind::Bool:
                    benchmark::DoNotOptimize(prefs.GetBool(key));
                    break;
                case StatKind::Int64:
                case StatKind::DateTime:
                    benchmark::DoNotOptimize(prefs.GetLong(key));
                    break;
                default:
                    benchmark::DoNotOptimize(prefs.GetString(key));
                    break;
            }
        }
    }
}
BENCHMARK(BM_LoadWholeTable_RawReads)->Unit(benchmark::kMicrosecond);

}  // namespace
