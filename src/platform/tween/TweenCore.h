#pragma once
// Internal to the tween folder: the state of one tween or sequence as the TweenManager stores it. Game
// code holds Tween and Sequence handles, which reach a core only while its generation matches.

#include <cstdint>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenId.h"

namespace cubeisles {

/// What a tween animates and how its four value floats are read.
enum class TweenValueKind : std::uint8_t {
    Float,
    Vector2,
    Vector3,
    Quaternion,  ///< shortest-path rotation between two orientations
    Color,
    Euler,       ///< rotation tweened through Euler angles, so that turns beyond 180 degrees stay turns
    Shake,       ///< Vector3 shaken around its start
    ShakeEuler,  ///< rotation shaken around its start by Euler offsets in degrees
};

template <class T>
struct TweenAccessor {
    std::function<T()> Get;  ///< empty when the start value was given at creation
    std::function<void(T)> Set;
};

using AnyTweenAccessor =
    std::variant<std::monostate, TweenAccessor<float>, TweenAccessor<Vector2>, TweenAccessor<Vector3>,
                 TweenAccessor<Quaternion>, TweenAccessor<Color>>;

/// One entry of a sequence's timeline: a nested tween or a callback at a point in time.
struct SequenceItem {
    double Start = 0;
    double Span = 0;                 ///< the nested tween's delay plus all its loops; 0 for a callback
    TweenId Child;                   ///< none for a callback
    std::function<void()> Callback;  ///< for a callback
};

struct ShakeShape {
    int Vibrato = 10;        ///< shakes per second
    float Randomness = 90;   ///< 0: strict back and forth along one direction; 180: any direction
    bool FadeOut = true;     ///< shakes shrink towards the end
    std::uint64_t Seed = 0;  ///< fixes the pattern, so that a run repeats exactly
};

enum class TweenCoreState : std::uint8_t { Free, Alive, Dead };

inline constexpr std::uint32_t kNoTweenIndex = std::numeric_limits<std::uint32_t>::max();

/// Which callbacks a core has, so the per-frame path tests one byte instead of five std::function objects.
enum TweenCallbackBit : std::uint8_t {
    kOnStartBit = 1,
    kOnUpdateBit = 2,
    kOnStepCompleteBit = 4,
    kOnCompleteBit = 8,
};

// The fields read every frame come first, so a running tween costs about three cache lines.
struct TweenCore {
    std::uint32_t Generation = 1;
    TweenCoreState State = TweenCoreState::Free;
    TweenValueKind Kind = TweenValueKind::Float;
    LoopType Loop = LoopType::Restart;
    Ease EaseKind = Ease::OutQuad;
    std::uint8_t Callbacks = 0;  ///< TweenCallbackBit of the callbacks set
    bool IsSequence = false;
    bool Started = false;        ///< has read its start value (tweens) or begun its first loop (sequences)
    bool StartNotified = false;  ///< OnStart has run; it runs once even when a loop re-reads the start
    bool Paused = false;
    bool RealTime = false;
    bool Relative = false;
    bool FixedStart = false;  ///< the start value was given at creation; there is no getter
    bool KeepChange = false;  ///< next start: re-read the start value and keep the change (incremental)
    bool FreshLoop = false;   ///< sequences: the current loop has not been swept yet
    bool Listed = false;      ///< the slot's index is in the manager's update list
    bool HasCustomEase = false;
    float EaseA = 0;
    float EasePeriod = 0;
    float Delay = 0;
    int Loops = 1;               ///< -1: forever
    double Duration = 0;         ///< one loop; for a sequence, the end of its timeline
    double InverseDuration = 0;  ///< 1 / Duration once started (0 for a zero duration)
    double Position = 0;         ///< seconds along the tween's own timeline, delay included
    std::uint32_t Parent = kNoTweenIndex;
    const void* Target = nullptr;

    // Values, as up to four floats (a Quaternion uses all four; Change then holds the rotation from
    // start to end). Param is the end value as given, or the offset for a relative tween.
    float Start[4] = {};
    float End[4] = {};
    float Change[4] = {};
    AnyTweenAccessor Access;

    float Param[4] = {};
    ShakeShape Shake;
    std::function<float(float)> CustomEase;

    std::vector<SequenceItem> Items;  ///< sorted by start; equal starts keep the order they were added
    double LastPlacement = 0;         ///< start of the item added last; Join places the next one there

    std::function<void()> OnStart, OnUpdate, OnStepComplete, OnComplete, OnKill;
};

}  // namespace cubeisles
