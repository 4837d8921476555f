#pragma once
// Internal to the tween folder: reading a tween's start value and writing its value at a point of its
// progress, for every kind of value a tween can animate.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/tween/TweenCore.h"

namespace cubeisles::tweenvalue {

/// Reads the start value through the getter (or keeps the given one) and works out end and change.
void CaptureStart(TweenCore& core);
/// The eased progress of loop `loop` at linear progress `frac` (0..1), with yoyo reversal applied.
float EasedProgress(const TweenCore& core, std::int64_t loop, float frac);
/// Writes the value at eased progress `eased` of loop `loop` through the setter.
void Apply(const TweenCore& core, std::int64_t loop, float eased);
/// Offset of a shake at eased progress `eased` (0 at both ends).
Vector3 ShakeOffset(const TweenCore& core, float eased);

}  // namespace cubeisles::tweenvalue
