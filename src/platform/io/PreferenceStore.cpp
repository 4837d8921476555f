#include "platform/io/PreferenceStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/core/PlatformLog.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/LibraryHeaps.h"

namespace cubeisles {
namespace {

// How long opening the file may wait for another connection that is in the middle of something (a
// recovery, a checkpoint). Only opening waits, once per run; saves during play never do.
constexpr int kOpenBusyTimeoutMs = 2000;

// How much of a text a message shows.
constexpr std::size_t kShownTextBytes = 40;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";

enum class OpenResult {
    Ok,
    Unusable,  ///< the file itself is bad: set it aside and start again
    Blocked,   ///< the file may be fine but cannot be used now (permissions, locked, I/O): leave it alone
};

struct Statement {
    sqlite3_stmt* Handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }
    void Finalize() {
        sqlite3_finalize(Handle);
        Handle = nullptr;
    }
};

// Resets a statement when the read or write that used it is over, whatever path it left by.
struct ResetOnExit {
    sqlite3_stmt* Handle;
    ~ResetOnExit() {
        sqlite3_reset(Handle);
        sqlite3_clear_bindings(Handle);
    }
};

/// A text (or blob) whose bytes were not read, because there are too many of them.
struct LongText {
    std::size_t Bytes;
};
struct Binary {
    std::size_t Bytes;
};

/// A value as the file, or the memory holding it back, has it: its kind column (anything, in a damaged
/// file) and its value: NULL, an integer, a real, a text, or a text or blob that is not read.
struct Stored {
    int Kind = 0;
    std::variant<std::monostate, std::int64_t, double, std::string, LongText, Binary> Data;
};

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool IsFileProblem(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:  // a schema that is not ours, a failed integrity check
        case SQLITE_FORMAT:
            return true;
        // A file that cannot be opened (permissions, a folder that is locked or is not there, a directory
        // in its place), is read-only or forbidden is not damaged: moving it aside would hide good progress.
        default:
            return false;
    }
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

const char* StoredKindName(int kind) {
    return kind >= 1 && kind <= 5 ? PreferenceStore::KindName(static_cast<PreferenceKind>(kind))
                                  : "an unknown kind";
}

// A stored value for a message: short, one line, whatever the bytes are.
std::string Describe(const Stored& stored, std::size_t maxTextBytes) {
    std::string value;
    if (std::holds_alternative<std::monostate>(stored.Data)) {
        value = "NULL";
    } else if (auto* integer = std::get_if<std::int64_t>(&stored.Data)) {
        value = std::to_string(*integer);
    } else if (auto* real = std::get_if<double>(&stored.Data)) {
        char text[32];
        value.assign(text, std::to_chars(text, text + sizeof text, *real).ptr);
    } else if (auto* text = std::get_if<std::string>(&stored.Data)) {
        value = "\"";
        for (std::size_t i = 0; i < text->size() && i < kShownTextBytes; ++i) {
            const auto c = static_cast<unsigned char>((*text)[i]);
            value += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
        }
        value += text->size() > kShownTextBytes ? "...\" (" + std::to_string(text->size()) + " bytes)" : "\"";
    } else if (auto* longText = std::get_if<LongText>(&stored.Data)) {
        value = "a text of " + std::to_string(longText->Bytes) + " bytes, longer than the " +
                std::to_string(maxTextBytes) + " the store reads";
    } else {
        value = "binary data of " + std::to_string(std::get<Binary>(stored.Data).Bytes) + " bytes";
    }
    return value + " (stored as " + StoredKindName(stored.Kind) + ")";
}

}  // namespace

struct PreferenceStore::Impl {
    std::filesystem::path File;
    std::size_t MaxTextBytes;
    sqlite3* Db = nullptr;
    bool Persistent = false;
    std::optional<std::filesystem::path> SetAside;
    int BatchDepth = 0;
    bool BatchRefused = false;
    std::uint64_t Writes = 0;
    // Values written but not yet on the file: the open batch's, and any the file could not take. Reads
    // look here first, so the program sees its own writes whatever the file is doing.
    std::map<std::string, Stored, std::less<>> Held;
    bool HoldReported = false;   // the current spell of held values has been logged
    bool Closing = false;        // the store is going away: nothing is logged any more
    bool InTransaction = false;  // the open batch holds the file's write lock

