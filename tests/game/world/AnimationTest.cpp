// Scripted animations: steps played in order through the tweens, delays, loops, and the controller
// that plays and stops them with their object.

#include <gtest/gtest.h>

#include <cmath>

#include "game/world/AnimationController.h"
#include "game/world/PathAnimation.h"
#include "game/world/RotateAnimation.h"
#include "game/world/ScaleAnimation.h"
#include "game/world/SplineFollower.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

class AnimationTest : public WorldTest {};

// A delay of 0 also leaves the entry's delay flag off. The linear ease lets the tests work out
// values part way through a step by simple proportion.
SequenceEntry Step(Vector3 end, float duration, float delay = 0, bool relative = false) {
    return {end, duration, Ease::Linear, relative, delay > 0, delay};
}

TEST_F(AnimationTest, StepsPlayInOrderAndTheSequenceEndsAfterItsDelays) {
    struct Case {
        bool Delayed;
        float Delay;
        // The steps take 1 s, 0.5 s of delay plus 1 s, and 1 s: 3.5 s, or 4.5 s with the 1 s delay
        // before the sequence.
        float Ends;  ///< seconds after Play
    };
    for (const Case c : {Case{false, 0, 3.5f}, Case{true, 1.0f, 4.5f}}) {
        SCOPED_TRACE(c.Delay);
        Engine::Reset();
        GameObject* object = GameObject::Create("Scaled");
        auto* animation = object->AddComponent<ScaleAnimation>();
        animation->_animationEntries = {Step({2, 2, 2}, 1), Step({3, 3, 3}, 1, 0.5f), Step({1, 1, 1}, 1)};
        animation->_delayed = c.Delayed;
        animation->_delay = c.Delay;
        animation->Play();
        // Just past the end of the first step: 1.02 s without the initial delay, 2.02 s with it.
        Seconds(c.Delay + 1.0f + 0.02f);
        EXPECT_NEAR(object->LocalScale().x, 2.0f, 0.05f);  // first step done, second waiting its delay
        // Now 1.42 s into the steps, still short of 1.5 s where the second one starts to move.
        Seconds(0.4f);
        EXPECT_NEAR(object->LocalScale().x, 2.0f, 0.05f);
        // Stops 0.1 s before the expected end, at 3.4 s or 4.4 s; the 0.2 s after it crosses that
        // end, so the length is pinned from both sides.
        Seconds(c.Ends - (c.Delay + 1.42f) - 0.1f);
        EXPECT_TRUE(animation->CurrentSequence().IsActive());
        Seconds(0.2f);
        EXPECT_FALSE(animation->CurrentSequence().IsActive());
        EXPECT_NEAR(object->LocalScale().x, 1.0f, 1e-3f);
    }
}

TEST_F(AnimationTest, RelativeRotationStepsAddToWhereTheLastOneLeftTheObject) {
    GameObject* object = GameObject::Create("Turned");
    auto* animation = object->AddComponent<RotateAnimation>();
    // Relative steps add up to 90 + 45 = 135 degrees; taken as absolute they would end at 45.
    animation->_animationEntries = {Step({0, 90, 0}, 0.5f, 0, true), Step({0, 45, 0}, 0.5f, 0, true)};
    animation->Play();
    Seconds(1.1f);
    EXPECT_NEAR(object->LocalRotation().EulerAngles().y, 135.0f, 0.5f);
}

TEST_F(AnimationTest, DelayedStartWaitsBeforeBuildingAndStopDoesNotCancelIt) {
    GameObject* object = GameObject::Create("Late");
    auto* animation = object->AddComponent<ScaleAnimation>();
    animation->_animationEntries = {Step({4, 4, 4}, 0.5f)};
    animation->_delayedStart = true;
    animation->_startDelay = 1.0f;
    animation->Play();
    Seconds(0.5f);
    EXPECT_FALSE(animation->CurrentSequence().IsActive());
    // Falls inside the 1 s start delay, when there is no active sequence to stop; the pending
    // start still goes ahead, so at 1.1 s the sequence is running.
    animation->Stop();
    Seconds(0.6f);
    EXPECT_TRUE(animation->CurrentSequence().IsActive());
    Seconds(0.6f);
    EXPECT_NEAR(object->LocalScale().x, 4.0f, 1e-3f);
}

TEST_F(AnimationTest, LoopedPathAnimationDrivesTheFollowerAlongItsCurve) {
    GameObject* object = GameObject::Create("Traveller");
    auto* follower = object->AddComponent<SplineFollower>();
    follower->SetPoints({{0, 0, 0}, {10, 0, 0}}, false);
    auto* animation = object->AddComponent<PathAnimation>();
    // The x of the end value is the share of the path covered, so 1 is the far end at x = 10 and
    // half a second brings the follower to 5.
    animation->_animationEntries = {Step({1, 0, 0}, 1.0f)};
    animation->_looped = true;
    animation->_loopType = LoopType::Yoyo;
    // Loops without end, which is why the sequence is still active after a full trip out and back.
    animation->_loops = -1;
    animation->Play();
    Seconds(0.5f);
    EXPECT_NEAR(object->LocalPosition().x, 5.0f, 0.4f);
    Seconds(0.5f);
    EXPECT_NEAR(object->LocalPosition().x, 10.0f, 0.4f);
    Seconds(1.0f);  // and back
    EXPECT_NEAR(object->LocalPosition().x, 0.0f, 0.4f);
    EXPECT_TRUE(animation->CurrentSequence().IsActive());
}

TEST_F(AnimationTest, ControllerStopsWithItsObjectAndRestartsFromTheValuesReached) {
    GameObject* object = GameObject::Create("Spinner");
    auto* animation = object->AddComponent<ScaleAnimation>();
    animation->_animationEntries = {Step({3, 3, 3}, 2.0f)};
    auto* controller = object->AddComponent<AnimationController>();
    controller->_playOnActivate = true;
    ASSERT_EQ(controller->Animations().size(), 1u);
    // The flag was set on an object already active, so it is switched off and on to trigger the
    // play.
    object->SetActive(false);
    object->SetActive(true);  // the first play, as on a copy switched on
    Seconds(1.0f);
    // Halfway through 2 s from 1 to 3, so about 2.
    const float reached = object->LocalScale().x;
    EXPECT_NEAR(reached, 2.0f, 0.1f);
    object->SetActive(false);
    EXPECT_FALSE(animation->CurrentSequence().IsActive());
    Seconds(1.0f);
    // Exact equality: a stopped animation must not move the scale at all during the second spent
    // switched off.
    EXPECT_FLOAT_EQ(object->LocalScale().x, reached);
    object->SetActive(true);
    // This tells a restart from a resume: resuming would finish the last second and reach 3, while
    // a new 2 s run from 2 is only at 2.5.
    Seconds(1.0f);
    // A new 2 s sequence from the value reached: halfway between it and 3.
    EXPECT_NEAR(object->LocalScale().x, (reached + 3.0f) / 2.0f, 0.1f);
}

}  // namespace
}  // namespace cubeisles::test
