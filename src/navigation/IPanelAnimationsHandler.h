#pragma once
// A panel with animations of its own (counters, entrances) implements this so that popups wait until
// they have finished before opening over it.

#include "platform/core/Event.h"

namespace cubeisles {

class IPanelAnimationsHandler {
public:
    virtual ~IPanelAnimationsHandler() = default;
    /// Raised when the panel's animations have finished, with whether they were skipped.
    virtual Event<bool>& AllAnimationsFinished() = 0;
    /// Whether they have finished (true when the panel has none running).
    virtual bool IsAnimationsFinished() const = 0;
};

}  // namespace cubeisles
