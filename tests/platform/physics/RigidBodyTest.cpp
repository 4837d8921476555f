// Rigid bodies on the real simulation: motion written back to transforms, transforms teleporting bodies,
// the switches and limits of a body, and collider bounds.

#include <gtest/gtest.h>

#include <functional>

#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using cubeisles::test::Motion;

namespace {

class RigidBodyTest : public cubeisles::test::PhysicsTest {};

// Bullet integrates velocity first, so after n steps of dt a body has fallen g dt^2 n (n + 1) / 2.
float FallAfter(int steps) {
    return 9.81f * 0.02f * 0.02f * static_cast<float>(steps * (steps + 1)) / 2.0f;
}

TEST_F(RigidBodyTest, FallingBodyWritesItsMotionBackToTheTransform) {
    GameObject* free = Box("free", {0, 10, 0});
    GameObject* parent = GameObject::Create("parent");
    parent->SetPositionAndRotation({5, 0, 0}, Quaternion::AngleAxis(90, Vector3::Up()));
    parent->SetLocalScale({2, 2, 2});
    GameObject* child = Box("child", {5, 20, 0}, Motion::Dynamic, Vector3::One(), parent);
    Steps(50);
    EXPECT_NEAR(free->Position().y, 10 - FallAfter(50), 1e-3f);
    EXPECT_NEAR(free->GetComponent<RigidBody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(child->Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(child->Position().y, 20 - FallAfter(50), 1e-3f);
    EXPECT_NEAR(child->LocalPosition().y, (20 - FallAfter(50)) / 2, 1e-3f);
    EXPECT_EQ(Stats().MovedLastStep, 2);
}

TEST_F(RigidBodyTest, TransformSetByGameCodeTeleportsTheBody) {
    Box("floor", {0, 0, 0}, Motion::Static, {20, 1, 20});
    GameObject* box = Box("box", {0, 1.0f, 0});
    auto* body = box->GetComponent<RigidBody>();
    Steps(150);
    ASSERT_TRUE(body->IsSleeping());
    ASSERT_EQ(Stats().MovedLastStep, 0);

    box->SetPosition({5, 3, 0});  // a sleeping dynamic body moved by game code wakes where it lands
    Steps(1);
    EXPECT_EQ(Stats().TeleportedLastSync, 1);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_FLOAT_EQ(box->Position().x, 5.0f);
    EXPECT_NEAR(box->Position().y, 3 - FallAfter(1), 1e-4f);
    Steps(100);
    EXPECT_NEAR(box->Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(box->Position().y, 1.0f, 0.05f);  // and the floor still holds it there
}

TEST_F(RigidBodyTest, KinematicBodyIsTeleportedWithoutGainingSpeed) {
    GameObject* platform = Box("platform", {0, 0, 0}, Motion::Kinematic, {2, 1, 2});
    GameObject* ball = Ball("ball", {0, 1.0f, 0});
    Steps(60);
    ASSERT_NEAR(ball->Position().y, 1.0f, 0.05f);

    platform->SetPosition({4, 0, 0});  // pulled away: the ball drops straight down, not flung aside
    Steps(30);
    EXPECT_LT(ball->Position().y, 0.0f);
    EXPECT_NEAR(ball->Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(ball->GetComponent<RigidBody>()->Velocity().x, 0.0f, 1e-3f);

    GameObject* second = Ball("second", {4, 3, 0});  // the simulation has the platform where it now is
    Steps(100);
    EXPECT_NEAR(second->Position().y, 1.0f, 0.05f);
}

TEST_F(RigidBodyTest, SwitchesAndFrozenAxesHoldTheBody) {
    struct Case {
        const char* Name;
        std::function<void(RigidBody&)> Setup;
        std::function<void(const RigidBody&, Vector3 moved)> Check;
    };
    const Vector3 push{3, 0, 0};
    const Case cases[] = {
        {"gravity off", [](RigidBody& b) { b.SetUseGravity(false); },
         [](const RigidBody&, Vector3 moved) { EXPECT_NEAR(moved.y, 0.0f, 1e-5f); }},
        {"kinematic",
         [&](RigidBody& b) {
             b.SetIsKinematic(true);
             b.AddForce(push, ForceMode::Impulse);
         },
         [](const RigidBody&, Vector3 moved) { EXPECT_EQ(moved, Vector3::Zero()); }},
        {"freeze Y",
         [&](RigidBody& b) {
             b.SetConstraints(RigidbodyConstraints::FreezePositionY);
             b.AddForce(push, ForceMode::Impulse);
         },
         [](const RigidBody&, Vector3 moved) {
             EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
             EXPECT_NEAR(moved.x, 3.0f, 1e-3f);
         }},
        {"freeze rotation",
         [&](RigidBody& b) {
             b.SetConstraints(RigidbodyConstraints::FreezeRotation);
             b.AddForceAtPosition(push, b.Position() + Vector3{0, 0.5f, 0}, ForceMode::Impulse);
         },
         [](const RigidBody& b, Vector3 moved) {
             EXPECT_EQ(b.AngularVelocity(), Vector3::Zero());
             EXPECT_NEAR(b.Rotation().w, 1.0f, 1e-6f);
             EXPECT_NEAR(moved.x, 3.0f, 1e-3f);
         }},
        {"free",
         [&](RigidBody& b) {
             b.AddForceAtPosition(push, b.Position() + Vector3{0, 0.5f, 0}, ForceMode::Impulse);
         },
         [](const RigidBody& b, Vector3 moved) {
             EXPECT_LT(b.AngularVelocity().z, -1.0f);  // pushed +X above the centre: turns about -Z
             EXPECT_NEAR(moved.y, -FallAfter(50), 1e-3f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Reset();
        GameObject* box = Box("box", {0, 10, 0});
        auto* body = box->GetComponent<RigidBody>();
        Vector3 start = box->Position();
        c.Setup(*body);
        Steps(50);
        c.Check(*body, box->Position() - start);
    }
}

TEST_F(RigidBodyTest, VelocityIsReadAndSetAndKeptWhileOutOfTheSimulation) {
    GameObject* box = Box("box", {0, 0, 0});
    auto* body = box->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity({2, 0, 0});
    EXPECT_EQ(body->Velocity(), Vector3(2, 0, 0));
    Steps(50);
    EXPECT_NEAR(box->Position().x, 2.0f, 1e-4f);

    box->SetActive(false);
    EXPECT_EQ(body->Velocity(), Vector3(2, 0, 0));
    body->SetVelocity({0, 0, 1});
    box->SetActive(true);
    Steps(50);
    EXPECT_NEAR(box->Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box->Position().z, 1.0f, 1e-4f);

    body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
    body->SetVelocity({1, 1, 1});
    EXPECT_EQ(body->Velocity(), Vector3(1, 1, 0));
}

TEST_F(RigidBodyTest, AngularVelocityNeverExceedsTheMaximum) {
    GameObject* box = Box("box", {0, 0, 0});
    auto* body = box->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    EXPECT_FLOAT_EQ(body->MaxAngularVelocity(), 7.0f);
    body->SetMaxAngularVelocity(5);
    body->AddTorque({0, 100, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body->AngularVelocity().Length(), 5.0f, 1e-4f);
    body->SetAngularVelocity({0, 0, 50});
    EXPECT_NEAR(body->AngularVelocity().z, 5.0f, 1e-4f);
    body->AddTorque({0, 0, 1000});  // a force spun up inside the step is capped after it
    Steps(1);
    EXPECT_LE(body->AngularVelocity().Length(), 5.0f + 1e-4f);
}

TEST_F(RigidBodyTest, SleepingBodyStaysUntilWokenOrPushed) {
    GameObject* box = Box("box", {0, 10, 0});
    auto* body = box->GetComponent<RigidBody>();
    body->Sleep();
    Steps(20);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(box->Position(), Vector3(0, 10, 0));
    EXPECT_EQ(Stats().AwakeBodies, 0);
    body->WakeUp();
    Steps(1);
    EXPECT_LT(box->Position().y, 10.0f);

    body->Sleep();
    Vector3 at = box->Position();
    Steps(5);
    EXPECT_EQ(box->Position(), at);
    body->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_FALSE(body->IsSleeping());
    Steps(1);
    EXPECT_GT(box->Position().z, 0.0f);
}

TEST_F(RigidBodyTest, DampingEveryStepLetsARestingBodySleepAndAFastOneMove) {
    Box("ground", {0, -0.5f, 0}, Motion::Static, {10, 1, 10});
    GameObject* box = Box("box", {0, 0.5f, 0});
    auto* body = box->GetComponent<RigidBody>();
    // A damping volume scales the velocity of what is inside it every step; that alone must not keep a
    // resting body awake for ever.
    int steps = 0;
    while (!body->IsSleeping() && steps < 250) {
        body->SetVelocity(body->Velocity() * 0.9f);
        Steps(1);
        ++steps;
    }
    EXPECT_TRUE(body->IsSleeping()) << "still awake after " << steps << " steps";
    // A velocity worth the name still wakes it and moves it.
    body->SetVelocity({2, 0, 0});
    EXPECT_FALSE(body->IsSleeping());
    Steps(10);
    EXPECT_GT(box->Position().x, 0.2f);
}

TEST_F(RigidBodyTest, ABodyWithoutSolidContactsPassesThroughSolidsWhileTriggersStillSeeIt) {
    Box("ground", {0, -0.5f, 0}, Motion::Static, {10, 1, 10});
    GameObject* volume = Box("volume", {0, -3, 0}, Motion::Static, {4, 4, 4});
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = volume->AddComponent<test::ContactLog>();
    GameObject* resting = Box("resting", {-2, 0.5f, 0});
    GameObject* falling = Box("falling", {2, 0.5f, 0});
    Steps(25);
    ASSERT_NEAR(resting->Position().y, 0.5f, 0.05f);
    ASSERT_NEAR(falling->Position().y, 0.5f, 0.05f);
    auto* body = falling->GetComponent<RigidBody>();
    body->SetSolidContacts(false);
    EXPECT_FALSE(body->SolidContacts());
    Steps(90);
    EXPECT_LT(falling->Position().y, -8.0f);
    EXPECT_NEAR(resting->Position().y, 0.5f, 0.05f);
    EXPECT_EQ(log->Events, (std::vector<std::string>{"enter falling", "exit falling"}));

    // Back on, it meets solids again; a pooled copy takes the switch as it was.
    falling->SetPosition({2, 2, 0});
    body->SetVelocity({});
    body->SetSolidContacts(true);
    Steps(60);
    EXPECT_NEAR(falling->Position().y, 0.5f, 0.05f);
    body->SetSolidContacts(false);
    GameObject* copy = GameObject::Instantiate(falling);
    EXPECT_FALSE(copy->GetComponent<RigidBody>()->SolidContacts());
}

// Two dynamic bodies are paired on their own objects alone (the filter's short way): a body that lets
// solids through must still do so there, also once it has been out of play and back (its simulation state
// is built afresh in place) and not once it is switched back.
TEST_F(RigidBodyTest, ABodyWithoutSolidContactsPassesThroughOtherDynamicBodies) {
    enum class Off { None, Mover, Target };
    struct Case {
        const char* Name;
        Off Without;
        bool OutOfPlayAndBack;
        bool BackOn;
        bool Meet;
    };
    const Case cases[] = {
        {"both solid", Off::None, false, false, true},
        {"the mover lets solids through", Off::Mover, false, false, false},
        {"the target lets solids through", Off::Target, false, false, false},
        {"... and was out of play", Off::Mover, true, false, false},
        {"... and is switched back", Off::Mover, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Reset();
        GameObject* mover = Box("mover", {0, 3, 0});
        GameObject* target = Box("target", {0, 0, 0});
        auto* moverBody = mover->GetComponent<RigidBody>();
        auto* targetBody = target->GetComponent<RigidBody>();
        moverBody->SetUseGravity(false);
        targetBody->SetUseGravity(false);
        Steps(1);
        if (c.Without != Off::None)
            (c.Without == Off::Mover ? moverBody : targetBody)->SetSolidContacts(false);
        if (c.OutOfPlayAndBack) {
            mover->SetActive(false);
            Steps(1);
            mover->SetActive(true);
        }
        if (c.BackOn) moverBody->SetSolidContacts(true);
        moverBody->SetVelocity({0, -5, 0});
        Steps(60);
        EXPECT_EQ(targetBody->Velocity().SqrLength() > 0.01f, c.Meet) << "target at " << target->Position().y;
        EXPECT_EQ(mover->Position().y > -1.0f, c.Meet) << "mover at " << mover->Position().y;
    }
}

TEST_F(RigidBodyTest, BoundsFollowTheTransformAndGiveTheClosestPoint) {
    GameObject* turned = Box("turned", {1, 0, 0}, Motion::Static, {2, 2, 2});
    turned->SetRotation(Quaternion::AngleAxis(45, Vector3::Up()));
    auto* box = turned->GetComponent<BoxCollider>();
    const float r2 = std::sqrt(2.0f);
    EXPECT_NEAR(box->WorldBounds().Extents.x, r2, 1e-5f);
    EXPECT_NEAR(box->WorldBounds().Extents.y, 1.0f, 1e-5f);
    struct Case {
        Vector3 From, Expected;
    };
    const Case cases[] = {
        {{10, 0, 0}, {1 + r2, 0, 0}},
        {{1, 5, -9}, {1, 1, -r2}},
        {{1.5f, 0.5f, 0.2f}, {1.5f, 0.5f, 0.2f}},  // inside: the point itself
    };
    for (const Case& c : cases) {
        Vector3 p = box->ClosestPointOnBounds(c.From);
        EXPECT_NEAR(p.x, c.Expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.Expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.Expected.z, 1e-5f);
    }

    GameObject* ball = GameObject::Create("ball");
    ball->SetLocalScale({1, 3, 2});
    auto* sphere = ball->AddComponent<SphereCollider>(0.5f);
    sphere->SetCenter({0, 1, 0});
    EXPECT_EQ(sphere->WorldBounds().Center, Vector3(0, 3, 0));
    EXPECT_EQ(sphere->WorldBounds().Extents, Vector3(1.5f, 1.5f, 1.5f));

    GameObject* pair = Box("pair", {0, 0, 0}, Motion::Kinematic);  // two solid colliders: one body
    pair->AddComponent<BoxCollider>()->SetCenter({3, 0, 0});
    Steps(1);
    Bounds both = pair->GetComponent<RigidBody>()->WorldBounds();
    EXPECT_EQ(both.Min(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(both.Max(), Vector3(3.5f, 0.5f, 0.5f));
    EXPECT_EQ(Stats().Bodies, 1);
}

// Colliders of one size share one shape in the simulation; resizing one must leave the others as they were.
TEST_F(RigidBodyTest, ResizingOneOfSeveralEqualBoxesResizesOnlyThatOne) {
    struct Case {
        const char* What;
        std::function<void(GameObject& pad, GameObject& cube)> Resize;
        float CubeHeight;       ///< where the resized side's cube comes to rest
        bool TwoParts = false;  ///< each cube a body of two equal boxes in one place (a compound shape)
    };
    const Case cases[] = {
        {"the body's scale", [](GameObject&, GameObject& cube) { cube.SetLocalScale(Vector3::One() * 2); },
         2.0f},
        {"the body's collider size",
         [](GameObject&, GameObject& cube) {
             cube.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
         },
         2.0f},
        {"a static collider's size",
         [](GameObject& pad, GameObject&) {
             pad.GetComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
         },
         1.25f},
        {"both parts of a two-part body",
         [](GameObject&, GameObject& cube) {
             std::vector<BoxCollider*> parts;
             cube.GetComponents(parts);
             for (BoxCollider* part : parts) part->SetSize({1, 0.5f, 1});
         },
         1.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Engine::Reset();
        // Unit pads under unit cubes: every box has the same shape until one is resized.
        GameObject* pads[2] = {Box("padA", {-3, 0.5f, 0}, Motion::Static),
                               Box("padB", {3, 0.5f, 0}, Motion::Static)};
        GameObject* cubes[2] = {Box("cubeA", {-3, 2, 0}), Box("cubeB", {3, 2, 0})};
        if (c.TwoParts)
            for (GameObject* cube : cubes) cube->AddComponent<BoxCollider>();
        Steps(40);
        for (GameObject* cube : cubes) ASSERT_NEAR(cube->Position().y, 1.5f, 0.02f);
        c.Resize(*pads[0], *cubes[0]);
        for (GameObject* cube : cubes) cube->GetComponent<RigidBody>()->WakeUp();
        Steps(60);
        EXPECT_NEAR(cubes[0]->Position().y, c.CubeHeight, 0.05f);
        EXPECT_NEAR(cubes[1]->Position().y, 1.5f, 0.02f);
        EXPECT_NEAR(pads[1]->GetComponent<BoxCollider>()->WorldBounds().Max().y, 1.0f, 1e-5f);
    }
}

// A box whose size is its own alone is resized where it is (a pulsing post makes no shape at every step);
// a box given that old size afterwards must still get the old size, and the resized one keep the new.
TEST_F(RigidBodyTest, ABoxResizedAloneLeavesItsOldSizeToTheNextOne) {
    Box("padA", {-3, 0.5f, 0}, Motion::Static);
    Box("padB", {3, 0.5f, 0}, Motion::Static);
    GameObject* first = Box("first", {-3, 3, 0});
    first->GetComponent<BoxCollider>()->SetSize({1.5f, 1.5f, 1.5f});
    Steps(2);
    for (float size : {1.6f, 1.8f, 2.0f}) {
        first->GetComponent<BoxCollider>()->SetSize({size, size, size});
        Steps(1);
    }
    GameObject* second = Box("second", {3, 3, 0});
    second->GetComponent<BoxCollider>()->SetSize({1.5f, 1.5f, 1.5f});
    Steps(90);
    EXPECT_NEAR(first->Position().y, 2.0f, 0.05f);
    EXPECT_NEAR(second->Position().y, 1.75f, 0.05f);
    EXPECT_NEAR(first->GetComponent<BoxCollider>()->WorldBounds().Max().y, 3.0f, 0.05f);
}

}  // namespace
