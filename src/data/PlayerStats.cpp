#include "data/PlayerStats.h"

#include <charconv>
#include <optional>

#include "data/BoolStat.h"
#include "data/DateStat.h"
#include "data/FloatStat.h"
#include "data/IntStat.h"
#include "data/LongStat.h"
#include "data/StringStat.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/io/DateTime.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

struct StoreState {
    std::shared_ptr<StatTable> Stats;
    QorLog Log{"PlayerStats", DebugLevels::Info};
    Event<bool>* PauseStateChanged = nullptr;
    Event<>* ApplicationQuit = nullptr;
    Subscription PauseToken;
    Subscription QuitToken;

    StoreState() {
        // A reset forgets the table; a restart that must keep progress saves first, as a quit does.
        Engine::AddResetHook([this] {
            StopListening();
            Stats.reset();
        });
    }
    void StopListening() {
        PauseToken.Reset();
        QuitToken.Reset();
    }
};

StoreState& State() {
    static StoreState state;
    return state;
}

std::string FloatText(float value) {
    char text[48];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string DateText(std::int64_t ticks) {
    return DateTime(ticks).ToInvariantString();
}

template <class Stat>
Stat& As(BaseStat& entry, const StatType& type) {
    if (auto* stat = dynamic_cast<Stat*>(&entry)) return *stat;
    throw InvalidCastException("Wrong Type " + std::string(type.Name) +
                               " in default player data dictionary ");
}

}  // namespace

bool PlayerStats::IsInitialized() {
    return State().Stats != nullptr;
}

const std::shared_ptr<StatTable>& PlayerStats::Stats() {
    return State().Stats;
}

QorLog& PlayerStats::Log() {
    return State().Log;
}

BaseStat& PlayerStats::Entry(const std::string& statKey) {
    auto& stats = State().Stats;
    if (!stats) throw KeyNotFoundException(statKey + ": the stats store is not initialized");
    BaseStat* entry = stats->Find(statKey);
    if (!entry) throw KeyNotFoundException(statKey);
    return *entry;
}

void PlayerStats::ReportFailure(const std::string& statKey) {
    Log().Error(statKey + " does NOT exist in DefaultPlayerStats.");
}

void PlayerStats::SetApplicationEvents(Event<bool>* pauseStateChanged, Event<>* applicationQuit) {
    auto& state = State();
    state.StopListening();
    state.PauseStateChanged = pauseStateChanged;
    state.ApplicationQuit = applicationQuit;
}

void PlayerStats::Initialize(std::shared_ptr<StatTable> stats) {
    auto& state = State();
    state.Stats = std::move(stats);
    if (state.Stats) {
        // One transaction: a first launch writes every default at once, and a launch killed half-way
        // through leaves either all of the seeded defaults or none.
        PreferenceStore& store = PreferenceStore::Current();
        PreferenceBatch batch(store);
        for (const auto& [key, entry] : *state.Stats) {
            if (store.HasKey(key))
                PopulateFromPlayerPrefs(key);
            else
                SaveToPlayerPrefs(key, entry->GetStatType());
        }
    }
    state.StopListening();
    if (state.PauseStateChanged)
        state.PauseToken = state.PauseStateChanged->Subscribe(&PlayerStats::OnPauseStateChanged);
    if (state.ApplicationQuit) state.QuitToken = state.ApplicationQuit->Subscribe(&PlayerStats::OnAppQuit);
    CoroutineController::StartCoroutine(SavePlayerStatsCoroutine(kSaveIntervalSeconds));
}

