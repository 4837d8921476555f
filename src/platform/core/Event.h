#pragma once
// Multicast event whose subscriptions end themselves. Subscribe returns a Subscription that removes its
// handler when it goes away, so an owner that holds its subscriptions as members cannot be called after
// it is destroyed. The handlers live in state shared with the subscriptions (reached through a weak
// pointer), so a subscription may outlive its event. A handler may end itself or any other handler while
// the event is being raised: ended handlers are skipped at once, handlers added during a raise are first
// called by the next raise.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cubeisles {

namespace detail {

/// The handlers of one event, shared between the event and its subscriptions.
class EventSlots {
public:
    std::uint64_t Add(std::shared_ptr<void> handler) {
        const std::uint64_t id = ++_nextId;
        _slots.push_back(Slot{id, std::move(handler)});
        return id;
    }

    void Remove(std::uint64_t id) {
        for (auto& slot : _slots) {
            if (slot.Id == id && slot.Fn) {
                // Destroy the handler only after the slots are consistent: its captures may end further
                // subscriptions of this event.
                std::shared_ptr<void> dropped = std::move(slot.Fn);
                CompactOrDefer();
                return;
            }
        }
    }

    void Clear() {
        std::vector<std::shared_ptr<void>> dropped;
        for (auto& slot : _slots)
            if (slot.Fn) dropped.push_back(std::move(slot.Fn));
        CompactOrDefer();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& slot : _slots) n += slot.Fn ? 1 : 0;
        return n;
    }

    /// Calls `call` with each handler present when the raise starts and not ended before its turn.
    template <class Call>
    void Each(Call&& call) {
        ++_raising;
        const std::size_t count = _slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Hold the handler: it may end its own subscription, and the vector may grow while it runs.
            std::shared_ptr<void> handler = _slots[i].Fn;
            if (handler) call(handler.get());
        }
        if (--_raising == 0 && _needsCompact) Compact();
    }

private:
    struct Slot {
        std::uint64_t Id;
        std::shared_ptr<void> Fn;
    };

    void CompactOrDefer() {
        if (_raising == 0)
            Compact();
        else
            _needsCompact = true;
    }

    void Compact() {
        _needsCompact = false;
        std::erase_if(_slots, [](const Slot& s) { return !s.Fn; });
    }

    std::vector<Slot> _slots;
    std::uint64_t _nextId = 0;
    int _raising = 0;
    bool _needsCompact = false;
};

}  // namespace detail

/// One handler of one event; ends it when reset, reassigned or destroyed. Move-only; an empty
/// subscription holds nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventSlots> slots, std::uint64_t id)
        : _slots(std::move(slots)), _id(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : _slots(std::move(other._slots)), _id(std::exchange(other._id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _slots = std::move(other._slots);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    /// Ends the handler now; harmless when empty or when the event is gone.
    void Reset() {
        const std::uint64_t id = std::exchange(_id, 0);
        if (id == 0) return;
        if (auto slots = _slots.lock()) slots->Remove(id);
        _slots.reset();
    }

    /// Whether this holds a handler (one whose event is gone counts until it is reset).
    explicit operator bool() const { return _id != 0; }

private:
    std::weak_ptr<detail::EventSlots> _slots;
    std::uint64_t _id = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Copying an event would silently duplicate or drop subscribers; owners hold events by value only.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler that stays until the returned subscription goes away.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        return Subscription(_slots, _slots->Add(std::make_shared<Handler>(std::move(handler))));
    }

    /// Adds a handler that stays as long as the event: only for handlers that cannot outlive what they
    /// reach (the event's owner wires its own parts, or the handler holds only weak references and values).
    void SubscribeForever(Handler handler) { _slots->Add(std::make_shared<Handler>(std::move(handler))); }

    /// Calls every handler in subscription order.
    void Raise(Args... args) {
        // Keep the handlers alive even if a handler destroys the event's owner.
        std::shared_ptr<detail::EventSlots> slots = _slots;
        slots->Each([&](void* handler) { (*static_cast<Handler*>(handler))(args...); });
    }

    void Clear() { _slots->Clear(); }

    std::size_t Count() const { return _slots->Count(); }

private:
    std::shared_ptr<detail::EventSlots> _slots = std::make_shared<detail::EventSlots>();
};

}  // namespace cubeisles
