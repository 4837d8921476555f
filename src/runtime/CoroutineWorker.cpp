/*
 * Gives scheduler routines a host object that outlives scene changes, and mirrors the scheduler's
 * start and finish events into a list of keys for as long as the component lives.
 */
#include "runtime/CoroutineWorker.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {
WeakRef<CoroutineWorker>& Current() {
    static WeakRef<CoroutineWorker> worker;
    return worker;
}
}  // namespace

CoroutineWorker* CoroutineWorker::Instance() {
    // A worker already asked to go counts as absent, so new routines get a fresh host.
    if (CoroutineWorker* w = Current().Get(); w && !w->IsDestroyRequested()) return w;
    GameObject* host = GameObject::Create("_CoroutineWorker");
    host->DontDestroyOnLoad();
    CoroutineWorker* w = host->AddComponent<CoroutineWorker>();
    Current() = WeakRef<CoroutineWorker>(w);
    return w;
}

void CoroutineWorker::Awake() {
    _started = CoroutineController::CoroutineStarted.Subscribe(
        [this](QorCoroutine& c) { ActiveCoroutines.push_back(c.Key); });
    _finished = CoroutineController::CoroutineFinished.Subscribe([this](QorCoroutine& c, bool) {
        auto it = std::find(ActiveCoroutines.begin(), ActiveCoroutines.end(), c.Key);
        // Removes one entry per finish, so an equal key registered again keeps its own.
        if (it != ActiveCoroutines.end()) ActiveCoroutines.erase(it);
    });
}

void CoroutineWorker::OnDestroy() {
    _started.Reset();
    _finished.Reset();
}

}  // namespace cubeisles
