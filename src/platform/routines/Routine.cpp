/*
 * Steps a coroutine by hand, one suspension at a time, and turns exceptions that escape it into
 * log entries. The coroutine frame and its State both come from RoutineFramePool, and the frame is
 * destroyed when the last owner of the State goes. After Advance has returned true, CurrentWait
 * tells what the routine waits for.
 */
#include "platform/routines/Routine.h"

#include <map>
#include <utility>

#include "platform/core/PlatformLog.h"
#include "platform/routines/RoutineFramePool.h"

namespace cubeisles {

struct Routine::State {
    std::coroutine_handle<promise_type> Handle;
    bool Running = false;
    bool Ended = false;
    // Destroying a suspended frame also runs the destructors of its locals, so a routine dropped
    // halfway still releases what it holds.
    ~State() {
        if (Handle) Handle.destroy();
    }
};

void* Routine::promise_type::operator new(std::size_t bytes) {
    return RoutineFramePool::Allocate(bytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
    RoutineFramePool::Release(frame, bytes);
}

Routine Routine::promise_type::get_return_object() {
    auto s = std::allocate_shared<State>(RoutineFramePool::Allocator<State>{});
    s->Handle = std::coroutine_handle<promise_type>::from_promise(*this);
    return Routine(std::move(s));
}

Wait Wait::For(const Routine& r) {
    Wait w;
    w.Type = Kind::Routine;
    w.NestedState = r._state;
    return w;
}

// The cast is unchecked, so the pointer must have come from a Routine's own state.
Routine Routine::FromState(const std::shared_ptr<void>& state) {
    return Routine(std::static_pointer_cast<State>(state));
}

bool Routine::Advance() {
    if (!_state || _state->Ended) return false;
    // Resuming a coroutine that is not suspended is undefined behaviour. Ended stays false here,
    // so the outer run carries on.
    if (_state->Running) {
        PlatformLog::Write(LogKind::Error, "Routine " + KindName() + " was advanced from inside itself");
        return false;
    }
    _state->Running = true;
    _state->Handle.resume();
    _state->Running = false;
    auto& p = _state->Handle.promise();
    // Only rethrowing gives access to the exception's text. A failed routine counts as ended and
    // is not resumed again.
    if (p.Failure) {
        try {
            std::rethrow_exception(p.Failure);
        } catch (const std::exception& e) {
            PlatformLog::Write(LogKind::Exception, "Routine " + KindName() + " failed: " + e.what());
        } catch (...) {
            PlatformLog::Write(LogKind::Exception, "Routine " + KindName() + " failed");
        }
        p.Failure = nullptr;
        _state->Ended = true;
        return false;
    }
    if (_state->Handle.done()) {
        _state->Ended = true;
        return false;
    }
    return true;
}

const Wait& Routine::CurrentWait() const {
    static const Wait none;
    return _state ? _state->Handle.promise().Current : none;
}

bool Routine::Done() const {
    return !_state || _state->Ended;
}

const std::string& Routine::KindName() const {
    static const std::string none;
    if (!_state) return none;
    auto& p = _state->Handle.promise();
    // By the function's own name text (one per function) and the line (lambdas within it).
    static std::map<std::pair<const char*, unsigned>, std::string> known;
    // The key holds the name's address, so a lookup builds no string. Map entries stay in place as
    // others are added, which keeps the returned reference valid.
    auto [it, inserted] = known.try_emplace({p.Function, p.Line});
    if (inserted) it->second = KindNameOf(p.Function, p.Line);
    return it->second;
}

// Turns "ns::Routine ns::Door::Open(int)" into "Door<Open>". A function without an owner, "Routine
// Tick()", gives "<Tick>", and a null name "<>".
std::string Routine::KindNameOf(const char* functionName, unsigned line) {
    std::string f = functionName ? functionName : "";
    bool lambda = f.find("<lambda") != std::string::npos;
    // Cut the parameter list: the first '(' that follows the qualified name.
    std::size_t paren = f.find('(');
    std::string qualified = paren == std::string::npos ? f : f.substr(0, paren);
    // The last space divides the return type from the qualified name.
    std::size_t space = qualified.rfind(' ');
    if (space != std::string::npos) qualified = qualified.substr(space + 1);
    std::string method = qualified, owner;
    std::size_t sep = qualified.rfind("::");
    if (sep != std::string::npos) {
        method = qualified.substr(sep + 2);
        std::string rest = qualified.substr(0, sep);
        std::size_t sep2 = rest.rfind("::");
        owner = sep2 == std::string::npos ? rest : rest.substr(sep2 + 2);
    }
    std::string kind = owner + "<" + method + ">";
    if (lambda) kind += "lambda@" + std::to_string(line);
    return kind;
}

}  // namespace cubeisles
