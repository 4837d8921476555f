#pragma once
// One registered routine of the scheduler: its key, the wrapped routine, the starter's completion
// callback, and the wrapper that runs the routine on the worker and reports its end exactly once.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"

namespace cubeisles {

class QorCoroutine : public std::enable_shared_from_this<QorCoroutine> {
public:
    QorCoroutine(std::string key, Routine iEnumerator, std::function<void(bool)> callback);

    std::string Key;
    /// Completion callback given by the starter; receives whether the routine was stopped.
    std::function<void(bool stopped)> Callback;
    /// Raised once when the wrapper ends.
    Event<QorCoroutine&, bool> Finished;

    bool Running() const { return _running; }
    bool Stopped() const { return _stopped; }
    const Routine& IEnumerator() const { return _iEnumerator; }

    /// Marks the record running and starts the wrapper on the worker.
    void Start();
    /// Marks the record stopped: the wrapped routine is never advanced again.
    void Stop();

private:
    friend class CoroutineController;
    static Routine CallWrapper(std::shared_ptr<QorCoroutine> self);

    Routine _iEnumerator;
    bool _running = false;
    bool _stopped = false;
    Subscription _finishedToken;
};

}  // namespace cubeisles
