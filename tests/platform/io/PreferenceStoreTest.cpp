#include "platform/io/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/io/TempDirectory.h"

using namespace cubeisles;
using cubeisles::test::LogCapture;
using cubeisles::test::TempDirectory;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _dir / PreferenceStore::kFileName; }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes,
                           std::streamoff at = 0) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!file) file.open(path, std::ios::out | std::ios::binary);
        file.seekp(at);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    TempDirectory _dir;
    LogCapture _log;
};

TEST_F(PreferenceStoreTest, EveryKindRoundTripsAcrossAReopen) {
    const std::string withNul("a\0b\xc3\xa9", 5);
    {
        PreferenceStore store(File());
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("int", std::numeric_limits<std::int32_t>::min());
        store.SetLong("long", 3155378975999999999LL);
        store.SetFloat("float", 0.1f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("text", withNul);
        store.SetString("empty", "");
        store.SetBool("bool", true);
        store.SetInt("replaced", 5);
        store.SetString("replaced", "now a text");
    }
    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("int"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetLong("long"), 3155378975999999999LL);
    EXPECT_EQ(store.GetFloat("float"), 0.1f);
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("text"), withNul);
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.TryGetString("empty"), std::optional<std::string>(""));
    EXPECT_TRUE(store.GetBool("bool"));
    EXPECT_EQ(store.GetString("replaced"), "now a text");
    EXPECT_EQ(_log.Count(LogKind::Error), 0);
}

TEST_F(PreferenceStoreTest, MissingKeyGivesTheDefaultQuietly) {
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("Crystals"));
    EXPECT_EQ(store.GetInt("Crystals", 42), 42);
    EXPECT_EQ(store.GetString("Name", "none"), "none");
    EXPECT_EQ(store.TryGetBool("Flag"), std::nullopt);
    EXPECT_TRUE(_log.Entries.empty());
}

TEST_F(PreferenceStoreTest, ValueOfAnotherKindGivesTheDefaultAndAnError) {
    PreferenceStore store(File());
    store.SetFloat("Crystals", 2.5f);
    store.SetLong("Big", 1LL << 40);
    EXPECT_EQ(store.GetInt("Crystals", 7), 7);
    EXPECT_TRUE(
        _log.Contains(LogKind::Error,
                      "Preference \"Crystals\" is stored as float, not as a valid 32-bit integer; the "
                      "default is used."));
    EXPECT_EQ(store.TryGetInt("Big"), std::nullopt);
    EXPECT_EQ(store.GetBool("Big", true), true);
    EXPECT_EQ(_log.Count(LogKind::Error), 3);
    EXPECT_EQ(store.GetFloat("Crystals"), 2.5f);  // the stored value itself is left alone
}

TEST_F(PreferenceStoreTest, KeysAreDataNotSql) {
    PreferenceStore store(File());
    const std::string key = "x'); DROP TABLE preferences; --";
    store.SetInt(key, 1);
    store.SetInt("other", 2);
    EXPECT_EQ(store.GetInt(key), 1);
    EXPECT_EQ(store.GetInt("other"), 2);
}

TEST_F(PreferenceStoreTest, BatchIsOneTransactionSeenByOthersOnlyWhenCommitted) {
    PreferenceStore writer(File());
    PreferenceStore reader(File());
    writer.SetInt("Level", 1);
    writer.BeginBatch();
    writer.SetInt("Level", 2);
    writer.BeginBatch();  // nested: only the outer commit writes
    writer.SetString("Name", "x");
    EXPECT_TRUE(writer.CommitBatch());
    EXPECT_EQ(writer.BatchDepth(), 1);
    EXPECT_EQ(writer.GetInt("Level"), 2);  // a batch reads its own writes
    EXPECT_EQ(reader.GetInt("Level"), 1);
    EXPECT_FALSE(reader.HasKey("Name"));
    EXPECT_TRUE(writer.CommitBatch());
    EXPECT_EQ(writer.BatchDepth(), 0);
    EXPECT_EQ(reader.GetInt("Level"), 2);
    EXPECT_EQ(reader.GetString("Name"), "x");
    EXPECT_FALSE(writer.CommitBatch());  // nothing open
}

TEST_F(PreferenceStoreTest, ScopedBatchCommitsWhenAnExceptionLeavesIt) {
    PreferenceStore store(File());
    try {
        PreferenceBatch batch(store);
        store.SetInt("Saved", 1);
        throw std::runtime_error("wrong stat type");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store.BatchDepth(), 0);
    PreferenceStore again(File());
    EXPECT_EQ(again.GetInt("Saved"), 1);
}

