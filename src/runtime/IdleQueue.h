#pragma once
// First-in first-out ring of idle pooled copies. Grows by doubling and never shrinks, so a pool that has
// reached its working size hands out and takes back copies without touching the heap.

#include <cstddef>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace cubeisles {

class IdleQueue {
public:
    std::size_t Size() const { return _count; }
    bool Empty() const { return _count == 0; }
    void PushBack(GameObject* o) {
        if (_count == _ring.size()) Grow();
        _ring[(_head + _count) % _ring.size()] = WeakRef<GameObject>(o);
        ++_count;
    }
    /// The front entry, which may have been destroyed by other code (reads as none then).
    GameObject* PopFront() {
        GameObject* o = _ring[_head].Get();
        _ring[_head].Reset();
        _head = (_head + 1) % _ring.size();
        --_count;
        return o;
    }
    /// The i-th entry from the front.
    GameObject* At(std::size_t i) const { return _ring[(_head + i) % _ring.size()].Get(); }
    void Clear() {
        for (auto& r : _ring) r.Reset();
        _head = 0;
        _count = 0;
    }

private:
    void Grow() {
        std::vector<WeakRef<GameObject>> bigger(_ring.empty() ? 16 : _ring.size() * 2);
        for (std::size_t i = 0; i < _count; ++i) bigger[i] = _ring[(_head + i) % _ring.size()];
        _ring = std::move(bigger);
        _head = 0;
    }

    std::vector<WeakRef<GameObject>> _ring;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace cubeisles
