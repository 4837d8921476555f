/*
 * Turns the public factory calls into configured tween slots. Each call goes through
 * TweenFactory::Make, which checks the accessors, takes a slot from the TweenManager and writes
 * the kind, duration and end value into its core. Value and the two shakes then look the core up
 * again by id to add their own settings. The start value is not read here; only Value supplies
 * one. A rejected call logs an error and returns a default Tween. Killing and querying by target
 * pass straight to the manager.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/PlatformLog.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenManager.h"

namespace cubeisles {
namespace {

// The overloads pack a value into the first slots of a float array and leave the remaining ones
// untouched.
void Store(float* out, float v) {
    out[0] = v;
}
void Store(float* out, Vector2 v) {
    out[0] = v.x, out[1] = v.y;
}
void Store(float* out, Vector3 v) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
// The r, g, b, a order must match the order in which TweenValue.cpp rebuilds a Color.
void Store(float* out, Color v) {
    out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a;
}
// The x, y, z, w order must match ToQuaternion in TweenValue.cpp, which reads these slots back.
void Store(float* out, Quaternion v) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
}

// Negative, zero, NaN and infinite durations all become 0, so the time arithmetic of the manager
// gets a finite, non-negative number.
double Seconds(float s) {
    return std::isfinite(s) && s > 0 ? static_cast<double>(s) : 0.0;
}

}  // namespace

// The factories share one shape: check the accessors, take a slot, fill in kind, value and duration.
struct TweenFactory {
    // T is the type the property is read and written in, E the type of the end value. They differ
    // for Euler and shaken rotations, where the property is a Quaternion but the end value is a
    // Vector3.
    template <class T, class E>
    static Tween Make(const char* name, TweenValueKind kind, std::function<T()> getter,
                      std::function<void(T)> setter, E endValue, float duration) {
        // A missing getter is let through for Float alone, because Value has none. The float
        // overload of To therefore has to check its own getter.
        if (!setter || (!getter && kind != TweenValueKind::Float)) {
            PlatformLog::Write(LogKind::Error,
                               std::string("Tween: ") + name + " needs a getter and a setter");
            return Tween();
        }
        TweenManager& manager = TweenManager::Instance();
        TweenId id = manager.Create(false);
        // The result is dereferenced unchecked, which relies on Create having just made this id
        // live.
        TweenCore& c = *manager.Find(id);
        c.Kind = kind;
        c.Duration = Seconds(duration);
        // Param keeps the raw argument. CaptureStart later reads it as an absolute end, a relative
        // change or a shake strength, depending on the options and kind.
        Store(c.Param, endValue);
        // T selects the variant alternative, and the capture and apply code branches on that type,
        // so it has to agree with `kind`.
        c.Access = TweenAccessor<T>{std::move(getter), std::move(setter)};
        return Tween(id);
    }
};

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
    // Make would accept a float tween without a getter and start it from whatever Start holds, so
    // the case is refused here.
    if (!getter) {
        PlatformLog::Write(LogKind::Error, "Tween: To needs a getter and a setter");
        return Tween();
    }
    return TweenFactory::Make("To", TweenValueKind::Float, std::move(getter), std::move(setter), endValue,
                              duration);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                 float duration) {
    return TweenFactory::Make("To", TweenValueKind::Vector2, std::move(getter), std::move(setter), endValue,
                              duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                 float duration) {
    return TweenFactory::Make("To", TweenValueKind::Vector3, std::move(getter), std::move(setter), endValue,
                              duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                 float duration) {
    return TweenFactory::Make("To", TweenValueKind::Color, std::move(getter), std::move(setter), endValue,
                              duration);
}

Tween Tweens::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                 Quaternion endValue, float duration) {
    // An absolute end is copied as it is and handed to the setter at full progress, so it must
    // already have unit length.
    return TweenFactory::Make("To", TweenValueKind::Quaternion, std::move(getter), std::move(setter),
                              endValue.Normalized(), duration);
}

Tween Tweens::Rotate(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                     Vector3 endEulerAngles, float duration) {
    // The Euler kind keeps the three angles apart instead of building a quaternion, so that turns
    // of 180 degrees or more survive.
    return TweenFactory::Make("Rotate", TweenValueKind::Euler, std::move(getter), std::move(setter),
                              endEulerAngles, duration);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
    if (!setter) {
        PlatformLog::Write(LogKind::Error, "Tween: Value needs a setter");
        return Tween();
    }
    // The empty getter is deliberate: the start comes from `from` below.
    Tween tween = TweenFactory::Make("Value", TweenValueKind::Float, std::function<float()>{},
                                     std::move(setter), to, duration);
    // Find gives nothing for the handle of a rejected call, so the settings are skipped and the
    // dead handle is returned.
    if (TweenCore* c = TweenManager::Instance().Find(tween.Id())) {
        // FixedStart makes CaptureStart keep Start[0] rather than look for a getter.
        c->FixedStart = true;
        c->Start[0] = from;
    }
    return tween;
}

Tween Tweens::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                    Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    // The strength travels in the end value argument and ends up in Param.
    Tween tween = TweenFactory::Make("Shake", TweenValueKind::Shake, std::move(getter), std::move(setter),
                                     strength, duration);
    if (TweenCore* c = TweenManager::Instance().Find(tween.Id())) {
        // Eased progress picks the position along the shake points, so a linear ease passes them
        // at an even rate.
        c->EaseKind = Ease::Linear;
        // Vibrato multiplies the duration to give the number of points; zero or negative values
        // are raised to 1.
        c->Shake.Vibrato = std::max(vibrato, 1);
        // Stored as given; ShakePoint limits it to 0..180 when it is used.
        c->Shake.Randomness = randomness;
        c->Shake.FadeOut = fadeOut;
    }
    return tween;
}

Tween Tweens::ShakeRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                            float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    // Same setup as Shake, but the strength is in degrees and the offset is applied as a rotation
    // on top of the start.
    Tween tween = TweenFactory::Make("ShakeRotation", TweenValueKind::ShakeEuler, std::move(getter),
                                     std::move(setter), strength, duration);
    if (TweenCore* c = TweenManager::Instance().Find(tween.Id())) {
        c->EaseKind = Ease::Linear;
        c->Shake.Vibrato = std::max(vibrato, 1);
        c->Shake.Randomness = randomness;
        c->Shake.FadeOut = fadeOut;
    }
    return tween;
}

int Tweens::KillTweensOf(const void* target, bool complete) {
    return TweenManager::Instance().KillTweensOf(target, complete);
}

bool Tweens::IsTweening(const void* target) {
    // One live match is enough, whether it stands alone or is nested in a sequence.
    return TweenManager::Instance().CountTweensOf(target) > 0;
}

}  // namespace cubeisles