// Files that are not a usable store: each is moved aside intact, logged, and replaced by an empty store.
TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* Name;
        std::function<void(const std::filesystem::path&)> Spoil;
    };
    const Case cases[] = {
        {"not a database", [](const std::filesystem::path& f) { WriteBytes(f, std::string(3000, 'x')); }},
        {"damaged pages",
         [](const std::filesystem::path& f) {
             {
                 PreferenceStore store(f);
                 for (int i = 0; i < 400; ++i)
                     store.SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             WriteBytes(f, std::string(8192, '\xff'), 4096);
         }},
        {"header destroyed",
         [](const std::filesystem::path& f) {
             { PreferenceStore(f).SetInt("Level", 9); }
             WriteBytes(f, std::string(100, '\0'), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(_dir.Path());
        std::filesystem::create_directories(_dir.Path());
        _log.Entries.clear();
        c.Spoil(File());
        WriteBytes(File().string() + "-wal", "stale journal of the bad file");
        const std::string original = ReadBytes(File());

        PreferenceStore store(File());
        ASSERT_TRUE(store.SetAsideFile().has_value());
        const auto aside = *store.SetAsideFile();
        EXPECT_EQ(aside.parent_path(), _dir.Path());
        EXPECT_EQ(ReadBytes(aside), original);
        EXPECT_EQ(ReadBytes(aside.string() + "-wal"), "stale journal of the bad file");
        EXPECT_TRUE(
            _log.Contains(LogKind::Error, "Preference store " + File().string() + " could not be read ("));
        EXPECT_TRUE(_log.Contains(LogKind::Error, "); it was moved aside to " + aside.string() +
                                                      " and the game starts from default values."));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("Level"));
        store.SetInt("Level", 3);
        EXPECT_EQ(PreferenceStore(File()).GetInt("Level"), 3);
    }
}

TEST_F(PreferenceStoreTest, LocationThatCannotBeUsedKeepsValuesInMemoryForTheRun) {
    const std::filesystem::path impossible = "/proc/cubeisles-no-such-place/preferences.sqlite";
    PreferenceStore store(impossible);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(
        _log.Contains(LogKind::Error, "values of this run are kept in memory only and will not be saved."));
    store.SetInt("Level", 4);
    EXPECT_EQ(store.GetInt("Level"), 4);
}

// The child writes committed values, then dies by SIGKILL in the middle of a batch large enough for SQLite
// to spill uncommitted pages into the journal. The survivor must read exactly the committed state.
TEST_F(PreferenceStoreTest, KillDuringABatchLosesOnlyThatBatch) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        PreferenceStore store(File());
        store.SetInt("Level", 7);
        store.SetString("Name", "committed");
        store.BeginBatch();
        for (int i = 0; i < 6000; ++i) store.SetString("Bulk" + std::to_string(i), std::string(1024, 'b'));
        store.SetInt("Level", 8);
        store.SetString("Name", "torn");
        char signal = 1;
        (void)!write(ready[1], &signal, 1);
        for (;;) pause();
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store(File());
    EXPECT_FALSE(store.SetAsideFile().has_value());
    EXPECT_EQ(store.GetInt("Level"), 7);
    EXPECT_EQ(store.GetString("Name"), "committed");
    EXPECT_FALSE(store.HasKey("Bulk0"));
    EXPECT_FALSE(store.HasKey("Bulk5999"));
}

// The child commits batches as fast as it can and reports each commit; it is killed at whatever instant
// the parent gets round to it, often inside a commit. Every reported batch must be there, whole.
TEST_F(PreferenceStoreTest, KillAtAnyInstantKeepsEveryCommittedBatchWhole) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            PreferenceStore store(File());
            for (int n = store.GetInt("Counter") + 1;; ++n) {
                store.BeginBatch();
                store.SetInt("Counter", n);
                for (int k = 0; k < 20; ++k) store.SetInt("Mirror" + std::to_string(k), n);
                store.SetString("Blob", std::string(4096, static_cast<char>('a' + n % 26)));
                store.CommitBatch();
                (void)!write(progress[1], &n, sizeof n);
            }
        }
        close(progress[1]);
        int reported = 0, n = 0;
        const int target = 40 + round * 10;
        while (reported < target && read(progress[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            reported = n;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(progress[0]);

        PreferenceStore store(File());
        EXPECT_FALSE(store.SetAsideFile().has_value());
        const int counter = store.GetInt("Counter");
        EXPECT_GE(counter, reported);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(store.GetInt("Mirror" + std::to_string(k)), counter);
        EXPECT_EQ(store.GetString("Blob"), std::string(4096, static_cast<char>('a' + counter % 26)));
    }
}

}  // namespace
