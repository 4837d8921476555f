#pragma once
// Owns every tween and sequence and advances them once per frame: game-time ones by the scaled delta,
// real-time ones by the real delta. Tweens live in fixed slots reused through a free list, so a running
// set of tweens costs no heap allocation per frame; handles (Tween, Sequence) name a slot and its
// generation and read as dead once the tween has finished or been killed.
//
// Callbacks may kill any tween (themselves included) or make new ones: a killed tween is never touched
// again, its slot is only recycled once no callback is running, and tweens made during Update first
// advance on the next Update.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/tween/TweenId.h"

namespace cubeisles {

struct TweenCore;
template <class Self>
class TweenOptions;
class Sequence;
class Tweens;
struct TweenFactory;

class TweenManager {
public:
    static TweenManager& Instance();
    ~TweenManager();

    /// Advances every playing tween; called once per frame by the frame loop, after routines.
    void Update(float scaledDelta, float realDelta);
    /// Drops every tween and sequence without running any callback (engine reset).
    void KillAll();
    /// Kills every tween and sequence whose target is `target`, nested ones included; with `complete`
    /// each first jumps to its end and runs OnComplete. Returns how many were killed.
    int KillTweensOf(const void* target, bool complete = false);
    /// Live tweens and sequences with that target, nested ones included.
    int CountTweensOf(const void* target) const;
    /// Live tweens and sequences, nested ones included.
    std::size_t Count() const { return _alive; }

private:
    template <class Self>
    friend class TweenOptions;
    friend class Sequence;
    friend class Tweens;
    friend struct TweenFactory;

    struct Chunk;
    class BusyScope;
    struct Decomposed {
        std::int64_t Loop;
        double Time;  ///< seconds into that loop
        bool End;     ///< at the end of the last loop
    };

    TweenManager();
    TweenCore& At(std::uint32_t index) const;
    /// The live core of an id; none when it has finished or been killed.
    TweenCore* Find(TweenId id) const;
    bool IsAlive(std::uint32_t index, std::uint32_t generation) const;
    TweenId Create(bool sequence);
    void Kill(std::uint32_t index, bool complete);
    static void Warn(std::string_view text);

    // Callback and release discipline: while _busy > 0 slots are never recycled.
    void Leave();
    /// Takes a slot off the update list; a slot released meanwhile becomes free now.
    void Unlist(std::uint32_t index);
    void MarkDead(std::uint32_t index, bool runCallbacks);
    void Release(std::uint32_t index);
    /// Runs one of the core's callbacks; false when the core did not survive it.
    bool Invoke(std::uint32_t index, std::function<void()> TweenCore::*callback, std::uint8_t bit);
    bool RunCallback(std::uint32_t index, std::function<void()> TweenCore::*callback, std::uint8_t bit);
    bool InvokeItem(std::uint32_t sequence, std::size_t item);

    // Time.
    void Advance(std::uint32_t index, double delta);
    void Begin(TweenCore& core);
    static double Span(const TweenCore& core);
    static Decomposed Decompose(const TweenCore& core, double local);
    /// Moves a tween to `time` on its own timeline; false when it did not survive its callbacks.
    bool Goto(std::uint32_t index, double time, bool fire);
    bool GotoTween(std::uint32_t index, double time, bool fire);
    bool GotoSequence(std::uint32_t index, double time, bool fire);
    void BeginLoop(std::uint32_t index);
    bool SweepLoop(std::uint32_t index, std::int64_t loop, double from, double to, bool fire);
    bool Sweep(std::uint32_t index, double from, double to, bool includeFrom, bool fire);
    void MarkForRestart(std::uint32_t index);

    std::vector<std::unique_ptr<Chunk>> _chunks;
    std::uint32_t _slotCount = 0;        ///< slots handed out so far (the high-water mark)
    std::vector<std::uint32_t> _free;    ///< released slots, reused first
    std::vector<std::uint32_t> _active;  ///< top-level tweens in creation order
    std::vector<std::uint32_t> _pendingRelease;
    std::size_t _alive = 0;
    int _busy = 0;
    bool _updating = false;
    std::uint64_t _shakeSeed = 0;
};

}  // namespace cubeisles
