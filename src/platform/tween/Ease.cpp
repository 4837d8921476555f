/*
 * Maps a tween's progress to an eased value and converts between curves and their text names.
 * Evaluate settles both ends first, then picks one formula per curve; its short overload looks up
 * the curve's default shape parameter and hands on to the full one. Elastic and bounce curves
 * share helper functions, and their InOut forms join two half-size pieces that meet at 0.5. No
 * state is kept between calls, so a result depends on the arguments alone.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

namespace cubeisles {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Indexed by the numeric value of Ease, so the order must match the enum exactly: Name and
// FromName cast between the two. A missing entry would still compile and leave an empty name at
// the end.
constexpr std::array<std::string_view, Eases::Count> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Four parabolas of equal steepness, each meeting the next at 1. Since n is d squared, the first
// arc reaches 7.5625 * (1 / 2.75)^2 = 1 just where the second begins.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Moves the arc's lowest point to zero: at t = 1.5 / 2.75 the value is 0.75, and 0.5 /
        // 2.75 to either side adds 0.25, which is 1 again. The later arcs work the same way with
        // shallower dips.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic curves after Penner: an exponentially decaying sine whose phase `s` is chosen so that the
// curve passes exactly through its end point. With amplitude 1 the phase is a quarter period, which
// also makes InOutElastic point-symmetric.
struct ElasticShape {
    float Amplitude, Period, Phase;
};

ElasticShape Elastic(float a, float period, float defaultPeriod) {
    float p = period > 0 ? period : defaultPeriod;
    if (!(a > 1.0f)) return {1.0f, p, p / 4.0f};
    return {a, p, p / kTwoPi * std::asin(1.0f / a)};
}

float InElastic(float t, const ElasticShape& e) {
    float u = t - 1.0f;
    return -(e.Amplitude * std::exp2(10.0f * u) * std::sin((u - e.Phase) * kTwoPi / e.Period));
}

float OutElastic(float t, const ElasticShape& e) {
    return e.Amplitude * std::exp2(-10.0f * t) * std::sin((t - e.Phase) * kTwoPi / e.Period) + 1.0f;
}

}  // namespace

float Eases::DefaultParameter(Ease ease) {
    switch (ease) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return DefaultOvershoot;
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return 1.0f;
        default:
            return 0.0f;
    }
}

float Eases::Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, DefaultParameter(ease), 0.0f);
}

// Past the two end tests t lies strictly between 0 and 1, so the square roots below stay real. A
// NaN t fails the first comparison and gives 0.
float Eases::Evaluate(Ease ease, float t, float a, float period) {
    // The ends are exact whatever the curve's arithmetic gives, so a finished tween lands on its value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // In the InOut power curves the factor is 2^(power - 1), here 2 and then 4, 8 and 16,
            // which makes both halves give 0.5 at t = 0.5.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 16.0f * u * u * u * u * u;
        }

        case Ease::InExpo:
            // Near t = 0 this tends to 2^-10, about 0.001, not to 0; the early return supplies the
            // exact start.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::exp2(10.0f - 20.0f * t)) * 0.5f;

        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f;
            float u = 2.0f * t - 2.0f;
            return (std::sqrt(1.0f - u * u) + 1.0f) * 0.5f;
        }

        case Ease::InBack:
            // Negative while t < a / (a + 1), about 0.63 for the default overshoot, with a lowest
            // value near -0.1.
            return t * t * ((a + 1.0f) * t - a);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((a + 1.0f) * u + a) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot; the larger
            // factor brings it back to about 10 % for the default a.
            float s = a * 1.525f;
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((s + 1.0f) * u - s) * 0.5f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((s + 1.0f) * u + s) + 2.0f) * 0.5f;
        }

        case Ease::InElastic:
            return InElastic(t, Elastic(a, period, 0.3f));
        case Ease::OutElastic:
            return OutElastic(t, Elastic(a, period, 0.3f));
        case Ease::InOutElastic: {
            ElasticShape e = Elastic(a, period, 0.45f);
            return t < 0.5f ? InElastic(2.0f * t, e) * 0.5f : OutElastic(2.0f * t - 1.0f, e) * 0.5f + 0.5f;
        }

        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enum, such as a cast integer, which then behaves as
    // Linear.
    return t;
}

std::string_view Eases::Name(Ease ease) {
    // A negative value becomes a huge index here, so the one bound check also covers it and gives
    // an empty name.
    auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Ease> Eases::FromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace cubeisles
