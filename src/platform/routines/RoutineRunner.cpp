/*
 * Drives resumable routines from a frame loop. Each entry holds a stack of routine handles: Step
 * advances the top one until it yields a wait that takes time, and Tick asks Ready whether that
 * wait is over before stepping again. While Tick walks the main list, new entries go to a second
 * list and dropped ones are only marked dead, so the walk is not disturbed.
 */
#include "platform/routines/RoutineRunner.h"

#include "platform/core/Time.h"

namespace cubeisles {
namespace {
// Sums of 1/60 s frames drift from exact decimals; a wait of 2 s must not slip to the next frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineRunner& RoutineRunner::Instance() {
    static RoutineRunner runner;
    return runner;
}

bool RoutineRunner::Start(Routine routine, Component* host) {
    if (!routine || routine.Done()) return false;
    Entry e;
    e.Stack.push_back(std::move(routine));
    e.Host = WeakRef<Component>(host);
    e.HasHost = host != nullptr;
    // The first step runs before the entry joins a list, so a routine that ends at once is never
    // stored.
    if (!Step(e)) return false;
    (_ticking ? _incoming : _entries).push_back(std::move(e));
    return true;
}

bool RoutineRunner::Step(Entry& e) {
    while (!e.Stack.empty()) {
        // The copy keeps the routine's state alive while its body runs and does not depend on the
        // stack's storage, which the push below may reallocate.
        Routine top = e.Stack.back();
        if (!top.Advance()) {
            e.Stack.pop_back();
            continue;  // the parent resumes in the same frame
        }
        const Wait& w = top.CurrentWait();
        if (w.Type == Wait::Kind::Routine) {
            Routine nested = Routine::FromState(w.NestedState);
            // An absent or already ended nested routine is not pushed, so the loop advances the
            // parent again at once.
            if (nested && !nested.Done()) e.Stack.push_back(nested);
            continue;
        }
        e.Pending = w;
        e.YieldFrame = Time::FrameCount();
        if (w.Type == Wait::Kind::GameSeconds)
            e.Target = Time::GameTime() + w.Seconds;
        else if (w.Type == Wait::Kind::RealSeconds)
            e.Target = Time::RealTime() + w.Seconds;
        return true;
    }
    return false;
}

bool RoutineRunner::Ready(Entry& e) const {
    switch (e.Pending.Type) {
        // A routine that yields earlier in a frame (from Start or Update) must not resume in the same frame.
        case Wait::Kind::NextFrame:
            return Time::FrameCount() > e.YieldFrame;
        case Wait::Kind::GameSeconds:
            return Time::GameTime() + kTimeSlack >= e.Target;
        case Wait::Kind::RealSeconds:
            return Time::RealTime() + kTimeSlack >= e.Target;
        case Wait::Kind::Until:
            // Calling an empty std::function would throw, so a missing predicate counts as met
            // from the next frame on.
            return Time::FrameCount() > e.YieldFrame && (!e.Pending.Predicate || e.Pending.Predicate());
        case Wait::Kind::Routine:
            return true;
    }
    return true;
}

void RoutineRunner::Tick() {
    _ticking = true;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.Dead) continue;
        // HasHost tells a routine started without a host from one whose host is gone; the
        // reference alone is null in both cases.
        if (e.HasHost) {
            Component* host = e.Host.Get();
            if (!host || !host->IsActiveAndEnabled()) {
                e.Dead = true;
                continue;
            }
        }
        if (!Ready(e)) continue;
        // Step may start routines (they go to _incoming) but never touches _entries itself.
        if (!Step(_entries[i])) _entries[i].Dead = true;
    }
    _ticking = false;
    std::erase_if(_entries, [](const Entry& e) { return e.Dead; });
    for (auto& e : _incoming) _entries.push_back(std::move(e));
    _incoming.clear();
}

// Compares only the bottom of each stack, so a handle to a routine running nested inside another
// is not found.
bool RoutineRunner::Stop(const Routine& routine) {
    bool found = false;
    for (auto* list : {&_entries, &_incoming})
        for (auto& e : *list)
            if (!e.Dead && !e.Stack.empty() && e.Stack.front() == routine) {
                e.Dead = true;
                found = true;
            }
    // During a tick the dead entry stays in place, because erasing it would shift the elements
    // that Tick is indexing.
    if (!_ticking) std::erase_if(_entries, [](const Entry& e) { return e.Dead; });
    return found;
}

void RoutineRunner::StopAll(const Component* host) {
    for (auto* list : {&_entries, &_incoming})
        for (auto& e : *list)
            if (e.HasHost && e.Host.Get() == host) e.Dead = true;
    if (!_ticking) std::erase_if(_entries, [](const Entry& e) { return e.Dead; });
}

bool RoutineRunner::IsRunning(const Routine& routine) const {
    for (auto* list : {&_entries, &_incoming})
        for (auto& e : *list)
            if (!e.Dead && !e.Stack.empty() && e.Stack.front() == routine) return true;
    return false;
}

void RoutineRunner::Clear() {
    _entries.clear();
    _incoming.clear();
}

std::size_t RoutineRunner::Count() const {
    std::size_t n = 0;
    for (auto* list : {&_entries, &_incoming})
        for (auto& e : *list) n += e.Dead ? 0 : 1;
    return n;
}

}  // namespace cubeisles