void PlayerStats::PopulateFromPlayerPrefs(const std::string& statKey) {
    if (Log().WritesDebug()) Log().Debug("Populating " + statKey);
    BaseStat& entry = Entry(statKey);
    const StatType type = entry.GetStatType();
    PreferenceStore& store = PreferenceStore::Current();
    constexpr const char* kPrefix = "PopulateFromPlayerPrefs";
    auto loaded = [&](const std::string& value) {
        if (Log().WritesDebug()) Log().Debug("Value " + value + " with Key " + statKey + " Loaded", kPrefix);
    };
    auto loadedLower = [&](const std::string& value) {
        if (Log().WritesDebug()) Log().Debug("Value " + value + " with key " + statKey + " Loaded", kPrefix);
    };
    // What the preference store found unusable (of another kind, a text too long, a date out of range);
    // left empty when the file could not be read at all (the store has logged that).
    std::string unusable;
    // An unusable value: keep the default and store it again, so the entry holds its own kind from now
    // on. Said by default, once, naming the value: it explains why progress may look reset. A value that
    // merely could not be read now may be good, and is left alone in the file.
    auto keepDefault = [&] {
        if (unusable.empty()) return;
        PlatformLog::Write(
            LogKind::Warning,
            Log().Compose("Stored value of " + statKey + " cannot be used as " + std::string(type.Name) +
                              ": " + unusable + "; the default is kept and stored again.",
                          kPrefix));
        SaveToPlayerPrefs(statKey, type);
    };

    switch (type.Kind) {
        case StatKind::Int32: {
            auto& stat = As<IntStat>(entry, type);
            if (auto v = store.TryGetInt(statKey, &unusable)) {
                stat.Current = *v;
                loaded(std::to_string(*v));
            } else {
                keepDefault();
            }
            return;
        }
        case StatKind::Float: {
            auto& stat = As<FloatStat>(entry, type);
            if (auto v = store.TryGetFloat(statKey, &unusable)) {
                stat.Current = *v;
                loaded(FloatText(*v));
            } else {
                keepDefault();
            }
            return;
        }
        case StatKind::Text: {
            auto& stat = As<StringStat>(entry, type);
            if (auto v = store.TryGetString(statKey, &unusable)) {
                stat.Current = *v;
                loaded(*v);
            } else {
                keepDefault();
            }
            return;
        }
        case StatKind::List: {
            auto& stat = As<StringStat>(entry, type);
            if (auto v = store.TryGetString(statKey, &unusable)) {
                stat.Reconstruct(*v);
                loaded(*v);
            } else {
                keepDefault();
            }
            return;
        }
        case StatKind::Bool: {
            auto& stat = As<BoolStat>(entry, type);
            if (auto v = store.TryGetBool(statKey, &unusable)) {
                stat.Current = *v;
                loaded(QorLog::Bool(*v));
            } else {
                keepDefault();
            }
            return;
        }
        case StatKind::Int64: {
            auto& stat = As<LongStat>(entry, type);
            if (auto v = store.TryGetLong(statKey, &unusable)) {
                stat.Current = *v;
                loadedLower(std::to_string(*v));
            } else {
                keepDefault();
            }
            return;
        }
        case StatKind::DateTime: {
            auto& stat = As<DateStat>(entry, type);
            auto n = store.TryGetLong(statKey, &unusable);
            if (!n) return keepDefault();
            std::int64_t ticks = *n;
            if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks) {
                Log().Debug("Incoming value was saved as Binary", kPrefix);
                auto decoded = DateTime::FromBinary(*n);
                if (!decoded) {
                    unusable = std::to_string(*n) + " (neither ticks nor a binary date)";
                    return keepDefault();
                }
                ticks = decoded->Ticks();
            }
            stat.Current = ticks;
            loadedLower(DateText(ticks));
            return;
        }
        case StatKind::Other:
            if (auto* text = dynamic_cast<StringStat*>(&entry)) {
                if (auto v = store.TryGetString(statKey, &unusable)) {
                    text->Reconstruct(*v);
                    loaded(*v);
                } else {
                    keepDefault();
                }
                return;
            }
            break;
    }
    throw InvalidCastException("Wrong Type " + std::string(type.Name) +
                               " in default player data dictionary ");
}

