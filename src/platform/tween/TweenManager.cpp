#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/PlatformLog.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenValue.h"

namespace cubeisles {
namespace {

// Frame deltas are floats summed in double; positions closer than this count as equal, so that a 1 s
// tween driven by sixty frames of 1/60 s ends on the sixtieth frame and not one frame late.
constexpr double kEpsilon = 1e-5;
constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr std::uint32_t kChunkBits = 8;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

double Sanitize(float delta) {
    return delta > 0 && std::isfinite(delta) ? static_cast<double>(delta) : 0.0;
}

std::uint32_t NextGeneration(std::uint32_t g) {
    return g == std::numeric_limits<std::uint32_t>::max() ? 1 : g + 1;
}

}  // namespace

// Fixed-size blocks: a slot never moves, so a callback that makes new tweens cannot invalidate the
// core that the update loop is working on.
struct TweenManager::Chunk {
    TweenCore Slots[kChunkSize];
};

/// Keeps slots from being recycled while callbacks may still be running on them.
class TweenManager::BusyScope {
public:
    explicit BusyScope(TweenManager& manager) : _manager(manager) { ++_manager._busy; }
    ~BusyScope() { _manager.Leave(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenManager& _manager;
};

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenCore& TweenManager::At(std::uint32_t index) const {
    return _chunks[index >> kChunkBits]->Slots[index & (kChunkSize - 1)];
}

TweenCore* TweenManager::Find(TweenId id) const {
    if (!id || id.Index >= _slotCount) return nullptr;
    TweenCore& c = At(id.Index);
    return c.State == TweenCoreState::Alive && c.Generation == id.Generation ? &c : nullptr;
}

bool TweenManager::IsAlive(std::uint32_t index, std::uint32_t generation) const {
    const TweenCore& c = At(index);
    return c.State == TweenCoreState::Alive && c.Generation == generation;
}

void TweenManager::Warn(std::string_view text) {
    PlatformLog::Write(LogKind::Warning, text);
}

TweenId TweenManager::Create(bool sequence) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        if (_slotCount == _chunks.size() * kChunkSize) _chunks.push_back(std::make_unique<Chunk>());
        index = _slotCount++;
    }
    TweenCore& c = At(index);
    const std::uint32_t generation = c.Generation;
    std::vector<SequenceItem> items = std::move(c.Items);  // keep its capacity for the next sequence
    c = TweenCore{};
    c.Items = std::move(items);
    c.Items.clear();
    c.Generation = generation;
    c.State = TweenCoreState::Alive;
    c.IsSequence = sequence;
    if (sequence) c.EaseKind = Ease::Linear;
    c.Shake.Seed = ++_shakeSeed;
    c.Listed = true;
    // Made during Update: listed past the count the update loop walks, so it first moves next frame.
    _active.push_back(index);
    ++_alive;
    return {index, generation};
}

void TweenManager::Leave() {
    if (--_busy > 0) return;
    // Releasing destroys user callbacks, whose captures may call back into the manager.
    while (!_pendingRelease.empty()) {
        std::uint32_t index = _pendingRelease.back();
        _pendingRelease.pop_back();
        ++_busy;
        Release(index);
        --_busy;
    }
}

void TweenManager::MarkDead(std::uint32_t index, bool runCallbacks) {
    TweenCore& c = At(index);
    if (c.State != TweenCoreState::Alive) return;
    c.State = TweenCoreState::Dead;
    c.Generation = NextGeneration(c.Generation);
    --_alive;
    _pendingRelease.push_back(index);
    if (c.IsSequence) {
        for (const SequenceItem& item : c.Items)
            if (Find(item.Child)) MarkDead(item.Child.Index, runCallbacks);
    }
    if (runCallbacks && c.OnKill) {
        std::function<void()> onKill = std::move(c.OnKill);
        c.OnKill = nullptr;
        onKill();
    }
}

void TweenManager::Release(std::uint32_t index) {
    TweenCore& c = At(index);
    c.Access = std::monostate{};
    c.CustomEase = nullptr;
    c.Items.clear();
    c.OnStart = c.OnUpdate = c.OnStepComplete = c.OnComplete = c.OnKill = nullptr;
    c.Callbacks = 0;
    c.HasCustomEase = false;
    c.State = TweenCoreState::Free;
    // A slot still named by the update list is freed when the list drops it, so that it can never be
    // listed twice.
    if (!c.Listed) _free.push_back(index);
}

void TweenManager::Unlist(std::uint32_t index) {
    TweenCore& c = At(index);
    c.Listed = false;
    if (c.State == TweenCoreState::Free) _free.push_back(index);
}

inline bool TweenManager::Invoke(std::uint32_t index, std::function<void()> TweenCore::*callback,
                                 std::uint8_t bit) {
    return !(At(index).Callbacks & bit) || RunCallback(index, callback, bit);
}

bool TweenManager::RunCallback(std::uint32_t index, std::function<void()> TweenCore::*callback,
                               std::uint8_t bit) {
    TweenCore& c = At(index);
    const std::uint32_t generation = c.Generation;
    // Moved out while it runs: the callback may replace or clear itself, or kill its own tween.
    std::function<void()> fn = std::move(c.*callback);
    c.*callback = nullptr;
    {
        BusyScope busy(*this);
        fn();
    }
    if (!IsAlive(index, generation)) return false;
    if ((c.Callbacks & bit) && !(c.*callback)) c.*callback = std::move(fn);
    return true;
}

bool TweenManager::InvokeItem(std::uint32_t sequence, std::size_t item) {
    TweenCore& c = At(sequence);
    if (!c.Items[item].Callback) return true;
    const std::uint32_t generation = c.Generation;
    std::function<void()> fn = std::move(c.Items[item].Callback);
    c.Items[item].Callback = nullptr;
    {
        BusyScope busy(*this);
        fn();
    }
    if (!IsAlive(sequence, generation)) return false;
    c.Items[item].Callback = std::move(fn);
    return true;
}

// --- frame update ---

void TweenManager::Update(float scaledDelta, float realDelta) {
    if (_updating) {
        Warn("TweenManager: Update ignored, it was called from inside a tween callback");
        return;
    }
    const double scaled = Sanitize(scaledDelta);
    const double real = Sanitize(realDelta);
    BusyScope busy(*this);
    _updating = true;
    const std::size_t count = _active.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = _active[k];
        const TweenCore& c = At(index);
        if (c.State != TweenCoreState::Alive || c.Parent != kNoTweenIndex || c.Paused) continue;
        Advance(index, c.RealTime ? real : scaled);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < _active.size(); ++k) {
        const std::uint32_t index = _active[k];
        const TweenCore& c = At(index);
        if (c.State == TweenCoreState::Alive && c.Parent == kNoTweenIndex) {
            _active[kept++] = index;
            continue;
        }
        Unlist(index);
    }
    _active.resize(kept);
    _updating = false;
}

