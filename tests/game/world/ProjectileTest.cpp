// The projectile on the real physics: steered along its path, detonating the island it touches once,
// reporting a miss exactly once when it leaves play, and falling free after an obstacle.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/world/ObstacleBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "support/EventRecorder.h"
#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

/// An out-of-play volume as the islands author them: whatever projectile enters is disposed of.
class OutOfPlay : public Component {
    CUBEISLES_COMPONENT(OutOfPlay)
public:
    OutOfPlay() = default;
    OutOfPlay(const OutOfPlay&) = default;

protected:
    void OnTriggerEnter(Collider& other) override {
        if (auto* p = other.GetGameObject()->GetComponentInParent<ProjectileBehaviour>())
            p->DisposeProjectile();
    }
};

class ProjectileTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Shots.RecordShots();
    }

    /// A ball as the launcher holds it: solid and trigger spheres, no gravity until it hits an obstacle.
    ProjectileBehaviour* MakeProjectile(Vector3 at, float travelTime = 1.0f) {
        GameObject* go = GameObject::Create("Projectile");
        go->SetPosition(at);
        auto* body = go->AddComponent<RigidBody>();
        body->SetUseGravity(false);
        go->AddComponent<SphereCollider>(0.4f)->SetLayer(Layer("Projectile"));
        auto* trigger = go->AddComponent<SphereCollider>(0.5f);
        trigger->SetIsTrigger(true);
        trigger->SetLayer(Layer("Projectile"));
        GameObject* trail = GameObject::Create("Trail", go);
        auto* p = go->AddComponent<ProjectileBehaviour>();
        p->rigid = body;
        p->projectileCollider = trigger;
        p->trailObject = trail;
        p->travelTime = travelTime;
        p->collisionLayers = PhysicsLayers::GetMask({"Obstacle"});
        return p;
    }
    /// A 3-cube island, frozen by its exploder, centred at `at`.
    RigidbodyExploder* MakeIsland(const char* name, Vector3 at) {
        GameObject* island = GameObject::Create(name);
        island->SetPosition(at);
        auto* exploder = island->AddComponent<RigidbodyExploder>();
        std::vector<RigidBody*> bodies;
        for (int i = -1; i <= 1; ++i) {
            GameObject* cube = Box("Cube", at + Vector3{static_cast<float>(i), 0, 0}, Motion::Dynamic,
                                   Vector3::One(), island);
            cube->GetComponent<BoxCollider>()->SetLayer(Layer("Voxel"));
            bodies.push_back(cube->GetComponent<RigidBody>());
        }
        exploder->Initialize(bodies);
        return exploder;
    }
    static bool Frozen(const RigidbodyExploder& e) {
        for (auto& b : e.Rigidbodies())
            if (!b->IsKinematic() || b->UseGravity()) return false;
        return true;
    }
    static bool Freed(const RigidbodyExploder& e) {
        for (auto& b : e.Rigidbodies())
            if (b->IsKinematic() || !b->UseGravity() || b->Constraints() != RigidbodyConstraints::None)
                return false;
        return true;
    }

    test::EventRecorder Shots;
};

}  // namespace

TEST_F(ProjectileTest, FollowsTheCurveThenFliesStraightOnFromNinetyNinePercent) {
    ProjectileBehaviour* p = MakeProjectile({0, 0, 0});
    GameObject* trail = p->GetGameObject()->FindChild("Trail");
    Steps(1);
    EXPECT_FALSE(trail->ActiveSelf()) << "no trail while loaded";
    const Path path({0, 0, 0}, {4, 1, 5}, {0, 2, 10});
    p->Launch(path);
    EXPECT_EQ(Shots.Count("Launched"), 1);
    EXPECT_TRUE(trail->ActiveSelf());
    Steps(25);  // half the travel time
    Vector3 mid = SimpleBezier::GetPoint(path, 0.5f), at = p->GetGameObject()->Position();
    EXPECT_NEAR(at.x, mid.x, 1e-2f);
    EXPECT_NEAR(at.y, mid.y, 1e-2f);
    EXPECT_NEAR(at.z, mid.z, 1e-2f);

    Steps(24);  // t = 0.98: still steering
    const Vector3 last = p->rigid->Velocity();
    Steps(10);  // t >= 0.99: the last steering velocity, unchanged
    EXPECT_TRUE(p->FollowsTrajectory());
    Vector3 v = p->rigid->Velocity();
    EXPECT_NEAR(v.x, last.x, 1e-3f);
    EXPECT_NEAR(v.z, last.z, 1e-3f);
    EXPECT_GT(p->GetGameObject()->Position().z, 10.5f) << "it flies on past the target";
}

TEST_F(ProjectileTest, TouchingAnIslandDetonatesOnceAndFreesOnlyThatIsland) {
    RigidbodyExploder* island = MakeIsland("Island", {0, 0, 8});
    RigidbodyExploder* next = MakeIsland("NextIsland", {0, 0, 40});
    ProjectileBehaviour* p = MakeProjectile({0, 0, 0});
    WeakRef<GameObject> ball = p->GetGameObject();
    Steps(2);
    ASSERT_TRUE(Frozen(*island));
    p->Launch(Path({0, 0, 0}, {0, 0, 5}, {0, 0, 10}));
    for (int i = 0; i < 60 && ball; ++i) Steps(1);
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_FALSE(ball) << "the detonated projectile is gone";
    EXPECT_TRUE(island->HasExploded());
    EXPECT_TRUE(Freed(*island));
    EXPECT_FALSE(next->HasExploded());
    EXPECT_TRUE(Frozen(*next)) << "the next island is untouched";
    Steps(30);
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_EQ(Shots.Count("Missed"), 0);
}