void PlayerStats::SaveToPlayerPrefs(const std::string& statKey, const StatType& type) {
    PreferenceStore& store = PreferenceStore::Current();
    constexpr const char* kPrefix = "SaveToPlayerPrefs";
    // Saves run every few seconds for the whole game: the line is composed only when it is written.
    auto saved = [&](auto text) {
        if (Log().WritesDebug())
            if (Log().WritesDebug())
                Log().Debug("Value " + std::string(text()) + " with Key " + statKey + " Saved", kPrefix);
    };
    switch (type.Kind) {
        case StatKind::Int32: {
            const auto v = Get<std::int32_t>(statKey);
            store.SetInt(statKey, v);
            return saved([&] { return std::to_string(v); });
        }
        case StatKind::Float: {
            const auto v = Get<float>(statKey);
            store.SetFloat(statKey, v);
            return saved([&] { return FloatText(v); });
        }
        case StatKind::Text: {
            // Read in place: a copy of the text (and of the value holding it) at every save is wasted.
            if (const auto* text = dynamic_cast<const StringStat*>(&Entry(statKey))) {
                static const std::string none;  // an absent text is written as the empty one
                const std::string& v = text->Current ? *text->Current : none;
                store.SetString(statKey, v);
                return saved([&] { return v; });
            }
            const auto v = Get<std::string>(statKey);
            store.SetString(statKey, v);
            return saved([&] { return v; });
        }
        case StatKind::Bool: {
            const auto v = Get<bool>(statKey);
            store.SetBool(statKey, v);
            return saved([&] { return QorLog::Bool(v); });
        }
        case StatKind::Int64: {
            const auto v = Get<std::int64_t>(statKey);
            store.SetLong(statKey, v);
            return saved([&] { return std::to_string(v); });
        }
        default:
            break;
    }
    BaseStat& entry = Entry(statKey);
    if (auto* text = dynamic_cast<StringStat*>(&entry)) {
        store.SetString(statKey, text->Current.value_or(std::string()));
        return;
    }
    if (entry.GetStatType().Kind == StatKind::DateTime) {
        if (auto* date = dynamic_cast<DateStat*>(&entry)) {
            store.SetLong(statKey, date->Current);
            return saved([&] { return DateText(date->Current); });
        }
    }
    throw InvalidCastException();
}

Routine PlayerStats::SavePlayerStatsCoroutine(int waitTime) {
    for (;;) {
        SaveDirtyStats();
        co_yield Wait::RealSeconds(static_cast<float>(waitTime));
    }
}

PreferenceSaveResult PlayerStats::SaveDirtyStats() {
    auto stats = State().Stats;  // a handler of a save may not pull the table away mid-loop
    if (!stats) return PreferenceSaveResult::Saved;
    PreferenceStore& store = PreferenceStore::Current();
    std::optional<PreferenceBatch> batch;  // begun at the first dirty entry: nothing dirty, nothing written
    for (const auto& [key, entry] : *stats) {
        if (!entry->IsDirty()) continue;
        if (!batch) batch.emplace(store);
        const StatType type = entry->GetStatType();
        SaveToPlayerPrefs(key, type);
        entry->SetIsDirty(false);
        if (Log().WritesDebug())
            if (Log().WritesDebug())
                Log().Debug(" " + key + " stat saved as " + std::string(type.Name), "SaveTimerCoroutine");
    }
    // What the file could not take stays with the store, which reads it back and writes it with the next
    // save; so the entries are clean either way, and a save with nothing dirty still retries.
    return batch ? batch->Commit() : store.Flush();
}

void PlayerStats::OnPauseStateChanged(bool isPaused) {
    if (isPaused) SaveDirtyStats();
}

void PlayerStats::OnAppQuit() {
    // The last save of the run: worth a short wait for a lock held elsewhere (no frame is waiting any
    // more), and said when even that leaves values unsaved.
    if (SaveDirtyStats() == PreferenceSaveResult::Saved) return;
    PreferenceStore& store = PreferenceStore::Current();
    if (store.Flush(kQuitWaitMilliseconds) != PreferenceSaveResult::Saved)
        PlatformLog::Write(LogKind::Error, Log().Compose(std::to_string(store.HeldWrites()) +
                                                             " values could not be saved before the quit; "
                                                             "they are lost with this run.",
                                                         "OnAppQuit"));
}

}  // namespace cubeisles