void TweenManager::Advance(std::uint32_t index, double delta) {
    TweenCore& c = At(index);
    if (delta <= 0 && c.Started) return;
    double time = c.Position + delta;
    if (c.Started && time >= Span(c) - kEpsilon) time = Span(c);
    if (!Goto(index, time, true)) return;
    if (c.Started && c.Loops >= 0 && c.Position >= Span(c) - kEpsilon) MarkDead(index, true);
}

void TweenManager::Begin(TweenCore& c) {
    if (c.Loops < 0 && c.Duration <= kEpsilon) {
        Warn("Tween: infinite loops need a duration above 0, playing once");
        c.Loops = 1;
    }
    if (!c.IsSequence) tweenvalue::CaptureStart(c);
    c.InverseDuration = c.Duration > 0 ? 1.0 / c.Duration : 0.0;
    c.Started = true;
    c.FreshLoop = true;
}

double TweenManager::Span(const TweenCore& c) {
    return c.Loops < 0 ? kForever : c.Delay + c.Duration * c.Loops;
}

inline TweenManager::Decomposed TweenManager::Decompose(const TweenCore& c, double local) {
    const double d = c.Duration;
    if (c.Loops >= 0 && local >= d * c.Loops - kEpsilon) return {std::max(c.Loops, 1) - 1, d, true};
    if (d <= 0) return {0, 0, false};
    // local >= 0, so truncation is the floor (and much cheaper than calling it). Before the start
    // InverseDuration is 0, but so is local then.
    auto loop = static_cast<std::int64_t>((local + kEpsilon) * c.InverseDuration);
    return {loop, std::clamp(local - static_cast<double>(loop) * d, 0.0, d), false};
}