    Statement Select, Upsert, Exists, Begin, Commit, Rollback;

    Impl(std::filesystem::path file, std::size_t maxTextBytes)
        : File(std::move(file)), MaxTextBytes(maxTextBytes) {
        std::error_code error;
        if (File.has_parent_path()) std::filesystem::create_directories(File.parent_path(), error);

        std::string reason;
        OpenResult result = TryOpen(File.string(), reason);
        if (result == OpenResult::Ok) {
            Persistent = true;
            return;
        }
        CloseLeavingJournals();
        const bool exists = std::filesystem::exists(File, error);
        if (result == OpenResult::Unusable && exists) {
            if (auto aside = MoveAside()) {
                SetAside = aside;
                PlatformLog::Write(LogKind::Error, "Preference store " + File.string() +
                                                       " could not be read (" + reason +
                                                       "); it was moved aside to " + aside->string() +
                                                       " and the game starts from default values.");
                std::string retryReason;
                if (TryOpen(File.string(), retryReason) == OpenResult::Ok) {
                    Persistent = true;
                    return;
                }
                Close();
                reason = retryReason;
            } else {
                reason += "; moving it aside failed too";
            }
        }
        PlatformLog::Write(LogKind::Error, "Preference store " + File.string() + " cannot be used (" +
                                               reason +
                                               (exists && !SetAside ? "); it is left as it is, and" : ");") +
                                               " values of this run are kept in memory only and will not "
                                               "be saved.");
        std::string memoryReason;
        TryOpen(":memory:", memoryReason);
    }

    ~Impl() {
        Closing = true;
        BatchDepth = 0;
        Flush(0);
        Close();
    }

    // Closes without letting SQLite checkpoint or delete the journal files: they belong to a file we are
    // about to set aside, and are part of what someone may want to inspect or recover.
    void CloseLeavingJournals() {
        if (Db) {
            sqlite3_db_config(Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            int persist = 1;
            sqlite3_file_control(Db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        }
        Close();
    }

    void Close() {
        for (Statement* statement : {&Select, &Upsert, &Exists, &Begin, &Commit, &Rollback})
            statement->Finalize();
        if (Db) sqlite3_close(Db);
        Db = nullptr;
    }

    std::string Message() const { return Db ? sqlite3_errmsg(Db) : "out of memory"; }

    OpenResult Fail(int rc, std::string& reason) {
        reason = Message();
        return IsFileProblem(rc) ? OpenResult::Unusable : OpenResult::Blocked;
    }

    OpenResult TryOpen(const std::string& path, std::string& reason) {
        LibraryHeaps::InitializeSqlite();
        int rc = sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);
        sqlite3_busy_timeout(Db, kOpenBusyTimeoutMs);
        sqlite3_extended_result_codes(Db, 1);

        // WAL with synchronous=FULL: a commit is on disk before it returns, a half-written transaction is
        // ignored on the next open, readers never see a torn batch, and reading never waits for a writer.
        // Reading the mode back is also the first thing that touches the file, so a file that is not a
        // database fails here.
        rc = sqlite3_exec(Db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);
        rc = sqlite3_exec(Db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);

        // A database whose pages are damaged would fail later, one read at a time; find out now, while
        // setting it aside is still harmless.
        std::string check;
        rc = sqlite3_exec(
            Db, "PRAGMA quick_check",
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                if (text.empty() && values[0]) text = values[0];
                return 0;
            },
            &check, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);
        if (check != "ok") {
            reason = "integrity check failed: " + check;
            return OpenResult::Unusable;
        }

        rc = sqlite3_exec(Db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);

        // Preparing against the table also proves it has our columns. A read leaves texts and blobs to
        // the blob reader, which learns their size before it reads a byte of them.
        const std::pair<Statement*, const char*> statements[] = {
            {&Select,
             "SELECT kind, typeof(value), rowid, "
             "CASE WHEN typeof(value) IN ('text', 'blob') THEN NULL ELSE value END "
             "FROM preferences WHERE key = ?1"},
            {&Upsert,
             "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&Exists, "SELECT 1 FROM preferences WHERE key = ?1"},
            {&Begin, "BEGIN IMMEDIATE"},
            {&Commit, "COMMIT"},
            {&Rollback, "ROLLBACK"},
        };
        for (auto [statement, sql] : statements) {
            rc = sqlite3_prepare_v3(Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement->Handle, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, reason);
        }
        // From now on nothing waits for another connection's lock: a save that meets one is held and
        // tried again later, instead of stalling the frame that made it.
        sqlite3_busy_timeout(Db, 0);
        return OpenResult::Ok;
    }

    std::optional<std::filesystem::path> MoveAside() {
        const std::string base = File.string() + ".unreadable-" + Timestamp();
        std::error_code error;
        std::filesystem::path target = base;
        for (int n = 2; std::filesystem::exists(target, error) && n < 1000; ++n)
            target = base + "-" + std::to_string(n);
        std::filesystem::rename(File, target, error);
        if (error) return std::nullopt;
        // The journal files belong to the bad database; left in place, SQLite could replay them into the
        // new one. They keep SQLite's naming next to the moved file so the pair can still be inspected.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path journal = File.string() + suffix;
            if (std::filesystem::exists(journal, error))
                std::filesystem::rename(journal, target.string() + suffix, error);
        }
        return target;
    }

