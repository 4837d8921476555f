#pragma once
// Listens to events for as long as it lives and keeps the names of their raises in order (or a line made
// from each raise's arguments), so a test asks what happened (Count("Detonated"), Names()) instead of
// wiring a counter per event by hand. Its subscriptions end with it, so an event may also go first.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/world/ProjectileBehaviour.h"
#include "platform/core/Event.h"

namespace cubeisles::test {

class EventRecorder {
public:
    EventRecorder() = default;
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;
    ~EventRecorder() = default;

    /// From now on every raise of `event` is recorded as `name`.
    template <class... Args>
    EventRecorder& Record(Event<Args...>& event, std::string name) {
        _subscriptions.push_back(event.Subscribe([this, name](Args...) { _names.push_back(name); }));
        return *this;
    }
    /// From now on every raise of `event` is recorded as what `describe` makes of its arguments.
    template <class... Args, class Describe>
    EventRecorder& RecordWith(Event<Args...>& event, Describe describe) {
        _subscriptions.push_back(
            event.Subscribe([this, describe](Args... args) { _names.push_back(describe(args...)); }));
        return *this;
    }
    /// The projectile's three events, as "Launched", "Detonated" and "Missed".
    EventRecorder& RecordShots() {
        return Record(ProjectileBehaviour::Launched, "Launched")
            .Record(ProjectileBehaviour::Detonated, "Detonated")
            .Record(ProjectileBehaviour::Missed, "Missed");
    }

    /// The names of the raises so far, in the order they came.
    const std::vector<std::string>& Names() const { return _names; }
    /// How many raises of `name` there have been.
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(_names.begin(), _names.end(), name));
    }
    void Clear() { _names.clear(); }

private:
    std::vector<std::string> _names;
    std::vector<Subscription> _subscriptions;  ///< end with the recorder
};

}  // namespace cubeisles::test
