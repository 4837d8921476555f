#pragma once
// Shared body of the scripted animations: a list of authored steps played one after another as one
// tween sequence, optionally looped and delayed. Each kind says how one step becomes a tween.

#include <vector>

#include "game/world/IAnimation.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/Sequence.h"

namespace cubeisles {

/// One step of a scripted animation.
struct SequenceEntry {
    Vector3 EndValue;  ///< Euler degrees (rotate), local scale (scale); x only: position on the path
    float Duration = 0;
    Ease Easing = Ease::Linear;
    bool IsRelative = false;  ///< not used by the path animation
    bool Delayed = false;
    float Delay = 0;
};

/// The authored script of a sequence animation, with its defaults.
struct SequenceAnimationSettings {
    std::vector<SequenceEntry> _animationEntries;
    bool _looped = false;
    LoopType _loopType = LoopType::Restart;
    int _loops = -1;  ///< handed to the tweening facility; -1 for ever
    bool _delayed = false;
    float _delay = 0;
    bool _delayedStart = false;
    float _startDelay = 0;
};

/// Its authored values are its SequenceAnimationSettings: a copy plays nothing until asked, the running
/// sequence belongs to the original.
class SequenceAnimation : public Component, public IAnimation, public SequenceAnimationSettings {
public:
    using Settings = SequenceAnimationSettings;

    /// Builds and starts the sequence (after _startDelay game seconds when _delayedStart).
    void Play() override;
    /// Kills the running sequence where it stands; a start still waiting is not cancelled.
    void Stop() override;
    /// The running sequence (inactive when none).
    const Sequence& CurrentSequence() const { return _sequence; }

protected:
    SequenceAnimation() = default;
    void OnDestroy() override;
    /// The tween of one step, without its delay (the sequence places that).
    virtual Tween MakeStep(const SequenceEntry& entry) = 0;

private:
    void Build();
    Routine StartAfterDelay();

    Sequence _sequence;
};

}  // namespace cubeisles
