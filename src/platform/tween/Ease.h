#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) is shaped over time. The usual
// Penner set, by the names designers know them by, so authored content can name them as text.

#include <optional>
#include <string_view>

namespace cubeisles {

/// A named easing curve. In* curves start slowly, Out* curves end slowly, InOut* do both and are
/// point-symmetric about (0.5, 0.5). Back overshoots, Elastic oscillates, Bounce bounces at the end.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Eases {
public:
    /// Number of values of Ease, for walking all of them.
    static constexpr int Count = static_cast<int>(Ease::InOutBounce) + 1;
    /// How far Back curves overshoot unless told otherwise (about 10 %).
    static constexpr float DefaultOvershoot = 1.70158f;

    /// The curve's value at `t`; exactly 0 for t <= 0 and exactly 1 for t >= 1.
    static float Evaluate(Ease ease, float t);
    /// Same with shape parameters: for Back `a` is the overshoot; for Elastic `a` is the amplitude
    /// (at least 1) and `period` the oscillation period in units of t (0: the curve's default, 0.3, or
    /// 0.45 for InOutElastic). Other curves ignore both.
    static float Evaluate(Ease ease, float t, float a, float period);
    /// The parameter `a` that Evaluate(ease, t) uses.
    static float DefaultParameter(Ease ease);

    /// The curve's name as written in content ("OutBack").
    static std::string_view Name(Ease ease);
    /// The curve of that exact name; none for an unknown name.
    static std::optional<Ease> FromName(std::string_view name);
};

}  // namespace cubeisles
