#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

using namespace cubeisles;

namespace {

std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = 0; i < Eases::Count; ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

std::string NameOf(Ease e) {
    return std::string(Eases::Name(e));
}

// Each In curve with its Out and InOut partners, in the order of the enumeration.
struct Family {
    Ease In, Out, InOut;
};
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

}  // namespace

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(NameOf(e));
        EXPECT_EQ(Eases::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Eases::Evaluate(e, 1.0f), 1.0f);
        // Outside 0..1 the curve holds its ends (a tween never extrapolates past them in time).
        EXPECT_EQ(Eases::Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Eases::Evaluate(e, 1.5f), 1.0f);
        // And it is continuous at the ends: no jump just inside them.
        EXPECT_NEAR(Eases::Evaluate(e, 1e-6f), 0.0f, 2e-3f);
        EXPECT_NEAR(Eases::Evaluate(e, 1.0f - 1e-6f), 1.0f, 2e-3f);
    }
}

TEST(EaseTest, ReferenceValues) {
    struct Case {
        Ease E;
        float T, Expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::InOutCirc, 0.25f, 0.06698730f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.09968184f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.01196944f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.E));
        EXPECT_NEAR(Eases::Evaluate(c.E, c.T), c.Expected, 2e-6f);
    }
}

TEST(EaseTest, OutIsInMirroredAndInOutIsPointSymmetric) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(NameOf(f.In));
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            EXPECT_NEAR(Eases::Evaluate(f.Out, t), 1.0f - Eases::Evaluate(f.In, 1.0f - t), 2e-5f)
                << "t=" << t;
            EXPECT_NEAR(Eases::Evaluate(f.InOut, t) + Eases::Evaluate(f.InOut, 1.0f - t), 1.0f, 2e-5f)
                << "t=" << t;
            // The first half of InOut is In played twice as fast, at half height (Back and Elastic use a
            // stronger overshoot and a longer period for InOut).
            if (t < 0.5f && f.In != Ease::InBack && f.In != Ease::InElastic) {
                EXPECT_NEAR(Eases::Evaluate(f.InOut, t), Eases::Evaluate(f.In, 2 * t) / 2, 2e-5f) << t;
            }
        }
        EXPECT_NEAR(Eases::Evaluate(f.InOut, 0.5f), 0.5f, 1e-6f);
    }
}

TEST(EaseTest, ShapesOfTheCurves) {
    auto extremes = [](Ease e) {
        std::pair<float, float> minMax{1.0f, 0.0f};
        for (int i = 0; i <= 1000; ++i) {
            float v = Eases::Evaluate(e, i / 1000.0f);
            minMax.first = std::min(minMax.first, v);
            minMax.second = std::max(minMax.second, v);
        }
        return minMax;
    };
    // Back: the popup's pop-in overshoots by about 10 % and its shrink-out dips below the start.
    EXPECT_NEAR(extremes(Ease::OutBack).second, 1.1f, 0.01f);
    EXPECT_NEAR(extremes(Ease::InBack).first, -0.1f, 0.01f);
    EXPECT_GT(extremes(Ease::OutBack).second, Eases::Evaluate(Ease::OutBack, 0.9f));
    // A larger overshoot goes further.
    EXPECT_GT(Eases::Evaluate(Ease::OutBack, 0.6f, 3.0f, 0), Eases::Evaluate(Ease::OutBack, 0.6f));
    // Elastic swings past the end and comes back below it before settling.
    bool above = false, belowAfterAbove = false;
    for (int i = 1; i < 100; ++i) {
        float v = Eases::Evaluate(Ease::OutElastic, i / 100.0f);
        above = above || v > 1.0f;
        belowAfterAbove = belowAfterAbove || (above && v < 1.0f);
    }
    EXPECT_TRUE(above && belowAfterAbove);
    // Bounce never passes its end but touches it at each bounce.
    EXPECT_LE(extremes(Ease::OutBounce).second, 1.0f);
    EXPECT_GE(extremes(Ease::OutBounce).first, 0.0f);
    for (float touch : {1.0f, 2.0f, 2.5f})
        EXPECT_NEAR(Eases::Evaluate(Ease::OutBounce, touch / 2.75f), 1.0f, 1e-6f);
    EXPECT_NEAR(Eases::Evaluate(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-6f);
    // The plain power curves rise steadily and stay within their ends.
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InQuad, Ease::OutCubic, Ease::InOutQuart,
                   Ease::InExpo, Ease::OutExpo, Ease::InOutCirc}) {
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = Eases::Evaluate(e, i / 100.0f);
            EXPECT_GE(v, last) << NameOf(e) << " at " << i;
            last = v;
        }
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreNone) {
    for (Ease e : AllEases()) EXPECT_EQ(Eases::FromName(Eases::Name(e)), e) << NameOf(e);
    EXPECT_EQ(Eases::Name(Ease::OutBack), "OutBack");
    EXPECT_EQ(Eases::FromName("outback"), std::nullopt);
    EXPECT_EQ(Eases::FromName(""), std::nullopt);
    EXPECT_EQ(LoopTypeFromName("Yoyo"), LoopType::Yoyo);
    EXPECT_EQ(LoopTypeFromName("Incremental"), LoopType::Incremental);
    EXPECT_EQ(LoopTypeFromName("PingPong"), std::nullopt);
}
