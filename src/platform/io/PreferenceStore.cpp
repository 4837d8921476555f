#include "platform/io/PreferenceStore.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/PlatformLog.h"
#include "platform/io/DataDirectory.h"

namespace cubeisles {
namespace {

// How long a write waits for another connection to the same file before it gives up.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";

enum class OpenResult {
    Ok,
    Unusable,  ///< the file itself is bad: set it aside and start again
    Blocked,   ///< the file may be fine but cannot be used now (locked, out of memory, I/O): leave it alone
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
        case SQLITE_CANTOPEN:
        case SQLITE_ERROR:  // a schema that is not ours, a failed integrity check
        case SQLITE_FORMAT:
            return true;
        // A read-only or forbidden file is not damaged; moving it aside would hide good progress.
        default:
            return false;
    }
}

}  // namespace

struct PreferenceStore::Impl {
    std::filesystem::path File;
    sqlite3* Db = nullptr;
    bool Persistent = false;
    std::optional<std::filesystem::path> SetAside;
    int BatchDepth = 0;
    bool BatchFailed = false;
    std::uint64_t Writes = 0;

    Statement Select, Upsert, Exists, Begin, Commit, Rollback;

    explicit Impl(std::filesystem::path file) : File(std::move(file)) {
        std::error_code error;
        if (File.has_parent_path()) std::filesystem::create_directories(File.parent_path(), error);

        std::string reason;
        OpenResult result = TryOpen(File.string(), reason);
        if (result == OpenResult::Ok) {
            Persistent = true;
            return;
        }
        CloseLeavingJournals();
        if (result == OpenResult::Unusable && std::filesystem::exists(File, error)) {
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
        PlatformLog::Write(LogKind::Error,
                           "Preference store " + File.string() + " cannot be used (" + reason +
                               "); values of this run are kept in memory only and will not be saved.");
        std::string memoryReason;
        TryOpen(":memory:", memoryReason);
    }

    ~Impl() {
        while (BatchDepth > 0) EndBatch();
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
        int rc = sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);
        sqlite3_busy_timeout(Db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(Db, 1);

        // WAL with synchronous=FULL: a commit is on disk before it returns, a half-written transaction is
        // ignored on the next open, and readers never see a torn batch. Reading the mode back is also the
        // first thing that touches the file, so a file that is not a database fails here.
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

        // Preparing against the table also proves it has our columns.
        const std::pair<Statement*, const char*> statements[] = {
            {&Select, "SELECT kind, value FROM preferences WHERE key = ?1"},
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

    bool Step(sqlite3_stmt* statement, std::string_view key, const char* action) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        PlatformLog::Write(LogKind::Error, std::string("Preference store: cannot ") + action + " \"" +
                                               std::string(key) + "\": " + Message());
        if (BatchDepth > 0) BatchFailed = true;
        return false;
    }

    bool Write(std::string_view key, PreferenceKind kind, const auto& bindValue) {
        sqlite3_stmt* s = Upsert.Handle;
        ResetOnExit reset{s};
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, static_cast<int>(kind));
        bindValue(s, 3);
        if (!Step(s, key, "write")) return false;
        ++Writes;
        return true;
    }

    // Runs `read` on the stored value when it is of `kind`; logs and gives nothing when it is not.
    template <class T, class Read>
    std::optional<T> ReadAs(std::string_view key, PreferenceKind kind, Read read) {
        sqlite3_stmt* s = Select.Handle;
        ResetOnExit reset{s};
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            PlatformLog::Write(LogKind::Error,
                               "Preference store: cannot read \"" + std::string(key) + "\": " + Message());
            return std::nullopt;
        }
        const int storedKind = sqlite3_column_int(s, 0);
        std::optional<T> value;
        if (storedKind == static_cast<int>(kind)) value = read(s, sqlite3_column_type(s, 1));
        if (!value) {
            const bool known = storedKind >= 1 && storedKind <= 5;
            PlatformLog::Write(
                LogKind::Error,
                "Preference \"" + std::string(key) + "\" is stored as " +
                    (known ? KindName(static_cast<PreferenceKind>(storedKind)) : "an unknown kind") +
                    (storedKind == static_cast<int>(kind) ? " with an unusable value" : "") +
                    ", not as a valid " + KindName(kind) + "; the default is used.");
        }
        return value;
    }

    bool Run(Statement& statement, const char* action) {
        ResetOnExit reset{statement.Handle};
        int rc = sqlite3_step(statement.Handle);
        if (rc == SQLITE_DONE) return true;
        PlatformLog::Write(LogKind::Error,
                           std::string("Preference store: cannot ") + action + ": " + Message());
        return false;
    }

