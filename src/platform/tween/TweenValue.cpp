/*
 * Gives a tween its numbers at three moments, all kept as flat arrays of up to four floats in the
 * TweenCore. CaptureStart runs first and settles Start, End and Change, because the later steps
 * only read them. For each position on the timeline, EasedProgress turns a loop number and linear
 * fraction into eased progress, and Apply mixes the value from it and hands it to the setter. The
 * accessor variant decides which C++ type is read or written, while Kind separates the cases that
 * share a type, such as plain, Euler and shaken rotations. Shakes skip End and Change and add a
 * seeded offset to Start instead.
 */
#include "platform/tween/TweenValue.h"

#include <algorithm>
#include <cmath>

namespace cubeisles::tweenvalue {
namespace {

// Number of array slots that hold a kind's start value. ShakeEuler counts four because its start
// is a quaternion, although its strength has three components.
int ComponentCount(TweenValueKind kind) {
    switch (kind) {
        case TweenValueKind::Float:
            return 1;
        case TweenValueKind::Vector2:
            return 2;
        case TweenValueKind::Vector3:
        case TweenValueKind::Euler:
        case TweenValueKind::Shake:
            return 3;
        case TweenValueKind::Quaternion:
        case TweenValueKind::Color:
        case TweenValueKind::ShakeEuler:
            return 4;
    }
    return 1;
}

// Components lie in the order x, y, z, w; Store below must keep the same order.
Quaternion ToQuaternion(const float* v) {
    return {v[0], v[1], v[2], v[3]};
}
void Store(float* out, Quaternion q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
Vector3 ToVector3(const float* v) {
    return {v[0], v[1], v[2]};
}

/// The rotation `q` taken `power` times (fractions included), along the short way round.
Quaternion Power(Quaternion q, double power) {
    // q and -q are the same rotation, but the one with w >= 0 has a half angle of at most 90
    // degrees, which gives the short way round.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    // Rounding can push w slightly past 1, where acos would return NaN.
    float w = std::clamp(q.w, -1.0f, 1.0f);
    float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // s is the sine of the half angle. Near zero there is no usable axis and the division below
    // would blow up, so the turn counts as none.
    if (s < 1e-7f) return Quaternion::Identity();
    float angle = 2.0f * std::acos(w) * Rad2Deg;
    // The angle is scaled rather than the components, so powers above 1 work: a 90 degree turn to
    // the power 2.5 becomes 225 degrees.
    return Quaternion::AngleAxis(static_cast<float>(angle * power), Vector3{q.x / s, q.y / s, q.z / s});
}

/// Start + change * progress, landing exactly on the end and start values at progress 1 and 0.
float Mix(const TweenCore& c, int i, float eased, double increments) {
    // The exact comparisons avoid rounding in Start + Change, so a finished tween rests on
    // precisely its end value.
    float base = eased == 1.0f ? c.End[i] : eased == 0.0f ? c.Start[i] : c.Start[i] + c.Change[i] * eased;
    // Each completed incremental loop adds one whole change: start 10, change 5, eased 0.5 and 2
    // increments give 12.5 + 10 = 22.5.
    return increments == 0 ? base : static_cast<float>(base + c.Change[i] * increments);
}

// Shake pattern: a fixed, seeded series of points that alternate around the start. The hash is our
// own (splitmix64) so that the pattern is the same on every compiler and device.
std::uint64_t Hash(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// A deterministic number in [-1, 1) for draw `n` of point `point`.
float Signed(std::uint64_t seed, std::uint64_t point, std::uint64_t n) {
    // Four draws are reserved per point, so n must stay within 0..3 or it would repeat a draw of
    // the next point.
    std::uint64_t h = Hash(seed ^ Hash(point * 4 + n));
    // The top 24 bits fit a float exactly; dividing by 2^23 gives [0, 2), and subtracting 1 shifts
    // that to [-1, 1).
    return static_cast<float>(h >> 40) / static_cast<float>(1 << 23) - 1.0f;
}

// Clears the axes that have no strength. This happens before normalizing, so that a direction does
// not spend its length on axes that never move.
Vector3 Masked(Vector3 v, Vector3 strength) {
    return {strength.x != 0 ? v.x : 0, strength.y != 0 ? v.y : 0, strength.z != 0 ? v.z : 0};
}

// Offset at one point of the shake. Points 0 and `points` are zero, so the motion leaves from the
// start value and comes back to it.
Vector3 ShakePoint(const TweenCore& c, int point, int points) {
    if (point <= 0 || point >= points) return {};
    const ShakeShape& s = c.Shake;
    Vector3 strength = ToVector3(c.Param);
    // The main axis of the shake uses the draws of point 0, which are free because that point
    // returns early above.
    Vector3 base =
        Masked({Signed(s.Seed, 0, 0), Signed(s.Seed, 0, 1), Signed(s.Seed, 0, 2)}, strength).Normalized();
    if (base.SqrLength() == 0) base = Masked({1, 1, 1}, strength).Normalized();
    Vector3 random =
        Masked({Signed(s.Seed, point, 0), Signed(s.Seed, point, 1), Signed(s.Seed, point, 2)}, strength);
    // Randomness 0 gives spread 0, a pure back and forth along the base; 90 gives 1, and 180 gives
    // 2, where the random part can outweigh the base.
    float spread = std::clamp(s.Randomness, 0.0f, 180.0f) / 90.0f;
    // Odd points go one way along the base and even points the other.
    Vector3 side = point % 2 == 1 ? base : -base;
    Vector3 dir = (side + random * spread).Normalized();
    if (dir.SqrLength() == 0) dir = side;
    // The last factor lies in [0, 1), so at spread 1 a point loses up to a quarter of its reach
    // and at spread 2 up to half.
    float magnitude = 1.0f - 0.25f * spread * (Signed(s.Seed, point, 3) * 0.5f + 0.5f);
    // Linear fade over the points: point 3 of 10 keeps 0.7 of its magnitude.
    if (s.FadeOut) magnitude *= 1.0f - static_cast<float>(point) / static_cast<float>(points);
    return Vector3::Scale(strength, dir) * magnitude;
}

}  // namespace

void CaptureStart(TweenCore& c) {
    // Seeded with the present Start, so a fixed start or a missing getter leaves it unchanged.
    float current[4] = {c.Start[0], c.Start[1], c.Start[2], c.Start[3]};
    if (!c.FixedStart) {
        std::visit(
            [&](auto& access) {
                using A = std::decay_t<decltype(access)>;
                if constexpr (!std::is_same_v<A, std::monostate>) {
                    if (!access.Get) return;
                    auto v = access.Get();
                    using T = decltype(v);
                    if constexpr (std::is_same_v<T, float>) {
                        current[0] = v;
                    } else if constexpr (std::is_same_v<T, Vector2>) {
                        current[0] = v.x, current[1] = v.y;
                    } else if constexpr (std::is_same_v<T, Vector3>) {
                        current[0] = v.x, current[1] = v.y, current[2] = v.z;
                    } else if constexpr (std::is_same_v<T, Color>) {
                        current[0] = v.r, current[1] = v.g, current[2] = v.b, current[3] = v.a;
                    } else if constexpr (std::is_same_v<T, Quaternion>) {
                        // Euler tweens read a quaternion but store angles, so that each axis can
                        // be mixed separately.
                        if (c.Kind == TweenValueKind::Euler) {
                            Vector3 e = v.EulerAngles();
                            current[0] = e.x, current[1] = e.y, current[2] = e.z;
                        } else {
                            Store(current, v);
                        }
                    }
                }
            },
            c.Access);
    }
    std::copy(current, current + 4, c.Start);

    switch (c.Kind) {
        // Param holds the strength here, not an end value, so there is nothing to derive.
        case TweenValueKind::Shake:
        case TweenValueKind::ShakeEuler:
            break;
        case TweenValueKind::Quaternion: {
            Quaternion start = ToQuaternion(c.Start);
            Quaternion end;
            // With KeepChange the previous change is carried over and only the end moves to follow
            // the new start.
            if (c.KeepChange) {
                end = (start * ToQuaternion(c.Change)).Normalized();
            } else {
                end = c.Relative ? (start * ToQuaternion(c.Param)).Normalized() : ToQuaternion(c.Param);
                // The change is what must be multiplied on the right of start to reach end, the
                // same order in which Apply uses it.
                Quaternion delta = (start.Inverse() * end).Normalized();
                Store(c.Change, delta);
            }
            Store(c.End, end);
            break;
        }
        default: {
            int n = ComponentCount(c.Kind);
            for (int i = 0; i < n; ++i) {
                if (c.KeepChange) {
                    c.End[i] = c.Start[i] + c.Change[i];
                } else {
                    // With start 3 and param 2, a relative tween gets end 5 and change 2; an
                    // absolute one gets end 2 and change -1.
                    c.End[i] = c.Relative ? c.Start[i] + c.Param[i] : c.Param[i];
                    c.Change[i] = c.End[i] - c.Start[i];
                }
            }
            break;
        }
    }
    // The flag serves a single capture; the next one derives the change from Param again unless it
    // is set anew.
    c.KeepChange = false;
}

float EasedProgress(const TweenCore& c, std::int64_t loop, float frac) {
    // Odd yoyo loops run backwards. Reversing before the ease mirrors the curve in time: fraction
    // 0.25 of loop 1 evaluates the ease at 0.75.
    if (c.Loop == LoopType::Yoyo && (loop & 1)) frac = 1.0f - frac;
    if (c.HasCustomEase) return c.CustomEase(frac);
    return Eases::Evaluate(c.EaseKind, frac, c.EaseA, c.EasePeriod);
}

Vector3 ShakeOffset(const TweenCore& c, float eased) {
    // A duration of 0.5 at vibrato 10 gives 5 points. At least two are needed, or no point would
    // lie between the two zero ends.
    int points = std::max(2, static_cast<int>(std::lround(c.Duration * c.Shake.Vibrato)));
    float u = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(points);
    // At eased 1 with 5 points, u is 5 but i stays 4, so the blend lands fully on point 5, which
    // is zero.
    int i = std::min(static_cast<int>(u), points - 1);
    return Vector3::Lerp(ShakePoint(c, i, points), ShakePoint(c, i + 1, points), u - static_cast<float>(i));
}

void Apply(const TweenCore& c, std::int64_t loop, float eased) {
    // The loop number counts only for incremental loops; other loop types replay the same range,
    // and shakes ignore it.
    const double inc = c.Loop == LoopType::Incremental ? static_cast<double>(loop) : 0.0;
    std::visit(
        [&](auto& access) {
            using A = std::decay_t<decltype(access)>;
            if constexpr (!std::is_same_v<A, std::monostate>) {
                if (!access.Set) return;
                using T = std::decay_t<decltype(access.Get())>;
                if constexpr (std::is_same_v<T, float>) {
                    access.Set(Mix(c, 0, eased, inc));
                } else if constexpr (std::is_same_v<T, Vector2>) {
                    access.Set(Vector2{Mix(c, 0, eased, inc), Mix(c, 1, eased, inc)});
                } else if constexpr (std::is_same_v<T, Color>) {
                    access.Set(Color{Mix(c, 0, eased, inc), Mix(c, 1, eased, inc), Mix(c, 2, eased, inc),
                                     Mix(c, 3, eased, inc)});
                } else if constexpr (std::is_same_v<T, Vector3>) {
                    if (c.Kind == TweenValueKind::Shake) {
                        access.Set(ToVector3(c.Start) + ShakeOffset(c, eased));
                    } else {
                        access.Set(
                            Vector3{Mix(c, 0, eased, inc), Mix(c, 1, eased, inc), Mix(c, 2, eased, inc)});
                    }
                } else if constexpr (std::is_same_v<T, Quaternion>) {
                    // Mixing angles keeps turns a quaternion change cannot hold, such as a full
                    // 360 degrees.
                    if (c.Kind == TweenValueKind::Euler) {
                        access.Set(Quaternion::Euler(Mix(c, 0, eased, inc), Mix(c, 1, eased, inc),
                                                     Mix(c, 2, eased, inc)));
                    } else if (c.Kind == TweenValueKind::ShakeEuler) {
                        // The offset is multiplied on the right, so it turns about the axes of the
                        // start rotation.
                        access.Set(
                            (ToQuaternion(c.Start) * Quaternion::Euler(ShakeOffset(c, eased))).Normalized());
                    } else if (inc == 0 && eased == 1.0f) {
                        access.Set(ToQuaternion(c.End));
                    } else if (inc == 0 && eased == 0.0f) {
                        access.Set(ToQuaternion(c.Start));
                    } else {
                        // Loops and progress add up to one power: loop 2 at eased 0.5 applies the
                        // change 2.5 times.
                        access.Set((ToQuaternion(c.Start) * Power(ToQuaternion(c.Change), inc + eased))
                                       .Normalized());
                    }
                }
            }
        },
        c.Access);
}

}  // namespace cubeisles::tweenvalue