bool TweenManager::Goto(std::uint32_t index, double time, bool fire) {
    return At(index).IsSequence ? GotoSequence(index, time, fire) : GotoTween(index, time, fire);
}

bool TweenManager::GotoTween(std::uint32_t index, double time, bool fire) {
    TweenCore& c = At(index);
    const double previous = c.Position;
    const bool forward = time >= previous;
    if (time < c.Delay - kEpsilon) {
        // Only a sequence playing backwards brings a tween back into its delay: show the start value.
        c.Position = time;
        if (!c.Started || forward) return true;
        tweenvalue::Apply(c, 0, tweenvalue::EasedProgress(c, 0, 0.0f));
        return !fire || Invoke(index, &TweenCore::OnUpdate, kOnUpdateBit);
    }
    bool justStarted = false;
    if (!c.Started) {
        Begin(c);
        justStarted = true;
        if (!c.StartNotified) {
            c.StartNotified = true;
            if (fire && !Invoke(index, &TweenCore::OnStart, kOnStartBit)) return false;
        }
    }
    c.Position = time;
    const double local = std::max(time - c.Delay, 0.0);
    const double previousLocal = justStarted ? 0.0 : std::max(previous - c.Delay, 0.0);
    const Decomposed now = Decompose(c, local);
    const float frac = c.Duration > 0 ? static_cast<float>(now.Time * c.InverseDuration) : 1.0f;
    tweenvalue::Apply(c, now.Loop, tweenvalue::EasedProgress(c, now.Loop, frac));
    if (!fire) return true;
    if (!Invoke(index, &TweenCore::OnUpdate, kOnUpdateBit)) return false;
    if (!forward || !(c.Callbacks & (kOnStepCompleteBit | kOnCompleteBit))) return true;
    const Decomposed before = justStarted ? Decomposed{0, 0, false} : Decompose(c, previousLocal);
    std::int64_t completed = before.End ? c.Loops : before.Loop;
    for (const std::int64_t after = now.End ? c.Loops : now.Loop; completed < after; ++completed)
        if (!Invoke(index, &TweenCore::OnStepComplete, kOnStepCompleteBit)) return false;
    if (now.End && !before.End) return Invoke(index, &TweenCore::OnComplete, kOnCompleteBit);
    return true;
}

