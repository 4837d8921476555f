/*
 * Keeps a list of distinct holder keys and raises the event when it gains its first or loses its
 * last.
 */
#include "runtime/Locker.h"

#include <algorithm>

namespace cubeisles {

void Locker::Lock(bool value, const std::string& key) {
    auto it = std::find(_lockers.begin(), _lockers.end(), key);
    if (value) {
        // Locks don't nest: two under "a" end with one unlock.
        if (it != _lockers.end()) return;
        _lockers.push_back(key);
        if (_lockers.size() == 1) LockStatusChanged.Raise(true);
        return;
    }
    if (it == _lockers.end()) return;
    _lockers.erase(it);
    if (_lockers.empty()) LockStatusChanged.Raise(false);
}

void Locker::Clear() {
    _lockers.clear();
    LockStatusChanged.Raise(false);
}

}  // namespace cubeisles
