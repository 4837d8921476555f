#pragma once
// The scheduler: everything in the game that waits goes through here. Deferred actions (after a time,
// after one physics step, when a condition holds) and long-running routines that can be stopped by key.
// All routines run on the one persistent CoroutineWorker.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "runtime/QorCoroutine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

using Action = std::function<void()>;
using Predicate = std::function<bool()>;
using OnFinished = std::function<void(bool stopped)>;
/// A routine key; none means "no key" (distinct from the empty key).
using OptionalKey = std::optional<std::string>;

class CoroutineController {
public:
    /// Raised after a routine has been registered.
    static inline Event<QorCoroutine&> CoroutineStarted;
    /// Raised when a registered routine leaves the registry.
    static inline Event<QorCoroutine&, bool> CoroutineFinished;

    /// Registry of keyed routines.
    static const std::map<std::string, std::shared_ptr<QorCoroutine>>& Coroutines();
    static QorLog& Log();

    /// Runs the action once after `time` seconds (real time unless `ignoreTimeScale` is false).
    static void DoAfterGivenTime(float time, Action actionToInvoke, OptionalKey key = std::nullopt,
                                 bool overrideIfExists = false, bool ignoreTimeScale = true);
    /// Runs the action once after one physics-step interval.
    static void DoAfterFixedUpdate(Action actionToInvoke, OptionalKey key = std::nullopt,
                                   bool ignoreTimeScale = true);
    /// Runs the action once the predicate returns true (polled once per frame).
    static void DoAfterCondition(Predicate predicate, Action actionToInvoke, OptionalKey key = std::nullopt);

    /// Starts a routine under its default key (collision rules apply).
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine iEnumerator, bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr);
    /// Starts a routine under a key (none: its default key); collision rules apply.
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine iEnumerator, OptionalKey key,
                                                        bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr);
    // A key given as text must not be taken for the override flag.
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine iEnumerator, const char* key,
                                                        bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr) {
        return StartCoroutine(std::move(iEnumerator), OptionalKey(key), overrideIfExists,
                              std::move(onFinished));
    }
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine iEnumerator, const std::string& key,
                                                        bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr) {
        return StartCoroutine(std::move(iEnumerator), OptionalKey(key), overrideIfExists,
                              std::move(onFinished));
    }
    /// Registers and starts without a collision check; the caller guarantees the key is free.
    static std::shared_ptr<QorCoroutine> StartCoroutine(const std::string& key, Routine iEnumerator,
                                                        OnFinished onFinished = nullptr);

    static void StopCoroutine(const std::string& key);
    static void StopCoroutine(const char* key) { StopCoroutine(std::string(key)); }
    static void StopCoroutine(const Routine& iEnumerator);
    static bool IsCoroutineRunning(const std::string& key);
    static bool IsCoroutineRunning(const char* key) { return IsCoroutineRunning(std::string(key)); }
    static bool IsCoroutineRunning(const Routine& iEnumerator);
    /// Default key of a routine: its kind name, or empty for an absent routine.
    static std::string GenerateKey(const Routine& iEnumerator);

    /// Builds (does not start) a routine that waits `time` game seconds, then runs the action.
    static Routine Wait(float time, Action actionToInvoke);
    /// Builds a routine that waits `time` real seconds, then runs the action.
    static Routine WaitInRealtime(float time, Action actionToInvoke);
    /// Builds a routine that waits until the predicate holds, then runs the action (if any).
    static Routine WaitUntil(Predicate predicate, Action actionToInvoke = nullptr);

private:
    static void OnCoroutineFinished(QorCoroutine& routine, bool isStopped);
    static void StartUnregistered(Routine routine);
};

/// Operations on a routine that forward to the scheduler.
struct EnumeratorExtensions {
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine routine, bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr) {
        return CoroutineController::StartCoroutine(std::move(routine), overrideIfExists,
                                                   std::move(onFinished));
    }
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine routine, const std::string& key,
                                                        bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr) {
        return CoroutineController::StartCoroutine(std::move(routine), key, overrideIfExists,
                                                   std::move(onFinished));
    }
    static std::shared_ptr<QorCoroutine> StartCoroutine(Routine routine, const char* key,
                                                        bool overrideIfExists = false,
                                                        OnFinished onFinished = nullptr) {
        return CoroutineController::StartCoroutine(std::move(routine), key, overrideIfExists,
                                                   std::move(onFinished));
    }
    /// Stops by the routine's default key.
    static void StopCoroutine(const Routine& routine) { CoroutineController::StopCoroutine(routine); }
    /// Stops by `key`; the routine is ignored.
    static void StopCoroutine(const Routine&, const std::string& key) {
        CoroutineController::StopCoroutine(key);
    }
};

/// Deferral of a plain action.
struct ActionExtensions {
    static void DoAfterGivenTime(Action action, float time, OptionalKey key = std::nullopt) {
        CoroutineController::DoAfterGivenTime(time, std::move(action), std::move(key), false, true);
    }
};

}  // namespace cubeisles