bool TweenManager::GotoSequence(std::uint32_t index, double time, bool fire) {
    TweenCore& c = At(index);
    const double previous = c.Position;
    if (time < c.Delay - kEpsilon && (!c.Started || time >= previous)) {
        c.Position = time;
        return true;
    }
    bool justStarted = false;
    if (!c.Started) {
        Begin(c);
        justStarted = true;
        if (!c.StartNotified) {
            c.StartNotified = true;
            if (fire && !Invoke(index, &TweenCore::OnStart, kOnStartBit)) return false;
        }
    }
    const double local = std::max(time - c.Delay, 0.0);
    const double previousLocal = justStarted ? 0.0 : std::max(previous - c.Delay, 0.0);
    if (local == previousLocal && !c.FreshLoop) {
        c.Position = time;
        return true;
    }
    const Decomposed from = justStarted ? Decomposed{0, 0, false} : Decompose(c, previousLocal);
    const Decomposed to = Decompose(c, local);
    const double d = c.Duration;
    // Position is written only after the sweeps: a callback that completes this sequence re-enters
    // from the old position and so still reaches every item on the way.
    if (to.Loop == from.Loop) {
        if (!SweepLoop(index, to.Loop, from.Time, to.Time, fire)) return false;
        if (fire && to.End && !from.End && !Invoke(index, &TweenCore::OnStepComplete, kOnStepCompleteBit))
            return false;
    } else if (to.Loop > from.Loop) {
        if (!SweepLoop(index, from.Loop, from.Time, d, fire)) return false;
        if (fire && !Invoke(index, &TweenCore::OnStepComplete, kOnStepCompleteBit)) return false;
        for (std::int64_t loop = from.Loop + 1; loop <= to.Loop; ++loop) {
            BeginLoop(index);
            if (!SweepLoop(index, loop, 0.0, loop == to.Loop ? to.Time : d, fire)) return false;
            if (fire && (loop < to.Loop || to.End) &&
                !Invoke(index, &TweenCore::OnStepComplete, kOnStepCompleteBit))
                return false;
        }
    } else {
        // Played backwards (by an enclosing sequence) across its own loops.
        if (!SweepLoop(index, from.Loop, from.Time, 0.0, fire)) return false;
        for (std::int64_t loop = from.Loop - 1; loop >= to.Loop; --loop) {
            if (c.Loop != LoopType::Yoyo) SweepLoop(index, loop, 0.0, d, false);
            if (!SweepLoop(index, loop, d, loop == to.Loop ? to.Time : 0.0, fire)) return false;
        }
    }
    c.Position = time;
    // Rewound to its start without callbacks (its parent restarting): the next forward sweep takes the
    // items at time 0 again. Played back to its start with callbacks, they have just run.
    if (!fire && local <= 0.0) c.FreshLoop = true;
    if (!fire) return true;
    if (!Invoke(index, &TweenCore::OnUpdate, kOnUpdateBit)) return false;
    if (to.End && !from.End) return Invoke(index, &TweenCore::OnComplete, kOnCompleteBit);
    return true;
}

void TweenManager::BeginLoop(std::uint32_t index) {
    TweenCore& c = At(index);
    switch (c.Loop) {
        case LoopType::Restart:
            // Back to the start values, last item first, so that the first item's start wins.
            Sweep(index, kForever, 0.0, false, false);
            c.FreshLoop = true;
            break;
        case LoopType::Incremental:
            MarkForRestart(index);
            c.FreshLoop = true;
            break;
        case LoopType::Yoyo:
            break;
    }
}

void TweenManager::MarkForRestart(std::uint32_t index) {
    // Every nested tween reads its start again when reached and keeps its change, so the loop goes on
    // from where the last one ended.
    for (const SequenceItem& item : At(index).Items) {
        TweenCore* child = Find(item.Child);
        if (!child) continue;
        child->Started = false;
        child->Position = 0;
        if (child->IsSequence)
            MarkForRestart(item.Child.Index);
        else
            child->KeepChange = true;
    }
}

bool TweenManager::SweepLoop(std::uint32_t index, std::int64_t loop, double from, double to, bool fire) {
    TweenCore& c = At(index);
    const double d = c.Duration;
    const bool eased = d > 0 && (c.HasCustomEase || c.EaseKind != Ease::Linear);
    auto map = [&](double t) {
        if (c.Loop == LoopType::Yoyo && (loop & 1)) t = d - t;
        if (eased) {
            float f = static_cast<float>(t / d);
            f = c.HasCustomEase ? c.CustomEase(f) : Eases::Evaluate(c.EaseKind, f, c.EaseA, c.EasePeriod);
            // A nested tween cannot go past its own ends, so the sequence's ease is kept within them.
            t = d * std::clamp(static_cast<double>(f), 0.0, 1.0);
        }
        return t;
    };
    const bool includeFrom = c.FreshLoop && from <= 0.0;
    c.FreshLoop = false;
    return Sweep(index, map(from), map(to), includeFrom, fire);
}

