/*
 * Lays out tweens, pauses and callbacks on the timeline of a sequence's core. The handle holds
 * only an id, so each edit looks the core up again in TweenManager and is dropped with a warning
 * when the sequence can no longer change. The adding methods turn their position into a start time
 * and pass it to Place, which keeps the items sorted. Duration marks where the next Append goes
 * and LastPlacement where the next Join goes.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenManager.h"

namespace cubeisles {
namespace {

// Negative, NaN and infinite times become 0. This also keeps a caller's time from being mistaken
// for the negative markers below: Insert(-1, tween) places at 0, not at the end.
double Seconds(float s) {
    return std::isfinite(s) && s > 0 ? static_cast<double>(s) : 0.0;
}

/// Where the next Append goes: the end of the timeline, with appended pauses.
constexpr double kAtEnd = -1.0;
/// Where the next Join goes.
constexpr double kAtLast = -2.0;

}  // namespace

Sequence Sequence::Create() {
    return Sequence(TweenManager::Instance().Create(true));
}

TweenCore* Sequence::Editable(const char* operation) const {
    TweenCore* c = TweenManager::Instance().Find(_id);
    const char* reason = nullptr;
    if (!c)
        reason = "the sequence is no longer active";
    else if (c->Parent != kNoTweenIndex)
        reason = "the sequence is nested in another sequence";
    else if (c->Started || c->Position > 0)
        reason = "the sequence has already started";
    if (!reason) return c;
    TweenManager::Warn(std::string("Sequence: ") + operation + " ignored, " + reason);
    return nullptr;
}

// The direct self test is enough to prevent cycles: Editable refuses a nested sequence and this
// refuses a nested tween, so both sides are always outermost.
TweenCore* Sequence::Nestable(const TweenCore& self, const Tween& tween, const char* operation) const {
    TweenCore* c = TweenManager::Instance().Find(tween.Id());
    const char* reason = nullptr;
    if (!c)
        reason = "the tween is no longer active";
    else if (c == &self)
        reason = "a sequence cannot contain itself";
    else if (c->Parent != kNoTweenIndex)
        reason = "the tween is already in a sequence";
    else if (c->Started || c->Position > 0)
        reason = "the tween has already started";
    if (!reason) return c;
    TweenManager::Warn(std::string("Sequence: ") + operation + " ignored, " + reason);
    return nullptr;
}

void Sequence::Place(TweenCore& self, SequenceItem item) {
    // Sorted by start; an item joins after those with the same start, so equal starts keep their order.
    auto at = std::upper_bound(self.Items.begin(), self.Items.end(), item.Start,
                               [](double start, const SequenceItem& other) { return start < other.Start; });
    // The length only grows: with Duration 2, an item at 1.5 lasting 1 makes it 2.5, while one at
    // 0.5 lasting 1 leaves it at 2.
    self.Duration = std::max(self.Duration, item.Start + item.Span);
    self.LastPlacement = item.Start;
    self.Items.insert(at, std::move(item));
}

// Moving all starts by the same amount keeps the items sorted, and moving LastPlacement too keeps
// Join beside the same item.
void Sequence::Shift(TweenCore& self, double seconds) {
    for (SequenceItem& item : self.Items) item.Start += seconds;
    self.Duration += seconds;
    self.LastPlacement += seconds;
}

void Sequence::AddTween(const char* operation, const Tween& tween, double start, bool prepend) {
    TweenCore* self = Editable(operation);
    if (!self) return;
    TweenCore* child = Nestable(*self, tween, operation);
    if (!child) return;
    if (child->Loops < 0) {
        TweenManager::Warn(std::string("Sequence: ") + operation +
                           " of an endlessly looping tween, it plays once");
        // An endless child has no finite length to place; a negative count would also make the
        // span below wrong.
        child->Loops = 1;
    }
    // The whole time the child takes: a delay of 0.5 and 3 loops of 2 seconds give 6.5.
    const double span = child->Delay + child->Duration * child->Loops;
    // Must come before Place, or the new item would be moved along with the old ones.
    if (prepend) Shift(*self, span);
    if (start == kAtEnd) start = self->Duration;
    if (start == kAtLast) start = self->LastPlacement;
    // From here on Nestable refuses this tween for another sequence, and Editable refuses changes
    // to it if it is a sequence itself.
    child->Parent = _id.Index;
    Place(*self, SequenceItem{start, span, tween.Id(), nullptr});
}

void Sequence::AddCallback(const char* operation, std::function<void()> callback, double start) {
    TweenCore* self = Editable(operation);
    if (!self || !callback) return;
    if (start == kAtEnd) start = self->Duration;
    // After a 2-second tween appended at 0 and a callback at 2, Join must still place at 0.
    const double last = self->LastPlacement;
    Place(*self, SequenceItem{start, 0.0, TweenId{}, std::move(callback)});
    self->LastPlacement = last;  // Join places next to tweens, not next to callbacks
}

Sequence& Sequence::Append(const Tween& tween) {
    AddTween("Append", tween, kAtEnd, false);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    AddTween("Prepend", tween, 0.0, true);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    AddTween("Join", tween, kAtLast, false);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    AddTween("Insert", tween, Seconds(atSeconds), false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // A pause is no item, only extra length; a Join right after it still lands beside the last
    // tween, before the pause.
    if (TweenCore* self = Editable("AppendInterval")) self->Duration += Seconds(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenCore* self = Editable("PrependInterval")) Shift(*self, Seconds(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    AddCallback("AppendCallback", std::move(callback), kAtEnd);
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    // Moves nothing, and sorts after items that already start at 0.
    AddCallback("PrependCallback", std::move(callback), 0.0);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    AddCallback("InsertCallback", std::move(callback), Seconds(atSeconds));
    return *this;
}

}  // namespace cubeisles
