// An island of cubes as the game builds it: frozen, kinematic and asleep until the blast, then thrown
// apart by the explosion impulse.

#include <gtest/gtest.h>

#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using cubeisles::test::Motion;

namespace {

class IslandTest : public cubeisles::test::PhysicsTest {
protected:
    /// n x n x n touching cubes of edge `size` from the pool's template, frozen, on the three voxel layers.
    std::vector<GameObject*> BuildIsland(int n, float size = 0.5f) {
        GameObject* cubeTemplate = GameObject::CreateTemplate("cube");
        cubeTemplate->AddComponent<RigidBody>();
        cubeTemplate->AddComponent<BoxCollider>();
        GameObject* volume = GameObject::Create("volume");
        std::vector<GameObject*> cubes;
        const int layers[] = {Layer("Voxel"), Layer("Voxel2"), Layer("Voxel3")};
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z) {
                    GameObject* cube = GameObject::Instantiate(cubeTemplate, volume);
                    cube->SetLocalPosition(Vector3{float(x), float(y), float(z)} * size);
                    cube->SetLocalScale(Vector3::One() * size);
                    PhysicsLayers::SetLayer(*cube, layers[cubes.size() % 3]);
                    Freeze(*cube->GetComponent<RigidBody>());
                    cubes.push_back(cube);
                }
        return cubes;
    }
};

TEST_F(IslandTest, FrozenSleepingIslandStaysPutAndCostsNothing) {
    std::vector<GameObject*> cubes = BuildIsland(5);
    Box("field", {1, -1.0f, 1}, Motion::Static, {10, 1, 10});
    std::vector<Vector3> start;
    for (GameObject* c : cubes) start.push_back(c->Position());
    Steps(2);
    Steps(200);
    for (std::size_t i = 0; i < cubes.size(); ++i) ASSERT_EQ(cubes[i]->Position(), start[i]);
    PhysicsStats s = Stats();
    EXPECT_EQ(s.Bodies, 125);
    EXPECT_EQ(s.AwakeBodies, 0);
    EXPECT_EQ(s.OverlappingPairs, 0);  // kinematic against kinematic or static: nothing to pair
    EXPECT_EQ(s.SolverManifolds, 0);
    EXPECT_EQ(s.MovedLastStep, 0);
    EXPECT_EQ(s.TeleportedLastSync, 0);
}

TEST_F(IslandTest, ExplosionPushesAwayFromItsCentreMoreStronglyWhenNearer) {
    struct Case {
        Vector3 Direction;  ///< from the centre, each cube on its own line so none hits another
        float Distance;     ///< from the centre to the near face of the cube
    };
    const Case cases[] = {{{1, 0, 0}, 0.5f}, {{-1, 0, 0}, 2}, {{0, 0, 1}, 4}, {{0, 0, -1}, 6}};
    std::vector<RigidBody*> bodies;
    for (const Case& c : cases) {
        GameObject* cube = Box("cube", c.Direction * (c.Distance + 0.5f));
        Freeze(*cube->GetComponent<RigidBody>());
        bodies.push_back(cube->GetComponent<RigidBody>());
    }
    Steps(1);
    for (RigidBody* b : bodies) {
        Unfreeze(*b);
        b->SetUseGravity(false);
        b->AddExplosionForce(10, Vector3::Zero(), 5, 0, ForceMode::Impulse);
    }
    Steps(25);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Distance);
        // Linear fall-off: strength 10 * (1 - d / 5) on a 1 kg cube, along the line from the centre.
        const float speed = c.Distance < 5 ? 10 * (1 - c.Distance / 5) : 0;
        const Vector3 v = bodies[i]->Velocity();
        EXPECT_NEAR(Vector3::Dot(v, c.Direction), speed, 1e-4f);
        EXPECT_NEAR((v - c.Direction * speed).Length(), 0.0f, 1e-4f);
        const Vector3 moved = bodies[i]->Position() - c.Direction * (c.Distance + 0.5f);
        EXPECT_NEAR(Vector3::Dot(moved, c.Direction), speed * 0.5f, 1e-3f);
    }
}

TEST_F(IslandTest, UpwardsModifierLowersTheCentreSoTheBlastLifts) {
    GameObject* cube = Box("cube", {2, 0, 0});
    auto* body = cube->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->AddExplosionForce(10, Vector3::Zero(), 5, 1.5f, ForceMode::Impulse);
    Vector3 v = body->Velocity();
    EXPECT_GT(v.x, 0.0f);
    EXPECT_NEAR(v.y / v.x, 1.5f / 2.0f, 1e-3f);  // along the line from (0, -1.5, 0) to the cube
    EXPECT_NEAR(v.Length(), 10 * (1 - 1.5f / 5), 1e-3f);
    EXPECT_GT(body->AngularVelocity().Length(), 0.1f);  // pushed at its near face, off its centre line
}

TEST_F(IslandTest, BlastThrowsTheWholeIslandApart) {
    std::vector<GameObject*> cubes = BuildIsland(4);
    Box("field", {0.75f, -1.0f, 0.75f}, Motion::Static, {20, 1, 20});
    Steps(5);
    const Vector3 centre{0.75f, -0.25f, -0.25f};  // below the front face, the way a projectile hits
    std::vector<float> before;
    for (GameObject* c : cubes) {
        before.push_back(Vector3::Distance(c->Position(), centre));
        auto* b = c->GetComponent<RigidBody>();
        Unfreeze(*b);
        b->AddForce({0, 0, 2}, ForceMode::Impulse);  // the projectile's share
        b->AddExplosionForce(8, centre, 6, 1, ForceMode::Impulse);
    }
    Steps(15);
    int awake = 0;
    double nearMoved = 0, farMoved = 0;
    int nearCount = 0, farCount = 0;
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        auto* b = cubes[i]->GetComponent<RigidBody>();
        EXPECT_TRUE(b->UseGravity());
        EXPECT_EQ(b->Constraints(), RigidbodyConstraints::None);
        awake += b->IsSleeping() ? 0 : 1;
        float after = Vector3::Distance(cubes[i]->Position(), centre);
        EXPECT_GT(after, before[i]) << "cube " << i;
        (before[i] < 1.5f ? nearMoved : farMoved) += after - before[i];
        (before[i] < 1.5f ? nearCount : farCount) += 1;
    }
    EXPECT_EQ(awake, 64);
    ASSERT_GT(nearCount, 0);
    ASSERT_GT(farCount, 0);
    EXPECT_GT(nearMoved / nearCount, farMoved / farCount);
    EXPECT_EQ(Stats().AwakeBodies, 64);
}

}  // namespace
