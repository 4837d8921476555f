#pragma once
// The persistent host component on which every scheduler routine runs. Made on first use; if it is
// destroyed, the next use makes a new one.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace cubeisles {

class CoroutineWorker : public Component {
    CUBEISLES_COMPONENT(CoroutineWorker)
public:
    CoroutineWorker() = default;
    CoroutineWorker(const CoroutineWorker&) : Component() {}

    /// The worker, created as the persistent object "_CoroutineWorker" when there is none.
    static CoroutineWorker* Instance();

    /// Keys of the registered routines, kept for inspection.
    std::vector<std::string> ActiveCoroutines;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Subscription _started;
    Subscription _finished;
};

}  // namespace cubeisles
