#pragma once
// The one guard for deferred work (coroutine waits, callbacks handed to other objects): the work runs only
// while the object that queued it still exists, so a destroyed owner is never called back.

#include <utility>

#include "platform/core/Object.h"

namespace cubeisles {

/// Wraps `work` so that calling the result does nothing once `owner` is destroyed.
template <class T, class Work>
auto WhileAlive(T* owner, Work work) {
    return [owner = WeakRef<T>(owner), work = std::move(work)](auto&&... args) mutable {
        if (owner.Get()) work(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace cubeisles
