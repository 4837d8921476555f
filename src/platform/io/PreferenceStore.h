#pragma once
// The preference store: typed values under text keys, kept in one SQLite file in the data directory.
// Writes go to the file as one transaction each, or one per batch (BeginBatch/CommitBatch or a
// PreferenceBatch on the stack), so a process killed at any instant leaves either all of a batch or none of
// it, and every value committed before it. Writing never waits: when another program holds the file's lock
// (or the file cannot be written), the values are held in memory, read back from there, and written with a
// later save. Only a file that is not a usable database is moved aside (never deleted); one that cannot be
// opened (permissions, a locked folder) is left where it is and the run keeps its values in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cubeisles {

/// The kind a value was stored as; reading it as another kind gives the caller's default.
enum class PreferenceKind : std::uint8_t { Int32 = 1, Int64 = 2, Float = 3, Text = 4, Bool = 5 };

/// What became of a save (a batch's commit, or writing the values held back).
enum class PreferenceSaveResult : std::uint8_t {
    Saved,   ///< everything is on the file (or there was nothing to write)
    Busy,    ///< another connection holds the file's lock: the values are held for a later save
    Failed,  ///< the file cannot take them now (read-only, full, failing), held the same way; or a value was
             ///< refused (logged)
};

class PreferenceStore {
public:
    /// File name of the store inside the data directory.
    static constexpr const char* kFileName = "preferences.sqlite";
    /// Longest text the store writes or reads back by default, in bytes. The longest texts it keeps are the
    /// lists of unlocked items and rewards and the copy of the remote settings, a few kilobytes each; a
    /// megabyte is hundreds of times that, while a value far beyond it can only come from a damaged or
    /// tampered file and would cost tens of times its size in memory to load (a 50 MB list took over a
    /// gigabyte).
    static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;

    /// Opens or creates the store at `file`. Never fails: a file that is not a usable database is moved
    /// aside and a fresh one made; one that cannot be opened is left alone, and the values of this run are
    /// kept in memory only. Texts longer than `maxTextBytes` are neither written nor read back.
    explicit PreferenceStore(std::filesystem::path file, std::size_t maxTextBytes = kMaxTextBytes);
    /// Closes the file after one last try (without waiting) to write what is still held.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The process-wide store in the data directory, opened on first use and opened again when the data
    /// directory has changed since.
    static PreferenceStore& Current();
    /// Closes the process-wide store; the next Current() opens it again (after a change of data directory).
    static void CloseCurrent();

    /// Whether a value of any kind is stored under `key`.
    bool HasKey(std::string_view key);

    /// Typed reads: the stored value, or `defaultValue` when the key is missing or holds another kind
    /// (the latter is logged as an error).
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    bool GetBool(std::string_view key, bool defaultValue = false);

    /// Typed reads that tell "missing or unusable" apart from a stored value equal to the default. With
    /// `unusable` given, a stored value that cannot be used is not logged but described there (its value
    /// and the kind it is stored as, for the caller's own message); it stays empty when the key is missing
    /// or the file could not be read (that is logged). A text longer than the store's limit is unusable.
    std::optional<std::int32_t> TryGetInt(std::string_view key, std::string* unusable = nullptr);
    std::optional<std::int64_t> TryGetLong(std::string_view key, std::string* unusable = nullptr);
    std::optional<float> TryGetFloat(std::string_view key, std::string* unusable = nullptr);
    std::optional<std::string> TryGetString(std::string_view key, std::string* unusable = nullptr);
    std::optional<bool> TryGetBool(std::string_view key, std::string* unusable = nullptr);

    /// Typed writes; a value replaces whatever the key held, of any kind. Outside a batch the value is
    /// written at once, or held for a later save when the file cannot take it now (see HeldWrites). False
    /// only when the value is refused (a text longer than the store's limit; logged), which leaves the value
    /// stored before.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetLong(std::string_view key, std::int64_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetBool(std::string_view key, bool value);

    /// Starts a batch: the writes until the matching CommitBatch form one transaction, and reach the file
    /// only with it. The outermost takes the file's write lock when it is free (without waiting), so that
    /// the batch reads a file no one else changes meanwhile. Batches nest; only the outermost commit writes.
    void BeginBatch();
    /// Ends a batch; the outermost commit writes the batch together with any values held from before, in
    /// one transaction, without waiting for a lock. Busy or Failed: they are all held for a later save.
    /// Failed also when one of the batch's values was refused or no batch is open.
    PreferenceSaveResult CommitBatch();
    /// Writes the values held back, in one transaction. `waitMilliseconds` is how long it may wait for
    /// another connection's lock: 0 during play, so a frame never stalls; a quit may afford a short wait.
    /// Inside a batch nothing is written before its commit (Busy).
    PreferenceSaveResult Flush(int waitMilliseconds = 0);
    /// Values written but not yet on the file, because it was busy or could not be written.
    std::size_t HeldWrites() const;
    /// Nesting depth of open batches (0 outside any batch).
    int BatchDepth() const;

    /// The file the store was asked to use.
    const std::filesystem::path& FilePath() const;
    /// False when the file could not be used and this run's values live in memory only.
    bool IsPersistent() const;
    /// Values written to the file since the store was opened (a batch counts each of its writes).
    std::uint64_t WriteCount() const;
    /// Where an unusable file was moved to when this store was opened, if that happened.
    const std::optional<std::filesystem::path>& SetAsideFile() const;

    /// Text name of a kind, as used in log messages ("32-bit integer", "text", ...).
    static const char* KindName(PreferenceKind kind);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// A batch for the lifetime of a scope: begun on construction, committed on destruction (also when an
/// exception leaves the scope, so the writes made before it are kept).
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& store) : _store(store) { _store.BeginBatch(); }
    ~PreferenceBatch() {
        if (!_committed) _store.CommitBatch();
    }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

    /// Commits now and reports the result; the destructor then does nothing.
    PreferenceSaveResult Commit() {
        _committed = true;
        return _store.CommitBatch();
    }

private:
    PreferenceStore& _store;
    bool _committed = false;
};

}  // namespace cubeisles
