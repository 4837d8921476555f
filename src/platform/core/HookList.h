#pragma once
// Registry of the live components that override one hook. Removal leaves a hole that is closed before
// the next pass, so the call order stays the registration order and removal during a pass is safe.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace cubeisles {

class HookList {
public:
    explicit HookList(Hook hook) : _hook(hook) {}

    void Add(Component* c, std::int32_t& slot) {
        slot = static_cast<std::int32_t>(_items.size());
        _items.push_back(c);
    }
    void Remove(std::int32_t& slot) {
        if (slot < 0) return;
        _items[static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
        ++_holes;
    }

    /// Calls `fn(component)` on every component registered before the pass began.
    template <class Fn>
    void ForEach(Fn&& fn) {
        if (_holes > 0 && _passes == 0) Compact();
        ++_passes;
        const std::size_t count = _items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (Component* c = _items[i]) fn(c);
        --_passes;
    }
    std::size_t Size() const { return _items.size() - _holes; }
    void Clear() {
        _items.clear();
        _holes = 0;
    }

private:
    void Compact() {
        std::size_t w = 0;
        for (Component* c : _items) {
            if (!c) continue;
            c->_hookSlots[static_cast<std::size_t>(_hook)] = static_cast<std::int32_t>(w);
            _items[w++] = c;
        }
        _items.resize(w);
        _holes = 0;
    }

    Hook _hook;
    std::vector<Component*> _items;
    std::size_t _holes = 0;
    int _passes = 0;
};

}  // namespace cubeisles
