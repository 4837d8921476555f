#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning Routine that co_yields
// waits: Wait::NextFrame(), Wait::GameSeconds(t), Wait::RealSeconds(t), Wait::Until(predicate), or
// another Routine to run to its end first. Routine is a shared handle: copies refer to the same run.
// Every routine reports a kind name built from the function that produced it, so that two routines made
// by the same function share a kind.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

namespace cubeisles {

class Routine;

/// One yielded wait.
struct Wait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until, Routine };
    Kind Type = Kind::NextFrame;
    float Seconds = 0;                  ///< for GameSeconds and RealSeconds
    std::function<bool()> Predicate;    ///< for Until
    std::shared_ptr<void> NestedState;  ///< for Routine (the nested routine's shared state)

    static Wait NextFrame() { return {}; }
    /// Scaled game time: does not pass while the time scale is 0.
    static Wait GameSeconds(float s) { return {Kind::GameSeconds, s, {}, {}}; }
    /// Real time: passes whatever the time scale.
    static Wait RealSeconds(float s) { return {Kind::RealSeconds, s, {}, {}}; }
    /// Polled once per frame, starting the frame after the yield.
    static Wait Until(std::function<bool()> p) { return {Kind::Until, 0, std::move(p), {}}; }
    static Wait For(const Routine& r);
};

class Routine {
public:
    struct promise_type {
        explicit promise_type(std::source_location where = std::source_location::current())
            : Function(where.function_name()), Line(where.line()) {}
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Wait w) {
            Current = std::move(w);
            return {};
        }
        std::suspend_always yield_value(const Routine& nested) {
            Current = Wait::For(nested);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { Failure = std::current_exception(); }
        // Frames come from a recycling pool: routines that repeat reuse the frames of earlier runs.
        static void* operator new(std::size_t bytes);
        static void operator delete(void* frame, std::size_t bytes) noexcept;

        const char* Function;
        unsigned Line;
        Wait Current;
        std::exception_ptr Failure;
    };

    Routine() = default;
    Routine(std::nullptr_t) {}

    /// Runs the routine to its next wait. Returns false once it has ended (or failed, or is absent).
    bool Advance();
    /// The wait yielded by the last Advance that returned true.
    const Wait& CurrentWait() const;
    bool Done() const;
    /// "Class<Method>" of the function that made the routine; empty for an absent routine. Worked out
    /// once for each function (every keyless start of a routine asks for it).
    const std::string& KindName() const;
    explicit operator bool() const { return _state != nullptr; }
    bool operator==(const Routine& o) const { return _state == o._state; }

    /// Rebuilds a handle from Wait::NestedState.
    static Routine FromState(const std::shared_ptr<void>& state);
    /// The kind name for a compiler function signature; exposed for tests.
    static std::string KindNameOf(const char* functionName, unsigned line);

private:
    friend struct Wait;
    struct State;
    explicit Routine(std::shared_ptr<State> s) : _state(std::move(s)) {}
    std::shared_ptr<State> _state;
};

}  // namespace cubeisles
