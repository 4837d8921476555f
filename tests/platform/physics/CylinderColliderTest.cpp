// Round posts on the real simulation: a ball is stopped where the cylinder's surface is, not where the
// corners of a box drawn round it would be, and the post's bounds follow its turned axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/CylinderCollider.h"
#include "support/PhysicsTestSupport.h"

using namespace cubeisles;

namespace {

constexpr float kPostRadius = 1.0f;
constexpr float kBallRadius = 0.25f;

class CylinderColliderTest : public cubeisles::test::PhysicsTest {
protected:
    /// An obstacle as the islands have them: kinematic, upright, 4 m tall, turned 45 degrees about its
    /// axis so that the corners of its box (1.41 m from the axis) point at the ball.
    GameObject* Post() {
        GameObject* post = GameObject::Create("post");
        post->SetPositionAndRotation({0, 2, 0}, Quaternion::AngleAxis(45, Vector3::Up()));
        post->AddComponent<RigidBody>()->SetIsKinematic(true);
        post->AddComponent<CylinderCollider>(kPostRadius, 4.0f);
        return post;
    }
    /// A ball rolling nowhere but straight along +Z at `x`, 6 m in front of the post; returns the
    /// furthest Z its centre reached over two seconds and whether it was still moving forward then.
    float Fire(float x, bool& stillForward) {
        GameObject* ball = Ball("ball", {x, 2, -6}, kBallRadius);
        auto* body = ball->GetComponent<RigidBody>();
        body->SetUseGravity(false);
        body->SetVelocity({0, 0, 8});
        float furthest = -6;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            furthest = std::max(furthest, ball->Position().z);
        }
        stillForward = body->Velocity().z > 7.9f;
        GameObject::DestroyImmediate(ball);
        return furthest;
    }
};

TEST_F(CylinderColliderTest, BallIsStoppedAtTheRoundSurfaceNotAtTheBoxCorners) {
    Post();
    Steps(1);
    struct Case {
        float X;
        bool Blocked;
        float StopsAt;  ///< furthest centre Z when blocked head on (NaN: glancing, it slides round)
    };
    const float touch = kPostRadius + kBallRadius;
    const Case cases[] = {
        // Head on: the front of the cylinder at -1 m, not the box's corner at -1.41 m.
        {0.0f, true, -touch},
        // Off centre but still on the post: turned aside by the curve.
        {0.6f, true, std::nanf("")},
        // Past the cylinder's reach but inside that of its box's corner: it flies on untouched.
        {1.35f, false, 0},
        {-1.35f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.X);
        bool forward = false;
        const float furthest = Fire(c.X, forward);
        if (c.Blocked) {
            EXPECT_FALSE(forward);
            if (!std::isnan(c.StopsAt)) {
                EXPECT_NEAR(furthest, c.StopsAt, 0.08f);
            }
        } else {
            EXPECT_TRUE(forward);
            EXPECT_GT(furthest, 8.0f);
        }
    }
}

TEST_F(CylinderColliderTest, BoundsFollowTheAxisAndTheScale) {
    struct Case {
        Quaternion Turn;
        Vector3 Scale;
        Vector3 Extents;
    };
    const float r2 = std::sqrt(0.5f);
    const Case cases[] = {
        {Quaternion::Identity(), {1, 1, 1}, {0.5f, 2.0f, 0.5f}},
        // Lying along X (a bar): the half height reaches along X, the disc along Y and Z.
        {Quaternion::AngleAxis(90, Vector3::Forward()), {1, 1, 1}, {2.0f, 0.5f, 0.5f}},
        // Tilted 45 degrees in the XY plane: both axis and disc reach into X and Y.
        {Quaternion::AngleAxis(45, Vector3::Forward()),
         {1, 1, 1},
         {2.0f * r2 + 0.5f * r2, 2.0f * r2 + 0.5f * r2, 0.5f}},
        // Scaled: the larger of X and Z scales the radius, Y the height; the post stays round.
        {Quaternion::Identity(), {2, 0.5f, 1}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        GameObject* post = GameObject::Create("post");
        post->SetPositionAndRotation({3, 1, -2}, c.Turn);
        post->SetLocalScale(c.Scale);
        auto* cylinder = post->AddComponent<CylinderCollider>(0.5f, 4.0f);
        const Bounds b = cylinder->WorldBounds();
        EXPECT_NEAR(b.Center.x, 3, 1e-5f);
        EXPECT_NEAR(b.Center.y, 1, 1e-5f);
        EXPECT_NEAR(b.Extents.x, c.Extents.x, 1e-4f);
        EXPECT_NEAR(b.Extents.y, c.Extents.y, 1e-4f);
        EXPECT_NEAR(b.Extents.z, c.Extents.z, 1e-4f);
        GameObject::DestroyImmediate(post);
    }
}

}  // namespace
