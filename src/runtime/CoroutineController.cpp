/*
 * Keeps coroutines in a registry by string key, so that one can be found, refused as a duplicate,
 * replaced or stopped by its key. A keyed start makes a record, starts it, registers it and raises
 * CoroutineStarted. The entry leaves through StopCoroutine, or through OnCoroutineFinished when
 * the routine ends by itself; both raise CoroutineFinished with a flag telling which. The delay
 * helpers build a routine that waits and then calls an action; without a key it goes straight to
 * the runner, past the registry and its events.
 */
#include "runtime/CoroutineController.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/routines/RoutineRunner.h"
#include "runtime/CoroutineWorker.h"

namespace cubeisles {
namespace {
// An engine reset empties the registry and drops the subscribers of both events, so listeners must
// subscribe again after it; the log stays.
struct ControllerState {
    std::map<std::string, std::shared_ptr<QorCoroutine>> Coroutines;
    QorLog Log{"CoroutineController", DebugLevels::Warning};
    ControllerState() {
        Engine::AddResetHook([this] {
            Coroutines.clear();
            CoroutineController::CoroutineStarted.Clear();
            CoroutineController::CoroutineFinished.Clear();
        });
    }
};
// Made on first use and kept as a static, so the reset hook is added once and the `this` it
// captures stays valid for later resets.
ControllerState& State() {
    static ControllerState state;
    return state;
}
}  // namespace

const std::map<std::string, std::shared_ptr<QorCoroutine>>& CoroutineController::Coroutines() {
    return State().Coroutines;
}

QorLog& CoroutineController::Log() {
    return State().Log;
}

// The key comes from the kind of routine, not the instance: two routines of one kind share a key.
// An empty routine gives an empty key.
std::string CoroutineController::GenerateKey(const Routine& iEnumerator) {
    return iEnumerator ? iEnumerator.KindName() : std::string();
}

void CoroutineController::StartUnregistered(Routine routine) {
    RoutineRunner::Instance().Start(std::move(routine), CoroutineWorker::Instance());
}

std::shared_ptr<QorCoroutine> CoroutineController::StartCoroutine(Routine iEnumerator, bool overrideIfExists,
                                                                  OnFinished onFinished) {
    return StartCoroutine(std::move(iEnumerator), OptionalKey(std::nullopt), overrideIfExists,
                          std::move(onFinished));
}

std::shared_ptr<QorCoroutine> CoroutineController::StartCoroutine(Routine iEnumerator, OptionalKey key,
                                                                  bool overrideIfExists,
                                                                  OnFinished onFinished) {
    std::string k = key ? *key : GenerateKey(iEnumerator);
    auto& registry = State().Coroutines;
    if (registry.count(k)) {
        if (!overrideIfExists) {
            Log().Error("Coroutine ALREADY exists! Key: " + k +
                        "\nHint: You can override it or if you want multiple instances then give this "
                        "coroutine a key!");
            return nullptr;
        }
        Log().Info("Coroutine already exists! It will be OVERRIDEN! Key: " + k);
        // Raises CoroutineFinished, marked as stopped, for the old coroutine before
        // CoroutineStarted is raised for the new one.
        StopCoroutine(k);
    }
    return StartCoroutine(k, std::move(iEnumerator), std::move(onFinished));
}

std::shared_ptr<QorCoroutine> CoroutineController::StartCoroutine(const std::string& key, Routine iEnumerator,
                                                                  OnFinished onFinished) {
    if (Log().WritesDebug()) Log().Debug("Coroutine will be started. Key: " + key);
    auto record = std::make_shared<QorCoroutine>(key, std::move(iEnumerator), std::move(onFinished));
    record->_finishedToken = record->Finished.Subscribe(&CoroutineController::OnCoroutineFinished);
    record->Start();
    State().Coroutines[key] = record;
    CoroutineStarted.Raise(*record);
    return record;
}

void CoroutineController::StopCoroutine(const std::string& key) {
    auto& registry = State().Coroutines;
    auto it = registry.find(key);
    if (it == registry.end()) {
        Log().Error("Coroutine does NOT exist! Key: " + key);
        return;
    }
    // This copy keeps the record alive past the erase, for the event raised after it.
    std::shared_ptr<QorCoroutine> entry = it->second;
    entry->Stop();
    registry.erase(it);
    CoroutineFinished.Raise(*entry, true);
    if (Log().WritesDebug()) Log().Debug("Coroutine is STOPPED! Key: " + key);
}

// Stops whichever coroutine is registered under this kind's name, even another instance; one
// started under a different key is not found this way.
void CoroutineController::StopCoroutine(const Routine& iEnumerator) {
    if (!iEnumerator) return;
    StopCoroutine(GenerateKey(iEnumerator));
}

bool CoroutineController::IsCoroutineRunning(const std::string& key) {
    auto& registry = State().Coroutines;
    auto it = registry.find(key);
    return it != registry.end() && it->second->Running();
}

bool CoroutineController::IsCoroutineRunning(const Routine& iEnumerator) {
    return IsCoroutineRunning(GenerateKey(iEnumerator));
}

void CoroutineController::OnCoroutineFinished(QorCoroutine& routine, bool isStopped) {
    routine._finishedToken.Reset();
    // StopCoroutine erases the entry and raises CoroutineFinished itself; going on here would do
    // both a second time.
    if (isStopped) return;
    auto& registry = State().Coroutines;
    auto it = registry.find(routine.Key);
    if (it == registry.end()) {
        Log().Error("Coroutine does NOT exist! Key: " + routine.Key);
        return;
    }
    // Keep the record alive through the event even though the registry lets go of it.
    std::shared_ptr<QorCoroutine> keep = it->second;
    registry.erase(it);
    CoroutineFinished.Raise(routine, false);
}

Routine CoroutineController::Wait(float time, Action actionToInvoke) {
    // Before `::` the language looks up only types and namespaces, so `Wait` here is not this
    // method.
    co_yield Wait::GameSeconds(time);
    if (actionToInvoke) actionToInvoke();
}

Routine CoroutineController::WaitInRealtime(float time, Action actionToInvoke) {
    co_yield Wait::RealSeconds(time);
    if (actionToInvoke) actionToInvoke();
}

Routine CoroutineController::WaitUntil(Predicate predicate, Action actionToInvoke) {
    // No predicate means no wait: the action follows at once.
    if (predicate) co_yield Wait::Until(predicate);
    if (actionToInvoke) actionToInvoke();
}

// overrideIfExists counts only together with a key. If the key is taken and overriding is off, the
// start is refused and the action never runs.
void CoroutineController::DoAfterGivenTime(float time, Action actionToInvoke, OptionalKey key,
                                           bool overrideIfExists, bool ignoreTimeScale) {
    Routine routine = ignoreTimeScale ? WaitInRealtime(time, std::move(actionToInvoke))
                                      : Wait(time, std::move(actionToInvoke));
    if (key)
        StartCoroutine(std::move(routine), key, overrideIfExists, nullptr);
    else
        StartUnregistered(std::move(routine));
}

void CoroutineController::DoAfterFixedUpdate(Action actionToInvoke, OptionalKey key, bool ignoreTimeScale) {
    // The wait is one fixed step long, read at the call: with a step of 0.02 it waits 0.02
    // seconds, of game or real time.
    const float time = Time::FixedDeltaTime();
    Routine routine = ignoreTimeScale ? WaitInRealtime(time, std::move(actionToInvoke))
                                      : Wait(time, std::move(actionToInvoke));
    if (key)
        StartCoroutine(*key, std::move(routine), nullptr);
    else
        StartUnregistered(std::move(routine));
}

void CoroutineController::DoAfterCondition(Predicate predicate, Action actionToInvoke, OptionalKey key) {
    Routine routine = WaitUntil(std::move(predicate), std::move(actionToInvoke));
    if (key)
        StartCoroutine(*key, std::move(routine), nullptr);
    else
        StartUnregistered(std::move(routine));
}

}  // namespace cubeisles
