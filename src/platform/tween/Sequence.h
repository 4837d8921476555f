#pragma once
// A handle to a sequence: tweens, pauses and callbacks laid out on one timeline and played as one
// tween, with its own delay, loops, ease (applied to the whole timeline) and callbacks. Items are added
// before the sequence starts; a tween added becomes part of the sequence (it no longer plays on its own,
// and its timing is fixed) and dies with it. Each nested tween reads its start value when the timeline
// first reaches it, so a step continues from where the one before it left the property.
//
// Callbacks on the timeline run when the playhead passes them, in either direction (a yoyo sequence
// runs them on the way back too). Killing a nested tween on its own (or by its target) leaves a gap:
// the sequence keeps its timing and no longer touches that tween.

#include <functional>

#include "platform/tween/Tween.h"

namespace cubeisles {

struct SequenceItem;

class Sequence : public TweenOptions<Sequence> {
public:
    /// A handle to no sequence: inactive.
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenOptions(id) {}
    /// A new, empty sequence owned by the TweenManager. It starts on the next Update.
    static Sequence Create();
    /// The same sequence as a Tween handle, to nest it in another sequence.
    operator Tween() const { return Tween(_id); }

    /// Adds a tween at the end of the timeline.
    Sequence& Append(const Tween& tween);
    /// Adds a tween at the start, moving everything else later by its length.
    Sequence& Prepend(const Tween& tween);
    /// Adds a tween at the same time as the item added last.
    Sequence& Join(const Tween& tween);
    /// Adds a tween at a time of the timeline (seconds from its start), moving nothing.
    Sequence& Insert(float atSeconds, const Tween& tween);
    /// Adds a pause at the end.
    Sequence& AppendInterval(float seconds);
    /// Adds a pause at the start, moving everything else later.
    Sequence& PrependInterval(float seconds);
    /// A callback at the end of the timeline as it stands now.
    Sequence& AppendCallback(std::function<void()> callback);
    /// A callback at the start of the timeline.
    Sequence& PrependCallback(std::function<void()> callback);
    /// A callback at a time of the timeline.
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    /// This sequence's core when items may still be added, else none (after logging why).
    TweenCore* Editable(const char* operation) const;
    /// The core of a tween that may join this sequence, else none (after logging why).
    TweenCore* Nestable(const TweenCore& self, const Tween& tween, const char* operation) const;
    void AddTween(const char* operation, const Tween& tween, double start, bool prepend);
    void AddCallback(const char* operation, std::function<void()> callback, double start);
    static void Place(TweenCore& self, SequenceItem item);
    static void Shift(TweenCore& self, double seconds);
};

}  // namespace cubeisles
