/*
 * Play builds the tween sequence at once or through a routine that waits first, and Stop, also run
 * on destruction, kills what was built.
 */
#include "game/world/SequenceAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/routines/RoutineRunner.h"

namespace cubeisles {

void SequenceAnimation::Play() {
    if (_delayedStart)
        RoutineRunner::Instance().Start(StartAfterDelay(), this);
    else
        Build();
}

Routine SequenceAnimation::StartAfterDelay() {
    Wait wait = Wait::GameSeconds(_startDelay);
    co_yield wait;
    Build();
}

void SequenceAnimation::Build() {
    _sequence = Sequence::Create();
    for (const SequenceEntry& entry : _animationEntries) {
        // The pause goes in before its step: steps of 1 and 2 seconds, the second delayed by 0.5,
        // make a pass of 3.5 seconds.
        if (entry.Delayed && entry.Delay > 0) _sequence.AppendInterval(entry.Delay);
        _sequence.Append(MakeStep(entry).SetEase(entry.Easing));
    }
    if (_looped) _sequence.SetLoops(_loops, _loopType);
    if (_delayed) _sequence.SetDelay(_delay);
    _sequence.SetTarget(GetGameObject());
}

void SequenceAnimation::Stop() {
    if (_sequence.IsActive()) _sequence.Kill();
    _sequence = Sequence();
}

void SequenceAnimation::OnDestroy() {
    Stop();
}

}  // namespace cubeisles