    bool EndBatch() {
        if (BatchDepth == 0) return false;
        if (--BatchDepth > 0) return true;
        bool ok = !BatchFailed;
        BatchFailed = false;
        if (sqlite3_get_autocommit(Db)) return ok;  // the transaction never began, or SQLite ended it
        if (!Run(Commit, "commit a batch")) {
            // A failed COMMIT leaves the transaction open; end it so later writes are not swallowed.
            Run(Rollback, "roll back a failed batch");
            return false;
        }
        return ok;
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : _impl(std::make_unique<Impl>(std::move(file))) {}

PreferenceStore::~PreferenceStore() = default;

namespace {
std::unique_ptr<PreferenceStore>& CurrentSlot() {
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}
}  // namespace

PreferenceStore& PreferenceStore::Current() {
    auto& slot = CurrentSlot();
    std::filesystem::path file = DataDirectory::Path() / kFileName;
    if (!slot || slot->FilePath() != file) {
        slot.reset();  // the old file is closed before the new one opens, even when both are the same
        DataDirectory::Ensure();
        slot = std::make_unique<PreferenceStore>(std::move(file));
    }
    return *slot;
}

void PreferenceStore::CloseCurrent() {
    CurrentSlot().reset();
}

bool PreferenceStore::HasKey(std::string_view key) {
    sqlite3_stmt* s = _impl->Exists.Handle;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        PlatformLog::Write(LogKind::Error, "Preference store: cannot look up \"" + std::string(key) +
                                               "\": " + _impl->Message());
    return false;
}

std::optional<std::int32_t> PreferenceStore::TryGetInt(std::string_view key) {
    return _impl->ReadAs<std::int32_t>(
        key, PreferenceKind::Int32, [](sqlite3_stmt* s, int type) -> std::optional<std::int32_t> {
            if (type != SQLITE_INTEGER) return std::nullopt;
            auto v = sqlite3_column_int64(s, 1);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return static_cast<std::int32_t>(v);
        });
}

std::optional<std::int64_t> PreferenceStore::TryGetLong(std::string_view key) {
    return _impl->ReadAs<std::int64_t>(key, PreferenceKind::Int64,
                                       [](sqlite3_stmt* s, int type) -> std::optional<std::int64_t> {
                                           if (type != SQLITE_INTEGER) return std::nullopt;
                                           return sqlite3_column_int64(s, 1);
                                       });
}

std::optional<float> PreferenceStore::TryGetFloat(std::string_view key) {
    return _impl->ReadAs<float>(key, PreferenceKind::Float,
                                [](sqlite3_stmt* s, int type) -> std::optional<float> {
                                    // SQLite keeps NaN as NULL; a float entry holding NULL can only have been
                                    // a NaN.
                                    if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
                                    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
                                    return static_cast<float>(sqlite3_column_double(s, 1));
                                });
}

std::optional<std::string> PreferenceStore::TryGetString(std::string_view key) {
    return _impl->ReadAs<std::string>(
        key, PreferenceKind::Text, [](sqlite3_stmt* s, int type) -> std::optional<std::string> {
            if (type != SQLITE_TEXT) return std::nullopt;
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        });
}

std::optional<bool> PreferenceStore::TryGetBool(std::string_view key) {
    return _impl->ReadAs<bool>(key, PreferenceKind::Bool,
                               [](sqlite3_stmt* s, int type) -> std::optional<bool> {
                                   if (type != SQLITE_INTEGER) return std::nullopt;
                                   auto v = sqlite3_column_int64(s, 1);
                                   if (v != 0 && v != 1) return std::nullopt;
                                   return v == 1;
                               });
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
    return _impl->Write(key, PreferenceKind::Int32,
                        [&](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value); });
}
bool PreferenceStore::SetLong(std::string_view key, std::int64_t value) {
    return _impl->Write(key, PreferenceKind::Int64,
                        [&](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); });
}
bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return _impl->Write(key, PreferenceKind::Float, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_double(s, i, static_cast<double>(value));
    });
}
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return _impl->Write(key, PreferenceKind::Text, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}
bool PreferenceStore::SetBool(std::string_view key, bool value) {
    return _impl->Write(key, PreferenceKind::Bool,
                        [&](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value ? 1 : 0); });
}

void PreferenceStore::BeginBatch() {
    if (_impl->BatchDepth++ > 0) return;
    _impl->BatchFailed = false;
    // IMMEDIATE takes the write lock now, so the batch cannot fail half-way for want of it.
    if (!_impl->Run(_impl->Begin, "begin a batch")) _impl->BatchFailed = true;
}

bool PreferenceStore::CommitBatch() {
    return _impl->EndBatch();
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
