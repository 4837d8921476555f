#include "runtime/QorCoroutine.h"

#include "platform/routines/RoutineRunner.h"
#include "runtime/CoroutineWorker.h"

namespace cubeisles {

QorCoroutine::QorCoroutine(std::string key, Routine iEnumerator, std::function<void(bool)> callback)
    : Key(std::move(key)), Callback(std::move(callback)), _iEnumerator(std::move(iEnumerator)) {}

void QorCoroutine::Start() {
    _running = true;
    RoutineRunner::Instance().Start(CallWrapper(shared_from_this()), CoroutineWorker::Instance());
}

void QorCoroutine::Stop() {
    _stopped = true;
    _running = false;
}

Routine QorCoroutine::CallWrapper(std::shared_ptr<QorCoroutine> self) {
    // The first step only waits a frame, so the wrapped routine never runs inside the starting call and
    // can never end before the record is registered.
    co_yield Wait::NextFrame();
    while (self->_running) {
        if (!self->_iEnumerator || !self->_iEnumerator.Advance()) {
            self->_running = false;
            break;
        }
        co_yield self->_iEnumerator.CurrentWait();
    }
    if (self->Callback) self->Callback(self->_stopped);
    self->Finished.Raise(*self, self->_stopped);
}

}  // namespace cubeisles
