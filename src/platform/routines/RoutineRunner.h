#pragma once
// Advances every started routine once per frame and honours its waits. A routine may belong to a host
// component: it is dropped when the host is destroyed or stops being live, as scene code expects.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

namespace cubeisles {

class RoutineRunner {
public:
    static RoutineRunner& Instance();

    /// Starts a routine: its first step runs now, inside this call. Returns false when it ended at once.
    bool Start(Routine routine, Component* host = nullptr);
    /// Drops a running routine (it is never advanced again). Returns whether it was running.
    bool Stop(const Routine& routine);
    /// Drops every routine of a host.
    void StopAll(const Component* host);
    bool IsRunning(const Routine& routine) const;
    /// Called once per frame by the frame loop.
    void Tick();
    /// Forgets every routine (engine reset).
    void Clear();
    std::size_t Count() const;

private:
    struct Entry {
        std::vector<Routine> Stack;  ///< the started routine at the bottom, nested ones above it
        Wait Pending;
        double Target = 0;
        std::uint64_t YieldFrame = 0;  ///< frame of the yield: a frame wait is over only on a later one
        WeakRef<Component> Host;
        bool HasHost = false;
        bool Dead = false;
    };
    /// Runs the entry until it yields a wait or ends; false when it ended.
    bool Step(Entry& e);
    bool Ready(Entry& e) const;

    std::vector<Entry> _entries;
    std::vector<Entry> _incoming;  ///< started during a tick; joined after it
    bool _ticking = false;
};

}  // namespace cubeisles