    void ReportReadFailure(std::string_view key) const {
        PlatformLog::Write(LogKind::Error,
                           "Preference store: cannot read \"" + std::string(key) + "\": " + Message());
    }

    // What is stored under `key`: the held value, else the file's; none when missing or unreadable (logged).
    std::optional<Stored> Load(std::string_view key) {
        if (auto held = Held.find(key); held != Held.end()) return held->second;
        sqlite3_stmt* s = Select.Handle;
        ResetOnExit reset{s};
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            ReportReadFailure(key);
            return std::nullopt;
        }
        Stored stored;
        stored.Kind = sqlite3_column_int(s, 0);
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        switch (type ? type[0] : 'n') {
            case 'i':
                stored.Data = static_cast<std::int64_t>(sqlite3_column_int64(s, 3));
                return stored;
            case 'r':
                stored.Data = sqlite3_column_double(s, 3);
                return stored;
            case 't':
            case 'b':
                break;
            default:
                return stored;
        }
        const bool text = type[0] == 't';
        sqlite3_blob* blob = nullptr;
        rc = sqlite3_blob_open(Db, "main", "preferences", "value", sqlite3_column_int64(s, 2), 0, &blob);
        if (rc != SQLITE_OK) {
            ReportReadFailure(key);
            sqlite3_blob_close(blob);
            return std::nullopt;
        }
        const auto bytes = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
        if (!text) {
            stored.Data = Binary{bytes};
        } else if (bytes > MaxTextBytes) {
            stored.Data = LongText{bytes};
        } else {
            std::string value(bytes, '\0');
            rc = sqlite3_blob_read(blob, value.data(), static_cast<int>(bytes), 0);
            if (rc != SQLITE_OK) {
                ReportReadFailure(key);
                sqlite3_blob_close(blob);
                return std::nullopt;
            }
            stored.Data = std::move(value);
        }
        sqlite3_blob_close(blob);
        return stored;
    }

    // The stored value when it is of `kind` and `convert` can use it; otherwise none, logged or described.
    template <class T, class Convert>
    std::optional<T> ReadAs(std::string_view key, PreferenceKind kind, Convert convert,
                            std::string* unusable) {
        std::optional<Stored> stored = Load(key);
        if (!stored) return std::nullopt;
        std::optional<T> value;
        if (stored->Kind == static_cast<int>(kind)) value = convert(stored->Data);
        if (value) return value;
        if (unusable) {
            *unusable = Describe(*stored, MaxTextBytes);
        } else if (auto* longText = std::get_if<LongText>(&stored->Data)) {
            PlatformLog::Write(LogKind::Error, "Preference \"" + std::string(key) + "\" is a text of " +
                                                   std::to_string(longText->Bytes) +
                                                   " bytes, longer than the " + std::to_string(MaxTextBytes) +
                                                   " the store reads; the default is used.");
        } else {
            PlatformLog::Write(LogKind::Error,
                               "Preference \"" + std::string(key) + "\" is stored as " +
                                   StoredKindName(stored->Kind) +
                                   (stored->Kind == static_cast<int>(kind) ? " with an unusable value" : "") +
                                   ", not as a valid " + KindName(kind) + "; the default is used.");
        }
        return std::nullopt;
    }

    bool HasKey(std::string_view key) {
        if (Held.find(key) != Held.end()) return true;
        sqlite3_stmt* s = Exists.Handle;
        ResetOnExit reset{s};
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            PlatformLog::Write(LogKind::Error,
                               "Preference store: cannot look up \"" + std::string(key) + "\": " + Message());
        return false;
    }

    bool Write(std::string_view key, PreferenceKind kind,
               std::variant<std::monostate, std::int64_t, double, std::string> value) {
        Stored stored;
        stored.Kind = static_cast<int>(kind);
        if (auto* text = std::get_if<std::string>(&value); text && text->size() > MaxTextBytes) {
            PlatformLog::Write(LogKind::Error, "Preference store: a text of " + std::to_string(text->size()) +
                                                   " bytes for \"" + std::string(key) +
                                                   "\" is longer than the " + std::to_string(MaxTextBytes) +
                                                   " the store keeps; it is not stored, and what was stored "
                                                   "before stays.");
            if (BatchDepth > 0) BatchRefused = true;
            return false;
        }
        std::visit([&](auto&& v) { stored.Data = std::move(v); }, std::move(value));
        Held.insert_or_assign(std::string(key), std::move(stored));
        if (BatchDepth == 0) Flush(0);
        return true;
    }

    int Run(Statement& statement) {
        ResetOnExit reset{statement.Handle};
        return sqlite3_step(statement.Handle);
    }

    // Takes the file's write lock for a batch, without waiting: the batch then reads a file no one else
    // changes until it commits. When another connection has the lock, the commit tries again.
    void BeginTransaction() {
        if (Db && Begin.Handle && Run(Begin) == SQLITE_DONE) InTransaction = true;
    }

    // Ends a transaction that failed (a failed COMMIT may leave it open), so the next save starts clean;
    // what it was writing is still held.
    void AbandonTransaction() {
        if (Db && !sqlite3_get_autocommit(Db)) Run(Rollback);
        InTransaction = false;
    }

    // Writes every held value in one transaction. SQLITE_OK, or the code that stopped it, with `reason`.
    int WriteHeld(std::string& reason) {
        int rc = SQLITE_DONE;
        if (!InTransaction) rc = Run(Begin);
        if (rc != SQLITE_DONE) {
            reason = Message();
            return rc;
        }
        InTransaction = true;
        for (const auto& [key, stored] : Held) {
            sqlite3_stmt* s = Upsert.Handle;
            ResetOnExit reset{s};
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, stored.Kind);
            if (auto* integer = std::get_if<std::int64_t>(&stored.Data)) {
                sqlite3_bind_int64(s, 3, *integer);
            } else if (auto* real = std::get_if<double>(&stored.Data)) {
                sqlite3_bind_double(s, 3, *real);
            } else if (auto* text = std::get_if<std::string>(&stored.Data)) {
                sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(s, 3);
            }
            rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) {
                reason = Message();
                AbandonTransaction();
                return rc;
            }
        }
        {
            ResetOnExit reset{Commit.Handle};
            rc = sqlite3_step(Commit.Handle);
            if (rc != SQLITE_DONE) reason = Message();
        }
        if (rc != SQLITE_DONE) {
            AbandonTransaction();
            return rc;
        }
        InTransaction = false;
        return SQLITE_OK;
    }

    PreferenceSaveResult Flush(int waitMilliseconds) {
        if (Held.empty() && !InTransaction) return PreferenceSaveResult::Saved;
        if (!Db || !Begin.Handle) return PreferenceSaveResult::Failed;
        if (waitMilliseconds > 0) sqlite3_busy_timeout(Db, waitMilliseconds);
        std::string reason;
        const int rc = WriteHeld(reason);
        if (waitMilliseconds > 0) sqlite3_busy_timeout(Db, 0);
        if (rc == SQLITE_OK) {
            Writes += Held.size();
            Held.clear();
            if (HoldReported && !Closing)
                PlatformLog::Write(LogKind::Info, "Preference store " + File.string() +
                                                      ": the values kept in memory are saved now.");
            HoldReported = false;
            return PreferenceSaveResult::Saved;
        }
        const bool busy = IsBusy(rc);
        // Said once for each spell, not once a frame: the values are safe in memory meanwhile.
        if (!HoldReported && !Closing) {
            if (busy)
                PlatformLog::Write(LogKind::Warning,
                                   "Preference store " + File.string() +
                                       " is locked by another connection (" + reason +
                                       "); values are kept in memory and saved once it is free.");
            else
                PlatformLog::Write(LogKind::Error, "Preference store " + File.string() +
                                                       " cannot be written (" + reason +
                                                       "); values are kept in memory and saved again with "
                                                       "the next save.");
        }
        HoldReported = !Closing;
        return busy ? PreferenceSaveResult::Busy : PreferenceSaveResult::Failed;
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file, std::size_t maxTextBytes)
    : _impl(std::make_unique<Impl>(std::move(file), maxTextBytes)) {}

