/*
 * Checks that preferences survive reopening, damage, locks and sudden death of the process, and
 * that the log tells the player's side of it. Most tests write through one PreferenceStore and
 * read through another on the same file, since a store's own reads would not prove that anything
 * reached the disk. Writes go to the file at once unless a batch is open, in which case the
 * outermost CommitBatch decides. The tests tell three troubles apart: a damaged file is moved
 * aside and replaced, a file that cannot be opened is left alone while values stay in memory, and
 * a locked file only delays the save. The last two tests fork a child and kill it to see what a
 * fresh store finds.
 */
#include "platform/io/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "support/TempDirectory.h"

using namespace cubeisles;
using cubeisles::test::LogCapture;
using cubeisles::test::TempDirectory;

namespace {

// googletest builds a new fixture for each test, so a test starts with its own folder and an empty
// log. Loops inside one test share both and have to reset them by themselves.
class PreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _dir / PreferenceStore::kFileName; }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes,
                           std::streamoff at = 0) {
        // Opening for reading and writing keeps the present content, so bytes can be replaced in
        // the middle of a file. That mode fails when the file does not exist, and only then is it
        // opened for writing alone, which creates it but would empty an existing one.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!file) file.open(path, std::ios::out | std::ios::binary);
        file.seekp(at);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string ReadBytes(const std::filesystem::path& path) {
        // A file that cannot be opened reads as an empty string, without an error.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    TempDirectory _dir;
    LogCapture _log;
};

TEST_F(PreferenceStoreTest, EveryKindRoundTripsAcrossAReopen) {
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // a, zero, b and the two bytes of é make 5.
    const std::string withNul("a\0b\xc3\xa9", 5);
    {
        PreferenceStore store(File());
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("int", std::numeric_limits<std::int32_t>::min());
        // A double cannot hold this number exactly, so a detour through floating point would show.
        store.SetLong("long", 3155378975999999999LL);
        store.SetFloat("float", 0.1f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("text", withNul);
        store.SetString("empty", "");
        store.SetBool("bool", true);
        store.SetInt("replaced", 5);
        // The later write replaces the kind along with the value, so nothing of the integer 5 is
        // left under this key.
        store.SetString("replaced", "now a text");
    }
    // The first store is closed by the end of its block, so these values can only come from the
    // file.
    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("int"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetLong("long"), 3155378975999999999LL);
    EXPECT_EQ(store.GetFloat("float"), 0.1f);
    // NaN is unequal even to itself, so it cannot be compared like the other values.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("text"), withNul);
    EXPECT_TRUE(store.HasKey("empty"));
    // An empty text is a stored value: the optional is filled, where a missing key would give
    // nullopt.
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
    // One error for each of the three reads above: a float read as an integer, 2^40 read as a
    // 32-bit integer, and an integer of that size read as a boolean. The Try form logs as well
    // when it is given no string to describe the value in.
    EXPECT_EQ(_log.Count(LogKind::Error), 3);
    EXPECT_EQ(store.GetFloat("Crystals"), 2.5f);  // the stored value itself is left alone

    // A caller that reports by itself gets the value described instead, and nothing is logged.
    store.SetString("Level", std::string("abc\n", 4) + std::string(60, 'x'));
    const struct {
        const char* Key;
        const char* Described;
    } described[] = {
        {"Crystals", "2.5 (stored as float)"},
        {"Big", "1099511627776 (stored as 64-bit integer)"},
        {"Level", "\"abc?xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" (64 bytes) (stored as text)"},
    };
    for (const auto& c : described) {
        std::string unusable;
        EXPECT_EQ(store.TryGetInt(c.Key, &unusable), std::nullopt);
        EXPECT_EQ(unusable, c.Described);
    }
    std::string unusable;
    // A missing key is not an unusable value, so there is nothing to describe.
    EXPECT_EQ(store.TryGetInt("Missing", &unusable), std::nullopt);
    EXPECT_EQ(unusable, "");
    EXPECT_EQ(_log.Count(LogKind::Error), 3);
}

TEST_F(PreferenceStoreTest, KeysAreDataNotSql) {
    PreferenceStore store(File());
    // Pasted into a statement, this key would close the quoted text and drop the table. Both
    // values can be read back only if the key is passed as plain data.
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
    // The depth goes from 2 to 1 here. The inner commit answers Saved although the file is
    // unchanged, as the reader shows below, so that result alone does not mean the values are on
    // disk.
    EXPECT_EQ(writer.CommitBatch(), PreferenceSaveResult::Saved);
    EXPECT_EQ(writer.BatchDepth(), 1);
    EXPECT_EQ(writer.GetInt("Level"), 2);  // a batch reads its own writes
    EXPECT_EQ(reader.GetInt("Level"), 1);
    EXPECT_FALSE(reader.HasKey("Name"));
    EXPECT_EQ(writer.CommitBatch(), PreferenceSaveResult::Saved);
    EXPECT_EQ(writer.BatchDepth(), 0);
    EXPECT_EQ(reader.GetInt("Level"), 2);
    EXPECT_EQ(reader.GetString("Name"), "x");
    EXPECT_EQ(writer.CommitBatch(), PreferenceSaveResult::Failed);  // nothing open
}

TEST_F(PreferenceStoreTest, ScopedBatchCommitsWhenAnExceptionLeavesIt) {
    PreferenceStore store(File());
    try {
        // Unwinding destroys the batch before the handler runs, and its destructor commits instead
        // of dropping the writes. Values set before the throw are therefore kept.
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
    // Spoil gets the path of a file that does not exist yet and leaves a bad one there.
    struct Case {
        const char* Name;
        std::function<void(const std::filesystem::path&)> Spoil;
    };
    const Case cases[] = {
        {"not a database", [](const std::filesystem::path& f) { WriteBytes(f, std::string(3000, 'x')); }},
        {"damaged pages",
         [](const std::filesystem::path& f) {
             {
                 // The inner block closes the store before its file is overwritten. 400 texts of
                 // 100 bytes take at least 40000 bytes, so the 8192 bytes written from offset 4096
                 // on fall inside the file, and its start stays intact.
                 PreferenceStore store(f);
                 for (int i = 0; i < 400; ++i)
                     store.SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             WriteBytes(f, std::string(8192, '\xff'), 4096);
         }},
        {"header destroyed",
         [](const std::filesystem::path& f) {
             { PreferenceStore(f).SetInt("Level", 9); }
             // An SQLite file starts with a header of 100 bytes; blanking just that leaves the
             // rest of the file as it was.
             WriteBytes(f, std::string(100, '\0'), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one folder, so files moved aside by the case before, and its log
        // entries, must be gone first.
        std::filesystem::remove_all(_dir.Path());
        std::filesystem::create_directories(_dir.Path());
        _log.Entries.clear();
        c.Spoil(File());
        // SQLite looks for a journal under this name beside the database. It has to move along
        // with the bad file, or it would lie next to the new, empty store that takes over the
        // name.
        WriteBytes(File().string() + "-wal", "stale journal of the bad file");
        // Read before the store is opened, because opening it moves this file away.
        const std::string original = ReadBytes(File());

        PreferenceStore store(File());
        // This has to stop the test on failure, since the next line dereferences the optional.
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
    // No folder can be created under /proc, not even by root, so this fails for whichever user
    // runs the test.
    const std::filesystem::path impossible = "/proc/cubeisles-no-such-place/preferences.sqlite";
    PreferenceStore store(impossible);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(
        _log.Contains(LogKind::Error, "values of this run are kept in memory only and will not be saved."));
    store.SetInt("Level", 4);
    EXPECT_EQ(store.GetInt("Level"), 4);
}

// A store the run cannot open is not a damaged one: it is left exactly where and as it is (it may hold good
// progress), this is said once, and the run keeps its values in memory.
void ExpectLeftAloneAndKeptInMemory(const std::filesystem::path& file, LogCapture& log) {
    log.Entries.clear();
    PreferenceStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.SetAsideFile().has_value());
    EXPECT_TRUE(log.Contains(LogKind::Error, "Preference store " + file.string() + " cannot be used ("));
    EXPECT_TRUE(
        log.Contains(LogKind::Error,
                     "); it is left as it is, and values of this run are kept in memory only and will "
                     "not be saved."));
    store.SetInt("Level", 4);
    EXPECT_EQ(store.GetInt("Level"), 4);
    // Held writes are those waiting for a lock to go away. A store that lives in memory has no
    // later save to wait for, so its writes are not counted.
    EXPECT_EQ(store.HeldWrites(), 0u);
    EXPECT_EQ(log.Entries.size(), 1u) << "said once";
    // Files that are moved aside carry this mark in their name, so none may have appeared in the
    // folder. Listing needs read permission on the folder, which the locked folder in the
    // permissions test keeps.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().string().find(".unreadable-"), std::string::npos) << entry.path();
}

TEST_F(PreferenceStoreTest, DirectoryInPlaceOfTheFileIsLeftAlone) {
    // The folder takes the very path the store wants for its file.
    std::filesystem::create_directories(File());
    WriteBytes(File() / "inside", "kept");
    ExpectLeftAloneAndKeptInMemory(File(), _log);
    EXPECT_EQ(ReadBytes(File() / "inside"), "kept");
}

// Permissions do not stop root, so these are tried only as another user.
TEST_F(PreferenceStoreTest, StoreThePlayerMayNotOpenIsLeftWhereItIs) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, whom file permissions do not stop";
    namespace fs = std::filesystem;
    const struct {
        const char* Name;
        fs::path Locked;  // what loses its permissions
        fs::perms While;
    } cases[] = {
        {"a file the player may not read or write", File(), fs::perms::none},
        {"a folder the player may not write", _dir.Path(), fs::perms::owner_read | fs::perms::owner_exec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PreferenceStore(File()).SetInt("Level", 9);
        // Taken before the lock is applied, so that the same permissions can be put back
        // afterwards.
        const fs::perms before = fs::status(c.Locked).permissions();
        fs::permissions(c.Locked, c.While);
        ExpectLeftAloneAndKeptInMemory(File(), _log);
        // Without this the check below could not open the store, and the next case would start
        // from a locked file. Finding 9 there shows that the 4 set meanwhile went to memory only.
        fs::permissions(c.Locked, before);
        EXPECT_EQ(PreferenceStore(File()).GetInt("Level"), 9);
    }
}

// Another connection holding the file's write lock (another copy of the game in the middle of a save):
// saves do not wait for it and lose nothing. They report Busy at once, are read back from memory, are said
// once, and land whole with the first save after the lock is free.
TEST_F(PreferenceStoreTest, SavesThatMeetALockAreHeldAndLandLater) {
    PreferenceStore store(File());
    store.SetInt("Level", 1);
    PreferenceStore other(File());
    other.BeginBatch();  // holds the write lock until it commits
    other.SetInt("Other", 1);

    store.SetInt("Level", 2);
    store.BeginBatch();
    store.SetString("Name", "x");
    store.SetInt("Crystals", 5);
    EXPECT_EQ(store.CommitBatch(), PreferenceSaveResult::Busy);
    EXPECT_EQ(store.Flush(), PreferenceSaveResult::Busy);
    // Level from the single write, and Name and Crystals from the batch, which was held as a
    // whole.
    EXPECT_EQ(store.HeldWrites(), 3u);
    EXPECT_EQ(store.GetInt("Level"), 2);  // the run sees its own values meanwhile
    EXPECT_EQ(store.GetString("Name"), "x");
    EXPECT_TRUE(store.HasKey("Crystals"));
    EXPECT_EQ(PreferenceStore(File()).GetInt("Level"), 1);  // and the file has none of them yet
    // Two saves and a Flush met the lock, but only the first is logged.
    EXPECT_EQ(_log.Count(LogKind::Warning), 1);
    EXPECT_TRUE(_log.Contains(LogKind::Warning, "Preference store " + File().string() +
                                                    " is locked by another connection (database is locked); "
                                                    "values are kept in memory and saved once it is free."));
    EXPECT_EQ(_log.Count(LogKind::Error), 0);

    EXPECT_EQ(other.CommitBatch(), PreferenceSaveResult::Saved);
    store.SetBool("Music", true);  // the next write takes the held ones along
    EXPECT_EQ(store.HeldWrites(), 0u);
    // With nothing left to write, Flush reports success.
    EXPECT_EQ(store.Flush(), PreferenceSaveResult::Saved);
    EXPECT_TRUE(_log.Contains(LogKind::Info, "the values kept in memory are saved now."));
    PreferenceStore after(File());
    EXPECT_EQ(after.GetInt("Level"), 2);
    EXPECT_EQ(after.GetString("Name"), "x");
    EXPECT_EQ(after.GetInt("Crystals"), 5);
    EXPECT_TRUE(after.GetBool("Music"));
    // Only the held keys are written, so what the other connection saved in the meantime is still
    // there.
    EXPECT_EQ(after.GetInt("Other"), 1);
}

// A text past the limit is refused both ways: writing it keeps what was stored before, and one found in
// the file (written by a roomier store, as an older or tampered file may be) is not read: the default is.
TEST_F(PreferenceStoreTest, TextsPastTheLimitAreNeitherWrittenNorRead) {
    // One text is exactly at the limit of 1048576 bytes and must pass; the other is a single byte
    // longer and must not.
    const std::string most(PreferenceStore::kMaxTextBytes, 'a'),
        over(PreferenceStore::kMaxTextBytes + 1, 'b');
    {
        // A limit four times as high lets this store write the text that the normal one refuses to
        // read.
        PreferenceStore roomy(File(), 4 * PreferenceStore::kMaxTextBytes);
        roomy.SetString("Over", over);
        roomy.SetString("Most", most);
    }
    PreferenceStore store(File());
    EXPECT_EQ(store.GetString("Most"), most);
    EXPECT_EQ(store.GetString("Over", "default"), "default");
    EXPECT_TRUE(
        _log.Contains(LogKind::Error,
                      "Preference \"Over\" is a text of 1048577 bytes, longer than the 1048576 the store "
                      "reads; the default is used."));

    EXPECT_TRUE(store.SetString("Most", "small"));
    EXPECT_FALSE(store.SetString("Most", over));
    EXPECT_TRUE(
        _log.Contains(LogKind::Error,
                      "Preference store: a text of 1048577 bytes for \"Most\" is longer than the 1048576 "
                      "the store keeps; it is not stored, and what was stored before stays."));
    store.BeginBatch();
    store.SetInt("Level", 3);
    store.SetString("Over", over);
    // One refused text makes the whole commit report Failed, even though Level is saved. Callers
    // cannot take Failed to mean that nothing was written.
    EXPECT_EQ(store.CommitBatch(), PreferenceSaveResult::Failed);  // the rest of the batch is saved
    PreferenceStore after(File());
    EXPECT_EQ(after.GetString("Most"), "small");
    EXPECT_EQ(after.GetInt("Level"), 3);
    // One error for reading Over, one for the refused Most and one for the refused Over in the
    // batch.
    EXPECT_EQ(_log.Count(LogKind::Error), 3);
}

// The child writes committed values, then dies by SIGKILL in the middle of a large batch. The survivor must
// read exactly the committed state.
TEST_F(PreferenceStoreTest, KillDuringABatchLosesOnlyThatBatch) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child opens its own store after the fork, because an SQLite connection must not be
        // carried into another process.
        PreferenceStore store(File());
        store.SetInt("Level", 7);
        store.SetString("Name", "committed");
        store.BeginBatch();
        // About 6 MB of text is pending when the child is killed.
        for (int i = 0; i < 6000; ++i) store.SetString("Bulk" + std::to_string(i), std::string(1024, 'b'));
        store.SetInt("Level", 8);
        store.SetString("Name", "torn");
        char signal = 1;
        (void)!write(ready[1], &signal, 1);
        // The child must not leave this block: the store's destructor would run, and the child
        // would go on with the parent's test code. The byte sent before tells the parent that the
        // batch is full and still open.
        for (;;) pause();
    }
    // With its own copy of the writing end closed, the parent's read returns 0 if the child dies
    // early, instead of waiting forever.
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone means that its file locks are released before the store is
    // opened again.
    waitpid(child, &status, 0);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store(File());
    // What a killed writer leaves behind is not damage, so the file must not be moved aside.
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
            // The rounds share one file, so the child counts on from the last stored batch.
            for (int n = store.GetInt("Counter") + 1;; ++n) {
                store.BeginBatch();
                store.SetInt("Counter", n);
                for (int k = 0; k < 20; ++k) store.SetInt("Mirror" + std::to_string(k), n);
                store.SetString("Blob", std::string(4096, static_cast<char>('a' + n % 26)));
                // The number is sent only after the commit returns, so the parent never hears of a
                // batch that is still under way.
                store.CommitBatch();
                (void)!write(progress[1], &n, sizeof n);
            }
        }
        close(progress[1]);
        int reported = 0, n = 0;
        const int target = 40 + round * 10;
        // The child may run far ahead of the reports. If an earlier round already stored more than
        // this target, the first number read ends the loop.
        while (reported < target && read(progress[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            reported = n;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(progress[0]);

        PreferenceStore store(File());
        EXPECT_FALSE(store.SetAsideFile().has_value());
        const int counter = store.GetInt("Counter");
        // The last commits may have landed without being reported, so the counter can be higher
        // than the last report but not lower.
        EXPECT_GE(counter, reported);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(store.GetInt("Mirror" + std::to_string(k)), counter);
        // The letter follows from the counter: 40 % 26 is 14, which gives o. A blob or mirror from
        // another batch than the counter would show a commit that was torn.
        EXPECT_EQ(store.GetString("Blob"), std::string(4096, static_cast<char>('a' + counter % 26)));
    }
}

}  // namespace
