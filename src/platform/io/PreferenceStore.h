#pragma once
// The preference store: typed values under text keys, kept in one SQLite file in the data directory.
// Every write outside a batch is its own committed transaction; a batch (BeginBatch/CommitBatch or a
// PreferenceBatch on the stack) is one transaction, so a process killed at any instant leaves either all
// of a batch or none of it, and every value committed before it. A file that cannot be used is moved
// aside (never deleted), logged, and the store starts empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cubeisles {

/// The kind a value was stored as; reading it as another kind gives the caller's default.
enum class PreferenceKind : std::uint8_t { Int32 = 1, Int64 = 2, Float = 3, Text = 4, Bool = 5 };

class PreferenceStore {
public:
    /// File name of the store inside the data directory.
    static constexpr const char* kFileName = "preferences.sqlite";

    /// Opens or creates the store at `file`. Never fails: an unusable file is moved aside and a fresh one
    /// made; when even that is impossible the values of this run are kept in memory only.
    explicit PreferenceStore(std::filesystem::path file);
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

    /// Typed reads that tell "missing or unusable" apart from a stored value equal to the default.
    std::optional<std::int32_t> TryGetInt(std::string_view key);
    std::optional<std::int64_t> TryGetLong(std::string_view key);
    std::optional<float> TryGetFloat(std::string_view key);
    std::optional<std::string> TryGetString(std::string_view key);
    std::optional<bool> TryGetBool(std::string_view key);

    /// Typed writes; a value replaces whatever the key held, of any kind. False when the write failed
    /// (logged).
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetLong(std::string_view key, std::int64_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetBool(std::string_view key, bool value);

    /// Starts a batch: the writes until the matching CommitBatch form one transaction. Batches nest; only
    /// the outermost commit writes.
    void BeginBatch();
    /// Ends a batch. False when the batch could not be committed or one of its writes failed; the writes
    /// that did succeed are committed in every case.
    bool CommitBatch();
    /// Nesting depth of open batches (0 outside any batch).
    int BatchDepth() const;

    /// The file the store was asked to use.
    const std::filesystem::path& FilePath() const;
    /// False when the file could not be used and this run's values live in memory only.
    bool IsPersistent() const;
    /// Writes that succeeded since the store was opened (a batch counts each of its writes).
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
    bool Commit() {
        _committed = true;
        return _store.CommitBatch();
    }

private:
    PreferenceStore& _store;
    bool _committed = false;
};

}  // namespace cubeisles
