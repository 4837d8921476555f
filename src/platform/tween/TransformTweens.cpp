/*
 * Builds tweens that drive the position, scale or rotation of a GameObject. Each public function
 * rejects a null object through Check, then hands Tweens a getter and a setter for the property,
 * and tags the result with the object as its target. The accessors hold the object through a
 * WeakRef, so a tween may outlive it: reads then give a default value and writes do nothing.
 * Single-axis tweens share the Axis helper, which changes one component and leaves the others as
 * they are.
 */
#include "platform/tween/TransformTweens.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/tween/Tweens.h"

namespace cubeisles {
namespace {

// Logs the name of the refused call and returns false; the callers then return a
// default-constructed Tween, so chained calls still have an object to work on.
bool Check(GameObject* object, const char* operation) {
    if (object) return true;
    PlatformLog::Write(LogKind::Error, std::string("TransformTweens: ") + operation + " needs an object");
    return false;
}

/// Getter and setter of one transform property through a weak reference.
template <class T, T (GameObject::*Get)() const, void (GameObject::*Set)(T)>
struct Property {
    // The property is chosen by the member pointers in the template arguments, so the closure
    // captures only the weak reference. It looks the object up at every call, since the object may
    // be destroyed between two steps of the tween.
    static std::function<T()> Getter(WeakRef<GameObject> ref) {
        return [ref] {
            GameObject* o = ref.Get();
            return o ? (o->*Get)() : T{};
        };
    }
    static std::function<void(T)> Setter(WeakRef<GameObject> ref) {
        return [ref](T value) {
            if (GameObject* o = ref.Get()) (o->*Set)(value);
        };
    }
};

using LocalPosition = Property<Vector3, &GameObject::LocalPosition, &GameObject::SetLocalPosition>;
using WorldPosition = Property<Vector3, &GameObject::Position, &GameObject::SetPosition>;
using LocalScaleOf = Property<Vector3, &GameObject::LocalScale, &GameObject::SetLocalScale>;
using LocalRotation = Property<Quaternion, &GameObject::LocalRotation, &GameObject::SetLocalRotation>;

/// One axis of the local position or scale: 0 x, 1 y, 2 z.
template <Vector3 (GameObject::*Get)() const, void (GameObject::*Set)(Vector3)>
Tween Axis(GameObject* object, int axis, float end, float duration) {
    // Captured by value in both closures, which run long after this function has returned and its
    // locals are gone.
    WeakRef<GameObject> ref(object);
    auto getter = [ref, axis] {
        GameObject* o = ref.Get();
        if (!o) return 0.0f;
        Vector3 v = (o->*Get)();
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    };
    // Reads the whole vector afresh at each step and replaces one component: with (1, 2, 3), axis
    // 1 and value 5 it writes (1, 5, 3). Tweens on different axes of one object can therefore run
    // together; a vector remembered from the start would undo the other tween's changes.
    auto setter = [ref, axis](float value) {
        GameObject* o = ref.Get();
        if (!o) return;
        Vector3 v = (o->*Get)();
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
        (o->*Set)(v);
    };
    // The lambdas are wrapped explicitly because To is also used here with vector and quaternion
    // accessors, and a lambda has a type of its own that becomes a std::function only by
    // conversion.
    return Tweens::To(std::function<float()>(getter), std::function<void(float)>(setter), end, duration)
        .SetTarget(object);
}

}  // namespace

Tween TransformTweens::LocalMove(GameObject* object, Vector3 end, float duration) {
    if (!Check(object, "LocalMove")) return {};
    return Tweens::To(LocalPosition::Getter(object), LocalPosition::Setter(object), end, duration)
        .SetTarget(object);
}

Tween TransformTweens::LocalMoveX(GameObject* object, float end, float duration) {
    if (!Check(object, "LocalMoveX")) return {};
    return Axis<&GameObject::LocalPosition, &GameObject::SetLocalPosition>(object, 0, end, duration);
}

Tween TransformTweens::LocalMoveY(GameObject* object, float end, float duration) {
    if (!Check(object, "LocalMoveY")) return {};
    return Axis<&GameObject::LocalPosition, &GameObject::SetLocalPosition>(object, 1, end, duration);
}

Tween TransformTweens::LocalMoveZ(GameObject* object, float end, float duration) {
    if (!Check(object, "LocalMoveZ")) return {};
    return Axis<&GameObject::LocalPosition, &GameObject::SetLocalPosition>(object, 2, end, duration);
}

// Reads and writes through Position and SetPosition, so `end` is in the space of those two and not
// of the local pair that LocalMove uses.
Tween TransformTweens::Move(GameObject* object, Vector3 end, float duration) {
    if (!Check(object, "Move")) return {};
    return Tweens::To(WorldPosition::Getter(object), WorldPosition::Setter(object), end, duration)
        .SetTarget(object);
}

Tween TransformTweens::LocalScale(GameObject* object, Vector3 end, float duration) {
    if (!Check(object, "LocalScale")) return {};
    return Tweens::To(LocalScaleOf::Getter(object), LocalScaleOf::Setter(object), end, duration)
        .SetTarget(object);
}

// Needs no check of its own: the vector overload does it and logs the same name. An end of 2
// becomes (2, 2, 2).
Tween TransformTweens::LocalScale(GameObject* object, float end, float duration) {
    return LocalScale(object, Vector3{end, end, end}, duration);
}

Tween TransformTweens::LocalScaleZ(GameObject* object, float end, float duration) {
    if (!Check(object, "LocalScaleZ")) return {};
    return Axis<&GameObject::LocalScale, &GameObject::SetLocalScale>(object, 2, end, duration);
}

// The angles go on to Tweens::Rotate as angles. Turning them into a quaternion here would lose
// whole turns, because 360 degrees and 0 are the same orientation; the overload below takes a
// quaternion end and uses To.
Tween TransformTweens::LocalRotate(GameObject* object, Vector3 endEulerAngles, float duration) {
    if (!Check(object, "LocalRotate")) return {};
    return Tweens::Rotate(LocalRotation::Getter(object), LocalRotation::Setter(object), endEulerAngles,
                          duration)
        .SetTarget(object);
}

Tween TransformTweens::LocalRotate(GameObject* object, Quaternion end, float duration) {
    if (!Check(object, "LocalRotate")) return {};
    return Tweens::To(LocalRotation::Getter(object), LocalRotation::Setter(object), end, duration)
        .SetTarget(object);
}

// There is no end value to give, only a strength per axis. Rotation needs ShakeRotation because
// its accessors carry quaternions while the strength is a vector; the position shake below has
// vectors for both and uses Shake.
Tween TransformTweens::ShakeLocalRotation(GameObject* object, float duration, Vector3 strength, int vibrato,
                                          float randomness, bool fadeOut) {
    if (!Check(object, "ShakeLocalRotation")) return {};
    return Tweens::ShakeRotation(LocalRotation::Getter(object), LocalRotation::Setter(object), duration,
                                 strength, vibrato, randomness, fadeOut)
        .SetTarget(object);
}

Tween TransformTweens::ShakeLocalPosition(GameObject* object, float duration, Vector3 strength, int vibrato,
                                          float randomness, bool fadeOut) {
    if (!Check(object, "ShakeLocalPosition")) return {};
    return Tweens::Shake(LocalPosition::Getter(object), LocalPosition::Setter(object), duration, strength,
                         vibrato, randomness, fadeOut)
        .SetTarget(object);
}

}  // namespace cubeisles
