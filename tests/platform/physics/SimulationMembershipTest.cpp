// Which objects take part in the simulation: only enabled components on active objects. An inactive
// parent or the pool's inactive container takes a body out; the engine reset drops everything.

#include <gtest/gtest.h>

#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using cubeisles::test::Motion;

namespace {

class SimulationMembershipTest : public cubeisles::test::PhysicsTest {};

TEST_F(SimulationMembershipTest, BodyUnderAnInactiveParentIsOutUntilTheParentIsActivated) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* box = Box("box", {0, 5, 0}, Motion::Dynamic, Vector3::One(), parent);
    auto* body = box->GetComponent<RigidBody>();
    Steps(1);
    ASSERT_EQ(Stats().Bodies, 1);
    parent->SetActive(false);
    // Leaving takes effect at once, with no step in between, though only the parent was switched
    // off.
    EXPECT_FALSE(body->IsInSimulation());
    EXPECT_FALSE(box->GetComponent<BoxCollider>()->IsInSimulation());
    Vector3 at = box->Position();
    Steps(20);
    EXPECT_EQ(Stats().CollisionObjects, 0);
    EXPECT_EQ(box->Position(), at);

    parent->SetActive(true);
    EXPECT_TRUE(body->IsInSimulation());
    Steps(20);
    EXPECT_EQ(Stats().Bodies, 1);
    // From rest, 20 steps of 0.02 s fall 9.81 * 0.0004 * 210, about 0.82, so the limit of 0.5
    // leaves room.
    EXPECT_LT(box->Position().y, at.y - 0.5f);
}

TEST_F(SimulationMembershipTest, IdlePooledCopyIsOutAndJoinsWhenHandedOut) {
    GameObject* cubeTemplate = GameObject::CreateTemplate("cube");
    cubeTemplate->AddComponent<RigidBody>()->SetMass(2);
    cubeTemplate->AddComponent<BoxCollider>()->SetLayer(Layer("Voxel"));
    GameObject* idle = GameObject::Create("PooledObjects");
    idle->SetActive(false);
    std::vector<GameObject*> copies;
    for (int i = 0; i < 10; ++i) copies.push_back(GameObject::Instantiate(cubeTemplate, idle));
    Steps(2);
    EXPECT_EQ(Stats().CollisionObjects, 0);  // copies carry settings, not Bullet objects

    GameObject* island = GameObject::Create("island");
    // A new parent that is active is enough to bring the copy in; nothing on the copy itself is
    // switched on.
    copies[0]->SetParent(island);
    // Set after the body has joined, so the simulation has to pick up the new position before the
    // fall is measured.
    copies[0]->SetLocalPosition({0, 3, 0});
    auto* body = copies[0]->GetComponent<RigidBody>();
    EXPECT_TRUE(body->IsInSimulation());
    EXPECT_FLOAT_EQ(body->Mass(), 2.0f);
    EXPECT_EQ(copies[0]->GetComponent<BoxCollider>()->Layer(), Layer("Voxel"));
    Steps(10);
    // One object, not ten: the other nine copies are still under the inactive container.
    EXPECT_EQ(Stats().CollisionObjects, 1);
    EXPECT_LT(copies[0]->Position().y, 3.0f);

    copies[0]->SetParent(idle);  // recycled
    EXPECT_FALSE(body->IsInSimulation());
    Steps(1);
    EXPECT_EQ(Stats().CollisionObjects, 0);
}

TEST_F(SimulationMembershipTest, CollidersAreStaticUntilTheirObjectGetsABody) {
    GameObject* box = Box("box", {0, 5, 0}, Motion::Static);
    auto* collider = box->GetComponent<BoxCollider>();
    Steps(10);
    EXPECT_EQ(box->Position(), Vector3(0, 5, 0));
    EXPECT_EQ(collider->AttachedRigidBody(), nullptr);

    auto* body = box->AddComponent<RigidBody>();
    EXPECT_EQ(collider->AttachedRigidBody(), body);
    Steps(10);
    EXPECT_LT(box->Position().y, 5.0f);
    // Still one object: the collider has become the shape of the body and no longer stands in the
    // world as a static object of its own.
    EXPECT_EQ(Stats().CollisionObjects, 1);

    body->SetEnabled(false);  // the collider stays behind, static where the body left it
    Vector3 at = box->Position();
    Steps(10);
    EXPECT_EQ(box->Position(), at);
    EXPECT_EQ(Stats().Bodies, 0);
    EXPECT_EQ(Stats().CollisionObjects, 1);
    GameObject* ball = Ball("ball", at + Vector3{0, 2, 0});
    Steps(100);
    // Half the unit box plus the ball's radius, 0.5 + 0.5, puts the ball's centre 1 above the box;
    // it was dropped from 2 above.
    EXPECT_NEAR(ball->Position().y, at.y + 1.0f, 0.05f);  // and still holds what lands on it
}

TEST_F(SimulationMembershipTest, EngineResetDropsEveryBody) {
    // Unit cubes 2 apart leave gaps of 1, so they touch the floor but not each other. Its top is
    // at -1.5 and their undersides start at -0.5; that fall of 1 takes about 22 steps, so after 50
    // there are contacts for the reset to drop.
    for (int i = 0; i < 5; ++i) Box("box", {static_cast<float>(i) * 2, 0, 0});
    Box("floor", {0, -2, 0}, Motion::Static, {20, 1, 20});
    Steps(50);
    // The floor has no rigid body and is not counted here, only among the collision objects.
    ASSERT_EQ(Stats().Bodies, 5);
    Engine::Reset();
    PhysicsStats s = Stats();
    EXPECT_EQ(s.CollisionObjects, 0);
    EXPECT_EQ(s.OverlappingPairs, 0);
    EXPECT_EQ(s.TouchingManifolds, 0);
    EXPECT_EQ(PhysicsWorld::Instance().Gravity(), Vector3(0, -9.81f, 0));
    // The world must also be usable after the reset: a new body joins, is the only one counted and
    // falls under the default gravity.
    GameObject* again = Box("again", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(Stats().Bodies, 1);
    EXPECT_LT(again->Position().y, 0.0f);
}

}  // namespace
