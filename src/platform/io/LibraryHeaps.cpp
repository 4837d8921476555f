#include "platform/io/LibraryHeaps.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/PlatformLog.h"

namespace cubeisles::LibraryHeaps {
namespace {

// Constant-initialized and never destroyed: the libraries may free into them while statics are torn down.
constinit RecyclingHeap g_sqlite{"SQLite heap"};
constinit RecyclingHeap g_curl{"libcurl heap"};

sqlite3_mem_methods SqliteMethods() {
    sqlite3_mem_methods methods{};
    methods.xMalloc = [](int size) { return g_sqlite.Allocate(static_cast<std::size_t>(size)); };
    methods.xFree = [](void* memory) { g_sqlite.Free(memory); };
    methods.xRealloc = [](void* memory, int size) {
        return g_sqlite.Reallocate(memory, static_cast<std::size_t>(size));
    };
    // SQLite uses all of what a block can hold (its buffers grow into it), so the size it is told is
    // the size it may touch.
    methods.xSize = [](void* memory) { return static_cast<int>(g_sqlite.UsableSize(memory)); };
    // Every request asks for its whole size class, so none is rounded up behind SQLite's back.
    methods.xRoundup = [](int size) {
        const std::size_t rounded = RecyclingHeap::RoundedSize(static_cast<std::size_t>(size));
        return rounded > INT_MAX ? size : static_cast<int>(rounded);
    };
    methods.xInit = [](void*) { return SQLITE_OK; };
    methods.xShutdown = [](void*) {};
    return methods;
}

bool StartSqlite() {
    const sqlite3_mem_methods methods = SqliteMethods();
    // SQLite copies the methods, and refuses them once initialized: then nothing of ours is ever used.
    const bool hooked = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    if (!hooked) PlatformLog::Write(LogKind::Warning, "SQLite was initialized before its heap was installed");
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        PlatformLog::Write(LogKind::Error, std::string("SQLite failed to initialize: ") + sqlite3_errstr(rc));
    return hooked;
}

bool StartCurl() {
    const CURLcode rc = curl_global_init_mem(
        CURL_GLOBAL_DEFAULT, [](std::size_t size) { return g_curl.Allocate(size); },
        [](void* memory) { g_curl.Free(memory); },
        [](void* memory, std::size_t size) { return g_curl.Reallocate(memory, size); },
        [](const char* text) { return g_curl.Duplicate(text); },
        [](std::size_t count, std::size_t size) { return g_curl.AllocateZeroed(count, size); });
    if (rc != CURLE_OK)
        PlatformLog::Write(LogKind::Error,
                           std::string("libcurl failed to initialize: ") + curl_easy_strerror(rc));
    // An earlier initialization makes libcurl keep its first allocator without a word; a list's
    // allocation shows which one it uses.
    const std::uint64_t before = g_curl.Allocations();
    curl_slist_free_all(curl_slist_append(nullptr, "probe"));
    const bool hooked = g_curl.Allocations() != before;
    if (!hooked)
        PlatformLog::Write(LogKind::Warning, "libcurl was initialized before its heap was installed");
    return hooked;
}

}  // namespace

bool InitializeSqlite() {
    static const bool hooked = StartSqlite();
    return hooked;
}

bool InitializeCurl() {
    static const bool hooked = StartCurl();
    return hooked;
}

const RecyclingHeap& Sqlite() {
    return g_sqlite;
}

const RecyclingHeap& Curl() {
    return g_curl;
}

}  // namespace cubeisles::LibraryHeaps
