/*
 * Exercises the player stats from load to save against a real store file. Initialize takes a table
 * of typed stats, loads what the store holds and writes the default of what it lacks; after that
 * Set changes memory and marks a stat dirty, and a save carries the dirty ones to the store. The
 * tests therefore look in two places: in memory through PlayerStats::Get, and in the file through
 * Reader(). Store and stats are static, so whatever a test wants loaded it puts into the store
 * before Initialize.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/BoolStat.h"
#include "data/DateStat.h"
#include "data/FloatStat.h"
#include "data/IntStat.h"
#include "data/ListStat.h"
#include "data/LongStat.h"
#include "data/StringStat.h"
#include "runtime/CoroutineController.h"
#include "support/StatsFixture.h"

using namespace cubeisles;

namespace {

class PlayerStatsTest : public test::StatsFixture {
protected:
    // A small table with one stat of every kind.
    static std::shared_ptr<StatTable> Table() {
        // Two bounds are narrow enough to be crossed by the tests below: Keys ends at 3 and Volume
        // at 1.0. Name starts with no text at all, which is not the same as an empty one.
        auto t = std::make_shared<StatTable>();
        t->Emplace<IntStat>("Crystals", 0, 1000, 0);
        t->Emplace<IntStat>("Keys", 0, 3, 0);
        t->Emplace<FloatStat>("Volume", 0.0f, 1.0f, 0.5f);
        t->Emplace<StringStat>("Name", std::nullopt);
        t->Emplace<ListStat<std::int32_t>>("Skins", std::string());
        t->Emplace<BoolStat>("Music", true);
        t->Emplace<LongStat>("Big", 0, 1LL << 60, 7);
        t->Emplace<DateStat>("Seen", 637000000000000000LL);
        return t;
    }
};

TEST_F(PlayerStatsTest, FirstLaunchStoresEveryDefault) {
    PlayerStats::Initialize(Table());
    PreferenceStore& stored = Reader();
    // The fallback of -1 differs from the default 0, so a key that was never written cannot pass
    // for a stored one.
    EXPECT_EQ(stored.GetInt("Crystals", -1), 0);
    EXPECT_EQ(stored.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(stored.TryGetString("Name"), std::optional<std::string>(""));  // absent is written as empty
    EXPECT_EQ(stored.GetString("Skins"), R"({"_list":[]})");
    EXPECT_TRUE(stored.GetBool("Music"));
    EXPECT_EQ(stored.GetLong("Big"), 7);
    EXPECT_EQ(stored.GetLong("Seen"), 637000000000000000LL);
}

TEST_F(PlayerStatsTest, StoredValuesAreLoadedUnclampedAndBoundsStay) {
    {
        PreferenceStore& store = PreferenceStore::Current();
        // Written before Initialize, so it finds these keys and loads them. The 9 lies outside
        // Keys' 0..3 and the 2.5 below outside Volume's 0..1, and both must come back as stored.
        store.SetInt("Keys", 9);
        store.SetString("Name", "Ada");
        store.SetString("Skins", R"({"_list":[3,7]})");
        store.SetBool("Music", false);
        store.SetLong("Big", 1LL << 50);
        store.SetFloat("Volume", 2.5f);
    }
    auto table = Table();
    PlayerStats::Initialize(table);
    EXPECT_EQ(PlayerStats::Get<std::int32_t>("Keys"), 9);
    EXPECT_EQ(PlayerStats::Get<float>("Volume"), 2.5f);
    EXPECT_EQ(PlayerStats::Get<std::string>("Name"), "Ada");
    EXPECT_EQ(PlayerStats::Get<ObservableList<std::int32_t>>("Skins").Items(),
              (std::vector<std::int32_t>{3, 7}));
    EXPECT_FALSE(PlayerStats::Get<bool>("Music"));
    EXPECT_EQ(PlayerStats::Get<std::int64_t>("Big"), 1LL << 50);
    // Loading must not mark anything dirty, otherwise the first save would write back what was
    // just read.
    for (const auto& [key, stat] : *table) EXPECT_FALSE(stat->IsDirty()) << key;

    PlayerStats::Set<std::int32_t>("Keys", 9);  // the next write is clamped
    // The clamp comes before the comparison: 9 is cut to 3, and 3 differs from the current 9, so
    // it is taken. Compared unclamped, 9 against 9 would count as no change and stay.
    EXPECT_EQ(PlayerStats::Get<std::int32_t>("Keys"), 3);
}

TEST_F(PlayerStatsTest, StoredDateInTheBinaryFormIsTheSameInstant) {
    PlayerStats::Log().DebugLevel = DebugLevels::Debug;
    const DateTime utc = *DateTime::FromCivil(2021, 3, 4, 5, 6, 7, 0, DateTimeKind::Utc);
    // The binary form keeps the kind in the top bits, for UTC bit 62, so the stored number is far
    // above any tick count and the loader can tell the two forms apart.
    PreferenceStore::Current().SetLong("Seen", utc.ToBinary());
    PlayerStats::Initialize(Table());
    EXPECT_EQ(PlayerStats::Get<DateTime>("Seen").Ticks(), utc.Ticks());
    EXPECT_TRUE(
        LogContains(LogKind::Warning,
                    "[DEBUG] [PlayerStats] [PopulateFromPlayerPrefs]: Incoming value was saved as Binary"));
    EXPECT_TRUE(LogContains(LogKind::Warning,
                            "[PopulateFromPlayerPrefs]: Value 03/04/2021 05:06:07 with key Seen Loaded"));
}

TEST_F(PlayerStatsTest, LoadAndSaveSpeakTheirLines) {
    PlayerStats::Log().DebugLevel = DebugLevels::Debug;
    // Only Crystals is stored, so it goes through loading, while Music and the rest have their
    // defaults saved; one Initialize thus gives both kinds of line.
    PreferenceStore::Current().SetInt("Crystals", 5);
    PlayerStats::Initialize(Table());
    EXPECT_TRUE(LogContains(LogKind::Warning, "[DEBUG] [PlayerStats] : Populating Crystals"));
    EXPECT_TRUE(LogContains(LogKind::Warning,
                            "[PlayerStats] [PopulateFromPlayerPrefs]: Value 5 with Key Crystals Loaded"));
    EXPECT_TRUE(
        LogContains(LogKind::Warning, "[PlayerStats] [SaveToPlayerPrefs]: Value True with Key Music Saved"));
    PlayerStats::Set<std::int32_t>("Crystals", 6);
    PlayerStats::SaveDirtyStats();
    EXPECT_TRUE(
        LogContains(LogKind::Warning, "[PlayerStats] [SaveTimerCoroutine]:  Crystals stat saved as Int32"));
}

TEST_F(PlayerStatsTest, DebugLinesAreFilteredAtTheDefaultLevel) {
    PlayerStats::Initialize(Table());
    EXPECT_FALSE(LogContains(LogKind::Warning, "Populating"));
    EXPECT_FALSE(LogContains(LogKind::Warning, "Saved"));
}

TEST_F(PlayerStatsTest, FailuresAreLoggedAndPassedOn) {
    EXPECT_THROW(PlayerStats::Get<std::int32_t>("Crystals"), KeyNotFoundException);  // before Initialize
    EXPECT_TRUE(
        LogContains(LogKind::Error, "[PlayerStats] : Crystals does NOT exist in DefaultPlayerStats."));
    PlayerStats::Initialize(Table());
    // Emptied because the wrong type below logs the same text as the missing key above; the old
    // entry would satisfy the check by itself.
    Logged.clear();
    EXPECT_THROW(PlayerStats::Get<float>("Crystals"), InvalidCastException);
    EXPECT_TRUE(
        LogContains(LogKind::Error, "[PlayerStats] : Crystals does NOT exist in DefaultPlayerStats."));
    EXPECT_THROW(PlayerStats::Set<std::int32_t>("Gems", 1), KeyNotFoundException);
    EXPECT_TRUE(LogContains(LogKind::Error, "[PlayerStats] : Gems does NOT exist in DefaultPlayerStats."));
    EXPECT_THROW(PlayerStats::LoadValueFromPlayerPrefs<double>("Crystals"), InvalidCastException);
    EXPECT_THROW(PlayerStats::SaveToPlayerPrefs("Crystals", StatTypeOf<double>()), InvalidCastException);
}

TEST_F(PlayerStatsTest, UnsupportedKindStopsLoading) {
    struct Odd final : BaseStat {
        StatType GetStatType() const override { return StatTypeOf<double>(); }
    };
    PreferenceStore::Current().SetInt("Odd", 1);
    auto table = std::make_shared<StatTable>();
    table->Add("Odd", std::make_unique<Odd>());
    try {
        PlayerStats::Initialize(table);
        FAIL() << "no exception";
    } catch (const InvalidCastException& e) {
        // rfind with position 0 can match only at the start, so this checks the prefix; the text
        // that follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Wrong Type ", 0), 0u);
        EXPECT_NE(std::string(e.what()).find(" in default player data dictionary "), std::string::npos);
    }
}

// What is stored but unusable is said once per entry, as a warning naming the key and the value, and the
// table's own default takes its place in memory and in the store; the other entries load as usual.
TEST_F(PlayerStatsTest, UnusableStoredValuesGiveDefaults) {
    // Bit 62 with the 62 bits below it set, which is the largest signed 64-bit value. Read as
    // ticks or as a binary date, the tick count lies past the last date, so neither form fits.
    const std::int64_t badDate = static_cast<std::int64_t>((1ULL << 62) | 0x3FFFFFFFFFFFFFFFULL);
    {
        // Written by a store with a roomier text limit, as an older or tampered file may be.
        PreferenceStore store(StoreFile(), 2 * PreferenceStore::kMaxTextBytes);
        store.SetString("Crystals", "lots");
        // One byte over the limit: 1048576 + 1 = 1048577, the size named in the expected warning.
        store.SetString("Name", std::string(PreferenceStore::kMaxTextBytes + 1, 'n'));
        store.SetString("Skins", R"({"_list":[1,)");
        store.SetLong("Seen", badDate);  // UTC, ticks too big
        store.SetBool("Music", false);
    }
    PlayerStats::Initialize(Table());
    EXPECT_EQ(PlayerStats::Get<std::int32_t>("Crystals"), 0);
    EXPECT_EQ(Reader().GetInt("Crystals", -1), 0);
    EXPECT_EQ(PlayerStats::Get<std::string>("Name"), "");
    EXPECT_EQ(Reader().TryGetString("Name"), std::optional<std::string>(""));
    // The cut-off list is reported by ListStat itself as an error, so Skins is not in the table of
    // warnings below.
    EXPECT_EQ(PlayerStats::Get<ObservableList<std::int32_t>>("Skins").Count(), 0);
    EXPECT_TRUE(LogContains(LogKind::Error, "[ListStat] : List text cannot be read ("));
    EXPECT_EQ(PlayerStats::Get<DateTime>("Seen").Ticks(), 637000000000000000LL);
    // Music was stored properly, so it is loaded although its neighbours failed: false, where the
    // default is true.
    EXPECT_FALSE(PlayerStats::Get<bool>("Music"));

    const struct {
        const char* Key;
        std::string Value;
    } said[] = {
        {"Crystals", "\"lots\" (stored as text)"},
        {"Name", "a text of 1048577 bytes, longer than the 1048576 the store reads (stored as text)"},
        {"Seen", std::to_string(badDate) + " (neither ticks nor a binary date)"},
    };
    for (const auto& entry : said) {
        SCOPED_TRACE(entry.Key);
        int lines = 0;
        // The spaces around the key match it as a whole word; counting over all log entries,
        // whatever their kind, shows that it is named just once.
        for (const auto& e : Logged)
            lines += e.Text.find(std::string(" ") + entry.Key + " ") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(LogContains(LogKind::Warning,
                                std::string("[PlayerStats] [PopulateFromPlayerPrefs]: Stored value of ") +
                                    entry.Key + " cannot be used as "));
        EXPECT_TRUE(
            LogContains(LogKind::Warning, ": " + entry.Value + "; the default is kept and stored again."));
    }
}

TEST_F(PlayerStatsTest, ACorruptStoreFileStartsFromDefaults) {
    { std::ofstream(StoreFile()) << std::string(5000, '#'); }
    PlayerStats::Initialize(Table());
    EXPECT_EQ(PlayerStats::Get<std::int32_t>("Crystals"), 0);
    EXPECT_TRUE(LogContains(LogKind::Error, "; it was moved aside to "));
    ASSERT_TRUE(PreferenceStore::Current().SetAsideFile());
    EXPECT_TRUE(std::filesystem::exists(*PreferenceStore::Current().SetAsideFile()));
    PlayerStats::Set<std::int32_t>("Crystals", 12);
    PlayerStats::SaveDirtyStats();
    EXPECT_EQ(Reader().GetInt("Crystals"), 12);
}

TEST_F(PlayerStatsTest, SavesAtStartThenEveryFifteenSecondsOfRealTime) {
    PlayerStats::Initialize(Table());
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("PlayerStats<SavePlayerStatsCoroutine>"));
    PlayerStats::Set<std::int32_t>("Crystals", 10);
    EXPECT_EQ(Reader().GetInt("Crystals"), 0);
    Frames(1);  // the routine's first step: a save
    EXPECT_EQ(Reader().GetInt("Crystals"), 10);

    Time::SetTimeScale(0);  // real time counts, the game's does not
    PlayerStats::Set<std::int32_t>("Crystals", 20);
    // 14.9 and then 0.2 seconds add up to 15.1, so the two checks stand on either side of the
    // fifteen-second save.
    Seconds(14.9f);
    EXPECT_EQ(Reader().GetInt("Crystals"), 10);
    Seconds(0.2f);
    EXPECT_EQ(Reader().GetInt("Crystals"), 20);
    EXPECT_FALSE(PlayerStats::Stats()->Find("Crystals")->IsDirty());
}

TEST_F(PlayerStatsTest, PauseAndQuitSaveOnlyWhatIsDirty) {
    Event<bool> pauseStateChanged;
    Event<> applicationQuit;
    PlayerStats::SetApplicationEvents(&pauseStateChanged, &applicationQuit);
    PlayerStats::Initialize(Table());
    // Lets the routine's first save pass, so it cannot disturb the write count taken next.
    Frames(1);
    PreferenceStore& store = PreferenceStore::Current();
    const auto writes = store.WriteCount();

    pauseStateChanged.Raise(true);  // nothing dirty: nothing written
    EXPECT_EQ(store.WriteCount(), writes);
    PlayerStats::Set<std::int32_t>("Crystals", 3);
    // The same value again is no change; together with the resume below, which saves nothing, only
    // one write may follow.
    PlayerStats::Set<std::int32_t>("Crystals", 3);
    pauseStateChanged.Raise(false);
    EXPECT_EQ(Reader().GetInt("Crystals"), 0);
    pauseStateChanged.Raise(true);
    EXPECT_EQ(Reader().GetInt("Crystals"), 3);
    EXPECT_EQ(store.WriteCount(), writes + 1);

    // The list is live: adding to it marks the stat dirty without a Set.
    PlayerStats::Get<ObservableList<std::int32_t>>("Skins").Add(4);
    applicationQuit.Raise();
    EXPECT_EQ(Reader().GetString("Skins"), R"({"_list":[4]})");
    // Both events are locals of this test, so the stats must let go of their addresses before it
    // returns.
    PlayerStats::SetApplicationEvents(nullptr, nullptr);
}

// With the store locked by another connection the saves of play report Busy and never wait; nothing is
// lost: the values are read back meanwhile, and the first periodic save after the lock is gone writes them,
// though nothing new is dirty by then.
TEST_F(PlayerStatsTest, ALockedStoreDefersSavesWithoutLosingThem) {
    PlayerStats::Initialize(Table());
    Frames(1);
    PreferenceStore other(StoreFile());
    other.BeginBatch();  // holds the write lock
    PlayerStats::Set<std::int32_t>("Crystals", 7);
    PlayerStats::Get<ObservableList<std::int32_t>>("Skins").Add(3);
    EXPECT_EQ(PlayerStats::SaveDirtyStats(), PreferenceSaveResult::Busy);
    // The store has taken the values over although the file has not, so the dirty marks are gone
    // and the held writes are what a later save must still carry out.
    EXPECT_FALSE(PlayerStats::Stats()->Find("Crystals")->IsDirty());
    EXPECT_EQ(PreferenceStore::Current().GetInt("Crystals"), 7);
    Seconds(15.1f);  // a periodic save meets the lock again
    EXPECT_EQ(Reader().GetInt("Crystals"), 0);
    // Crystals and Skins, one held write each; the second attempt did not add them again.
    EXPECT_EQ(PreferenceStore::Current().HeldWrites(), 2u);

    EXPECT_EQ(other.CommitBatch(), PreferenceSaveResult::Saved);
    Seconds(15.1f);
    EXPECT_EQ(Reader().GetInt("Crystals"), 7);
    EXPECT_EQ(Reader().GetString("Skins"), R"({"_list":[3]})");
    int warnings = 0;
    for (const auto& e : Logged)
        warnings += e.Kind == LogKind::Warning && e.Text.find("is locked") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "said once, not at every save";
    // An empty text is found in any entry, so this means that no error at all was logged.
    EXPECT_FALSE(LogContains(LogKind::Error, ""));
}

TEST_F(PlayerStatsTest, TempStatsAreNeverStored) {
    auto table = std::make_shared<StatTable>();
    table->Emplace<IntStat>("AbTestId", 0, 100, 0);
    TempStats::Initialize(table);
    TempStats::Set<std::int32_t>("AbTestId", 5);
    EXPECT_EQ(TempStats::Get<std::int32_t>("AbTestId"), 5);
    PlayerStats::Initialize(Table());
    PlayerStats::SaveDirtyStats();
    // Session stats have their own table, so a save of the player stats leaves their key out of
    // the store.
    EXPECT_FALSE(Reader().HasKey("AbTestId"));
    Logged.clear();
    EXPECT_THROW(TempStats::Get<bool>("AbTestId"), InvalidCastException);
    EXPECT_TRUE(Logged.empty());  // a failed read of a session stat is passed on silently
    EXPECT_THROW(TempStats::Set<bool>("AbTestId", true), InvalidCastException);
    EXPECT_TRUE(
        LogContains(LogKind::Error, "[PlayerStats] : AbTestId does NOT exist in DefaultPlayerStats."));
}

}  // namespace
