#pragma once
// The heaps that SQLite and libcurl allocate from, and the one place each library is initialized: a
// library's allocation hooks must be in place before its first allocation or never, since a block
// freed into another allocator than the one it came from is corruption.

#include "platform/core/RecyclingHeap.h"

namespace cubeisles::LibraryHeaps {

/// Initializes SQLite with its heap, once per process; later calls only answer. False when the library
/// was already initialized by someone else, so it keeps the system allocator (and its heap stays unused).
bool InitializeSqlite();
/// Initializes libcurl with its heap, once per process (libcurl is never cleaned up: completions may
/// still be pending while the process exits). False when libcurl was already initialized without it.
bool InitializeCurl();

const RecyclingHeap& Sqlite();
const RecyclingHeap& Curl();

}  // namespace cubeisles::LibraryHeaps
