#pragma once
// Handles to tweens. A Tween names one tween owned by the TweenManager; copies name the same tween.
// Options chain in the fluent style (Tweens::To(...).SetEase(Ease::OutBack).OnComplete(...)) and are
// normally set in the frame the tween is made: a tween reads its start value, and starts, on the first
// Update that reaches the end of its delay. Once the tween has finished or been killed the handle reads
// as inactive and its options do nothing (with a warning in the log).
//
// Defaults: ease OutQuad (Linear for sequences), no delay, one loop, absolute end value, game time, no
// target, no callbacks.

#include <functional>

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenId.h"

namespace cubeisles {

struct TweenCore;

/// The options and controls shared by Tween and Sequence; `Self` is the handle type they return.
template <class Self>
class TweenOptions {
public:
    TweenId Id() const { return _id; }
    /// Alive: not finished and not killed. A tween nested in a sequence lives as long as the sequence.
    bool IsActive() const;
    /// Alive and not paused.
    bool IsPlaying() const;
    /// Length of one loop, or of all loops (-1 for endless ones); the delay is not included.
    float Duration(bool includeLoops = true) const;
    /// Seconds played since the delay ended, all loops included.
    float Elapsed() const;

    Self& SetEase(Ease ease);
    /// For Back curves the overshoot; for Elastic curves the amplitude and the period (see Eases).
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    /// A curve of its own (an authored one, for instance): progress 0..1 to eased progress.
    Self& SetEase(std::function<float(float)> curve);
    /// Seconds to wait before starting, once (loops do not repeat it). Set before the tween starts.
    Self& SetDelay(float seconds);
    /// Plays `count` times (-1: for ever; 0 counts as 1).
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true);
    /// Advances by real (unscaled) time instead of game time. Nested tweens follow their sequence.
    Self& SetRealTime(bool realTime = true);
    /// The identity that TweenManager::KillTweensOf and Tweens::KillTweensOf look for.
    Self& SetTarget(const void* target);

    /// Once, when the delay is over and the start value has been read.
    Self& OnStart(std::function<void()> callback);
    /// Every time the value is written.
    Self& OnUpdate(std::function<void()> callback);
    /// At the end of every loop.
    Self& OnStepComplete(std::function<void()> callback);
    /// Once at the end of the last loop (for a nested tween: whenever its sequence passes its end).
    Self& OnComplete(std::function<void()> callback);
    /// Once when the tween goes away, finished or killed.
    Self& OnKill(std::function<void()> callback);

    /// Stops the tween for good. With `complete` it first jumps to its end value (endless loops: the
    /// end of the current loop) and runs OnComplete; no other callback runs on the way.
    void Kill(bool complete = false) const;
    /// Kill(true).
    void Complete() const { Kill(true); }
    /// Holds the tween where it is until Play().
    void Pause() const;
    void Play() const;

protected:
    TweenOptions() = default;
    explicit TweenOptions(TweenId id) : _id(id) {}

    TweenId _id;

private:
    Self& Me() { return static_cast<Self&>(*this); }
    /// The live core an option may change, or none (after logging why the option is ignored).
    TweenCore* Edit(const char* option, bool timing, bool beforeStart) const;
};

/// A handle to one tween (or to a sequence, seen as a tween).
class Tween : public TweenOptions<Tween> {
public:
    /// A handle to no tween: inactive.
    Tween() = default;
    explicit Tween(TweenId id) : TweenOptions(id) {}
};

class Sequence;
extern template class TweenOptions<Tween>;
extern template class TweenOptions<Sequence>;

}  // namespace cubeisles
