#pragma once
// Multicast event with subscription tokens. A handler may unsubscribe itself or any other handler while
// the event is being raised: removed handlers are skipped at once, handlers added during a raise are
// first called by the next raise.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace cubeisles {

/// Identifies one subscription of one event; 0 is "no subscription".
struct EventToken {
    std::uint64_t Id = 0;  ///< unique per process
    explicit operator bool() const { return Id != 0; }
    bool operator==(const EventToken&) const = default;
};

namespace detail {
inline std::uint64_t NextEventTokenId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Copying an event would silently duplicate or drop subscribers; owners hold events by value only.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; the token removes it again.
    EventToken Subscribe(Handler handler) {
        EventToken token{detail::NextEventTokenId()};
        _slots.push_back(Slot{token.Id, std::move(handler)});
        return token;
    }

    /// Removes a handler; unknown or empty tokens are ignored. Returns whether one was removed.
    bool Unsubscribe(EventToken token) {
        if (!token) return false;
        for (auto& slot : _slots) {
            if (slot.Id == token.Id && slot.Fn) {
                slot.Fn = nullptr;
                if (_raising == 0)
                    Compact();
                else
                    _needsCompact = true;
                return true;
            }
        }
        return false;
    }

    /// Calls every handler in subscription order.
    void Raise(Args... args) {
        ++_raising;
        const std::size_t count = _slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Copy: the handler may unsubscribe itself, and the vector may grow while it runs.
            if (!_slots[i].Fn) continue;
            Handler handler = _slots[i].Fn;
            handler(args...);
        }
        if (--_raising == 0 && _needsCompact) Compact();
    }

    void Clear() {
        for (auto& slot : _slots) slot.Fn = nullptr;
        if (_raising == 0)
            Compact();
        else
            _needsCompact = true;
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& slot : _slots) n += slot.Fn ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t Id;
        Handler Fn;
    };

    void Compact() {
        _needsCompact = false;
        std::erase_if(_slots, [](const Slot& s) { return !s.Fn; });
    }

    std::vector<Slot> _slots;
    int _raising = 0;
    bool _needsCompact = false;
};

}  // namespace cubeisles