TEST_F(ProjectileTest, SecondTouchAndLateDisposalAfterDetonationDoNothing) {
    RigidbodyExploder* island = MakeIsland("Island", {0, 0, 8});
    ProjectileBehaviour* p = MakeProjectile({0, 0, 0});
    Steps(1);
    p->Launch(Path({0, 0, 0}, {0, 0, 5}, {0, 0, 10}));
    // Run until the detonation, then, in the same frame, let the out-of-play volume dispose of it.
    bool disposedLate = false;
    auto token = ProjectileBehaviour::Detonated.Subscribe([&](ProjectileBehaviour* q) {
        q->DisposeProjectile();
        disposedLate = true;
    });
    for (int i = 0; i < 60 && !disposedLate; ++i) Steps(1);
    token.Reset();
    EXPECT_TRUE(island->HasExploded());
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_EQ(Shots.Count("Missed"), 0) << "no miss after a detonation";
}

TEST_F(ProjectileTest, LeavingPlayIsOneMissAndATimeOutIsNone) {
    MakeIsland("Island", {0, 0, 8});
    GameObject* floor = Box("OutOfPlay", {0, -6, 0}, Motion::Static, {80, 1, 80});
    floor->GetComponent<BoxCollider>()->SetIsTrigger(true);
    floor->AddComponent<OutOfPlay>();

    // Aimed down and away from the island: it drops into the out-of-play volume.
    ProjectileBehaviour* p = MakeProjectile({0, 0, 0});
    WeakRef<GameObject> ball = p->GetGameObject();
    Steps(1);
    p->Launch(Path({0, 0, 0}, {-6, -2, 3}, {-12, -8, 6}));
    for (int i = 0; i < 80 && ball; ++i) Steps(1);
    EXPECT_FALSE(ball);
    EXPECT_EQ(Shots.Count("Missed"), 1);
    EXPECT_EQ(Shots.Count("Detonated"), 0);

    // The launch time-out removes the projectile; a disposal arriving in the same frame adds no miss.
    ProjectileBehaviour* q = MakeProjectile({0, 0, 0});
    Steps(1);
    q->Launch(Path({0, 0, 0}, {0, 5, 0}, {0, 10, 0}));
    Steps(3);
    GameObject::Destroy(q->GetGameObject());
    q->DisposeProjectile();
    Steps(2);
    EXPECT_EQ(Shots.Count("Missed"), 1);

    // A projectile disposed of before it was launched was never in play: no miss either.
    ProjectileBehaviour* loaded = MakeProjectile({0, 0, 0});
    Steps(1);
    loaded->DisposeProjectile();
    loaded->DisposeProjectile();
    Steps(1);
    EXPECT_EQ(Shots.Count("Missed"), 1);
}

TEST_F(ProjectileTest, ObstacleStopsTheSteeringAndGravityTakesOver) {
    GameObject* post = Box("Post", {0, 0, 5}, Motion::Dynamic, {2, 4, 1});
    post->GetComponent<BoxCollider>()->SetLayer(Layer("Obstacle"));
    post->AddComponent<ObstacleBehaviour>();
    ProjectileBehaviour* p = MakeProjectile({0, 0, 0});
    Steps(1);
    EXPECT_TRUE(post->GetComponent<RigidBody>()->IsKinematic()) << "obstacles are not pushed";
    p->Launch(Path({0, 0, 0}, {0, 0, 5}, {0, 0, 10}));
    for (int i = 0; i < 40 && !p->HitObstacle(); ++i) Steps(1);
    ASSERT_TRUE(p->HitObstacle());
    EXPECT_FALSE(p->FollowsTrajectory());
    EXPECT_TRUE(p->rigid->UseGravity());
    const float y = p->GetGameObject()->Position().y;
    Steps(30);
    EXPECT_LT(p->GetGameObject()->Position().y, y - 0.5f) << "it falls";
    EXPECT_NEAR(post->Position().z, 5, 1e-4f);
    EXPECT_EQ(Shots.Count("Missed") + Shots.Count("Detonated"), 0);
}

TEST_F(ProjectileTest, MovingCylinderRisesAndSinksForEverUntilSwitchedOff) {
    GameObject* cylinder = Box("Cylinder", {0, 1, 5}, Motion::Dynamic, {1, 2, 1});
    auto* mover = cylinder->AddComponent<MovableCylinderObstacleBehaviour>();
    mover->_delay = 0.2f;
    mover->_moveTime = 0.5f;
    mover->_moveAmount = 2;
    // Re-enable so the authored numbers set after AddComponent are the ones the move uses.
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    EXPECT_FLOAT_EQ(mover->YTarget(), 3);
    EXPECT_TRUE(cylinder->GetComponent<RigidBody>()->IsKinematic());
    Seconds(0.15f);
    EXPECT_NEAR(cylinder->LocalPosition().y, 1, 1e-4f) << "still in its delay";
    // Over three rise-and-sink cycles (0.7 s up with the delay, 0.7 s back) it spans the whole move,
    // reaching the top and the bottom again and again.
    float lo = 1e9f, hi = -1e9f;
    int tops = 0;
    bool atTop = false;
    for (int i = 0; i < 250; ++i) {
        Frames(1);
        const float y = cylinder->LocalPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        if (y > 2.95f && !atTop) ++tops;
        atTop = y > 2.95f;
    }
    EXPECT_NEAR(lo, 1, 0.05f);
    EXPECT_NEAR(hi, 3, 0.05f);
    EXPECT_EQ(tops, 3);
    mover->SetEnabled(false);
    EXPECT_FALSE(mover->IsMoving());
    const float y = cylinder->LocalPosition().y;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(cylinder->LocalPosition().y, y) << "switched off, it stays";
}
