#pragma once
// A lock held by any number of named holders; it reports when it becomes held and when it is free again.

#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace cubeisles {

class Locker {
public:
    /// Raised with true when the first holder arrives and with false when the last one leaves.
    Event<bool> LockStatusChanged;

    /// Adds (`value` true) or removes (false) the holder `key`.
    void Lock(bool value, const std::string& key);
    /// Removes every holder and reports the lock free, even when nobody held it.
    void Clear();
    bool IsLocked() const { return !_lockers.empty(); }
    const std::vector<std::string>& Holders() const { return _lockers; }

private:
    std::vector<std::string> _lockers;
};

}  // namespace cubeisles
