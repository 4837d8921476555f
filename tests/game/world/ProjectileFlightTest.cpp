// The projectile's flight law, which the projectile and the built-in player's aim survey both step by: a
// fault here would make the player aim where the ball does not fly.

#include <gtest/gtest.h>

#include "game/world/ProjectileFlight.h"

namespace cubeisles {
namespace {

TEST(ProjectileFlightTest, SteersOntoTheCurveUntilNinetyNinePercentThenKeepsItsHeading) {
    const Path path({0, 0, 0}, {4, 1, 5}, {0, 2, 10});
    const Vector3 last{1, 2, 3};
    constexpr float kStep = 0.02f;
    struct Case {
        float Time, TravelTime;
        bool Straight;
    };
    const Case cases[] = {
        {0.02f, 1.1f, false}, {0.55f, 1.1f, false}, {1.0f, 1.1f, false},
        {1.095f, 1.1f, true}, {1.5f, 1.1f, true},    // 99 % and past the end
        {0.02f, 0.0f, true},  {0.02f, -1.0f, true},  // no travel time: straight at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.Time << " of " << c.TravelTime);
        const Vector3 from{0.5f, 0.1f, 0.2f};
        const FlightStep step = SteerAlong(path, c.TravelTime, c.Time, from, kStep, last);
        EXPECT_EQ(step.Straight, c.Straight);
        if (c.Straight) {
            EXPECT_EQ(step.Velocity, last) << "the last heading, unchanged";
        } else {
            // One step at that velocity lands on the curve's point for this time.
            const Vector3 target = SimpleBezier::GetPoint(path, c.Time / c.TravelTime);
            EXPECT_NEAR((from + step.Velocity * kStep - target).Length(), 0.0f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace cubeisles