PreferenceStore::~PreferenceStore() = default;

namespace {
std::unique_ptr<PreferenceStore>& CurrentSlot() {
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}

/// The data folder the current store was opened in: compared with the cached one on every call, so
/// that the store's path is not built again for each save.
std::filesystem::path& CurrentFolder() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

PreferenceStore& PreferenceStore::Current() {
    auto& slot = CurrentSlot();
    const std::filesystem::path& folder = DataDirectory::CachedPath();
    if (!slot || CurrentFolder() != folder) {
        slot.reset();  // the old file is closed before the new one opens, even when both are the same
        DataDirectory::Ensure();
        CurrentFolder() = folder;
        slot = std::make_unique<PreferenceStore>(folder / kFileName);
    }
    return *slot;
}

void PreferenceStore::CloseCurrent() {
    CurrentSlot().reset();
}

bool PreferenceStore::HasKey(std::string_view key) {
    return _impl->HasKey(key);
}

namespace {
using Data = decltype(Stored::Data);
}  // namespace

std::optional<std::int32_t> PreferenceStore::TryGetInt(std::string_view key, std::string* unusable) {
    return _impl->ReadAs<std::int32_t>(
        key, PreferenceKind::Int32,
        [](const Data& data) -> std::optional<std::int32_t> {
            auto* v = std::get_if<std::int64_t>(&data);
            if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
                *v > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return static_cast<std::int32_t>(*v);
        },
        unusable);
}

std::optional<std::int64_t> PreferenceStore::TryGetLong(std::string_view key, std::string* unusable) {
    return _impl->ReadAs<std::int64_t>(
        key, PreferenceKind::Int64,
        [](const Data& data) -> std::optional<std::int64_t> {
            auto* v = std::get_if<std::int64_t>(&data);
            return v ? std::optional<std::int64_t>(*v) : std::nullopt;
        },
        unusable);
}

std::optional<float> PreferenceStore::TryGetFloat(std::string_view key, std::string* unusable) {
    return _impl->ReadAs<float>(
        key, PreferenceKind::Float,
        [](const Data& data) -> std::optional<float> {
            // SQLite keeps NaN as NULL; a float entry holding NULL can only have been a NaN.
            if (std::holds_alternative<std::monostate>(data)) return std::numeric_limits<float>::quiet_NaN();
            if (auto* real = std::get_if<double>(&data)) return static_cast<float>(*real);
            if (auto* integer = std::get_if<std::int64_t>(&data)) return static_cast<float>(*integer);
            return std::nullopt;
        },
        unusable);
}

std::optional<std::string> PreferenceStore::TryGetString(std::string_view key, std::string* unusable) {
    return _impl->ReadAs<std::string>(
        key, PreferenceKind::Text,
        [](const Data& data) -> std::optional<std::string> {
            auto* text = std::get_if<std::string>(&data);
            return text ? std::optional<std::string>(*text) : std::nullopt;
        },
        unusable);
}

std::optional<bool> PreferenceStore::TryGetBool(std::string_view key, std::string* unusable) {
    return _impl->ReadAs<bool>(
        key, PreferenceKind::Bool,
        [](const Data& data) -> std::optional<bool> {
            auto* v = std::get_if<std::int64_t>(&data);
            if (!v || (*v != 0 && *v != 1)) return std::nullopt;
            return *v == 1;
        },
        unusable);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return TryGetInt(key).value_or(defaultValue);
}
std::int64_t PreferenceStore::GetLong(std::string_view key, std::int64_t defaultValue) {
    return TryGetLong(key).value_or(defaultValue);
}
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    return TryGetFloat(key).value_or(defaultValue);
}
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (auto v = TryGetString(key)) return std::move(*v);
    return std::string(defaultValue);
}
bool PreferenceStore::GetBool(std::string_view key, bool defaultValue) {
    return TryGetBool(key).value_or(defaultValue);
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    return _impl->Write(key, PreferenceKind::Int32, std::int64_t{value});
}
bool PreferenceStore::SetLong(std::string_view key, std::int64_t value) {
    return _impl->Write(key, PreferenceKind::Int64, value);
}
bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // As SQLite would keep it: a NaN becomes NULL, also while it is held in memory.
    if (std::isnan(value)) return _impl->Write(key, PreferenceKind::Float, std::monostate{});
    return _impl->Write(key, PreferenceKind::Float, static_cast<double>(value));
}
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return _impl->Write(key, PreferenceKind::Text, std::string(value));
}
bool PreferenceStore::SetBool(std::string_view key, bool value) {
    return _impl->Write(key, PreferenceKind::Bool, std::int64_t{value ? 1 : 0});
}