bool TweenManager::Sweep(std::uint32_t index, double from, double to, bool includeFrom, bool fire) {
    TweenCore& c = At(index);
    const std::uint32_t generation = c.Generation;
    const std::size_t count = c.Items.size();
    // An item counts as reached once the playhead is within kEpsilon of its start; forward sweeps take
    // the items reached between `from` and `to`, backward sweeps the ones left behind, so that an item
    // is never taken twice by consecutive sweeps.
    if (to > from || (includeFrom && to >= from)) {
        for (std::size_t k = 0; k < count; ++k) {
            const double start = c.Items[k].Start;
            const double span = c.Items[k].Span;
            const TweenId child = c.Items[k].Child;
            if (start > to + kEpsilon) break;
            if (!child) {
                if (!includeFrom && start <= from + kEpsilon) continue;
                if (fire && !InvokeItem(index, k)) return false;
                continue;
            }
            if (!includeFrom && start + span <= from + kEpsilon) continue;
            if (!Find(child)) continue;
            Goto(child.Index, std::clamp(to - start, 0.0, span), fire);
            if (!IsAlive(index, generation)) return false;
        }
    } else if (to < from) {
        for (std::size_t k = count; k-- > 0;) {
            const double start = c.Items[k].Start;
            const double span = c.Items[k].Span;
            const TweenId child = c.Items[k].Child;
            if (start > from + kEpsilon) continue;
            if (!child) {
                if (start <= to + kEpsilon && to > 0.0) continue;
                if (fire && !InvokeItem(index, k)) return false;
                continue;
            }
            if (start + span <= to + kEpsilon) continue;
            if (!Find(child)) continue;
            Goto(child.Index, std::clamp(to - start, 0.0, span), fire);
            if (!IsAlive(index, generation)) return false;
        }
    }
    return true;
}

// --- kill ---

void TweenManager::Kill(std::uint32_t index, bool complete) {
    TweenCore& c = At(index);
    if (c.State != TweenCoreState::Alive) return;
    const std::uint32_t generation = c.Generation;
    BusyScope busy(*this);
    if (complete) {
        // Endless loops complete at the end of the loop they are in.
        if (c.Loops < 0)
            c.Loops = static_cast<int>(Decompose(c, std::max(c.Position - c.Delay, 0.0)).Loop + 1);
        const double end = Span(c);
        if (!c.Started || c.Position < end - kEpsilon) {
            Goto(index, end, false);
            if (!IsAlive(index, generation)) return;
            if (!Invoke(index, &TweenCore::OnComplete, kOnCompleteBit)) return;
        }
    }
    MarkDead(index, true);
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
    if (!target) return 0;
    BusyScope busy(*this);
    int killed = 0;
    // Only tweens alive now: ones made by the callbacks of those being killed survive.
    const std::uint32_t count = _slotCount;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TweenCore& c = At(i);
        if (c.State != TweenCoreState::Alive || c.Target != target) continue;
        Kill(i, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::CountTweensOf(const void* target) const {
    if (!target) return 0;
    int n = 0;
    for (std::uint32_t i = 0; i < _slotCount; ++i) {
        const TweenCore& c = At(i);
        n += c.State == TweenCoreState::Alive && c.Target == target ? 1 : 0;
    }
    return n;
}

void TweenManager::KillAll() {
    BusyScope busy(*this);
    for (std::uint32_t i = 0; i < _slotCount; ++i) MarkDead(i, false);
    if (!_updating) {
        for (std::uint32_t index : _active) Unlist(index);
        _active.clear();
    }
    _shakeSeed = 0;
}

}  // namespace cubeisles