void PreferenceStore::BeginBatch() {
    if (_impl->BatchDepth++ > 0) return;
    _impl->BatchRefused = false;
    _impl->BeginTransaction();
}

PreferenceSaveResult PreferenceStore::CommitBatch() {
    if (_impl->BatchDepth == 0) return PreferenceSaveResult::Failed;
    if (--_impl->BatchDepth > 0) return PreferenceSaveResult::Saved;
    const PreferenceSaveResult result = _impl->Flush(0);
    const bool refused = std::exchange(_impl->BatchRefused, false);
    return refused && result == PreferenceSaveResult::Saved ? PreferenceSaveResult::Failed : result;
}

PreferenceSaveResult PreferenceStore::Flush(int waitMilliseconds) {
    // A batch goes out whole with its commit, never a part of it before.
    if (_impl->BatchDepth > 0) return PreferenceSaveResult::Busy;
    return _impl->Flush(waitMilliseconds);
}

std::size_t PreferenceStore::HeldWrites() const {
    return _impl->Held.size();
}

int PreferenceStore::BatchDepth() const {
    return _impl->BatchDepth;
}

std::uint64_t PreferenceStore::WriteCount() const {
    return _impl->Writes;
}

const std::filesystem::path& PreferenceStore::FilePath() const {
    return _impl->File;
}

bool PreferenceStore::IsPersistent() const {
    return _impl->Persistent;
}

const std::optional<std::filesystem::path>& PreferenceStore::SetAsideFile() const {
    return _impl->SetAside;
}

const char* PreferenceStore::KindName(PreferenceKind kind) {
    switch (kind) {
        case PreferenceKind::Int32:
            return "32-bit integer";
        case PreferenceKind::Int64:
            return "64-bit integer";
        case PreferenceKind::Float:
            return "float";
        case PreferenceKind::Text:
            return "text";
        case PreferenceKind::Bool:
            return "boolean";
    }
    return "unknown";
}

}  // namespace cubeisles
