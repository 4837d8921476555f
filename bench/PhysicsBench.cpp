// The blast: an island of 1,000 cubes standing frozen on a field, then exploded and stepped 250 times at
// 0.02 s (five seconds of flight, tumbling and settling). Once through the engine layer (game objects with
// RigidBody and BoxCollider, the frame loop, transform write-back, contact and trigger callbacks), and once
// as the same scene in Bullet alone (btRigidBody with a default motion state, the same world settings).
// The two simulate exactly the same motion (their awake_at_end and mean_height counters agree), so the
// difference is the engine layer's cost. BM_BlastRatio runs both in every iteration, alternating which
// goes first, and reports engine / Bullet thread CPU time.
// This program includes Bullet itself because the baseline must be Bullet without the engine layer.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/PairedTiming.h"

using namespace cubeisles;

namespace {

constexpr int kSide = 10;  // 10 x 10 x 10 cubes
constexpr float kEdge = 0.5f;
constexpr int kSteps = 250;
constexpr float kDt = 0.02f;
const Vector3 kIslandOrigin{0, 1, 0};
const Vector3 kFieldCentre{2.25f, 0.25f, 2.25f};
const Vector3 kFieldSize{40, 1, 40};
const Vector3 kCatcherCentre{0, -6, 0};
const Vector3 kCatcherSize{200, 2, 200};
// Where a projectile touching the front face low down would set the blast off.
const Vector3 kBlastCentre{2.25f, 1.0f, -0.25f};
constexpr float kBlastForce = 12;
constexpr float kBlastRadius = 8;
constexpr float kUpwards = 1.5f;
const Vector3 kProjectileShare{0, 0, 0.3f};  // projectile velocity x damping, added to every cube
constexpr float kMaxAngular = 5;

Vector3 CubePosition(int x, int y, int z) {
    return kIslandOrigin + Vector3{float(x), float(y), float(z)} * kEdge;
}

// --- the engine layer ---

struct ContactCounter : Component {
    CUBEISLES_COMPONENT(ContactCounter)
    int Contacts = 0;
    int Enters = 0;
    int Exits = 0;

protected:
    void OnCollisionEnter(const Collision&) override { ++Contacts; }
    void OnTriggerEnter(Collider&) override { ++Enters; }
    void OnTriggerExit(Collider&) override { ++Exits; }
};

struct EngineScene {
    std::vector<RigidBody*> Bodies;
    ContactCounter* Field = nullptr;
    ContactCounter* Catcher = nullptr;
};

EngineScene BuildEngineScene() {
    Engine::Reset();
    EngineScene s;
    const int voxel = PhysicsLayers::NameToLayer("Voxel");
    GameObject* field = GameObject::Create("field");
    field->SetPosition(kFieldCentre);
    field->AddComponent<BoxCollider>(kFieldSize);
    s.Field = field->AddComponent<ContactCounter>();
    GameObject* catcher = GameObject::Create("catcher");
    catcher->SetPosition(kCatcherCentre);
    catcher->AddComponent<BoxCollider>(kCatcherSize)->SetIsTrigger(true);
    s.Catcher = catcher->AddComponent<ContactCounter>();

    GameObject* cube = GameObject::CreateTemplate("cube");
    cube->AddComponent<RigidBody>();
    cube->AddComponent<BoxCollider>()->SetLayer(voxel);
    GameObject* volume = GameObject::Create("volume");
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            for (int z = 0; z < kSide; ++z) {
                GameObject* c = GameObject::Instantiate(cube, volume);
                c->SetLocalPosition(CubePosition(x, y, z));
                c->SetLocalScale(Vector3::One() * kEdge);
                auto* body = c->GetComponent<RigidBody>();
                body->SetMaxAngularVelocity(kMaxAngular);
                body->SetConstraints(RigidbodyConstraints::FreezeAll);
                body->SetIsKinematic(true);
                body->SetUseGravity(false);
                body->Sleep();
                s.Bodies.push_back(body);
            }
    Engine::Loop().RunFrames(3, kDt);  // built and asleep
    return s;
}

void ExplodeAndStepEngine(EngineScene& s) {
    for (RigidBody* b : s.Bodies) {
        b->SetConstraints(RigidbodyConstraints::None);
        b->SetIsKinematic(false);
        b->SetUseGravity(true);
        b->AddForce(kProjectileShare, ForceMode::Impulse);
        b->AddExplosionForce(kBlastForce, kBlastCentre, kBlastRadius, kUpwards, ForceMode::Impulse);
    }
    for (int i = 0; i < kSteps; ++i) Engine::Loop().RunFrame(kDt);
}

// --- Bullet alone ---

// btDefaultMotionState plus the cap on turning speed that the island's cubes ask for (Bullet has none), so
// that both sides simulate the same motion.
struct CappedMotionState : btDefaultMotionState {
    explicit CappedMotionState(const btTransform& t) : btDefaultMotionState(t) {}
    btRigidBody* Body = nullptr;
    void setWorldTransform(const btTransform& t) override {
        btDefaultMotionState::setWorldTransform(t);
        const btVector3 w = Body->getAngularVelocity();
        if (w.length2() > kMaxAngular * kMaxAngular) Body->setAngularVelocity(w * (kMaxAngular / w.length()));
    }
};

struct BulletScene {
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    std::unique_ptr<btBoxShape> CubeShape, FieldShape, CatcherShape;
    std::unique_ptr<btCollisionObject> Field, Catcher;
    std::vector<std::unique_ptr<CappedMotionState>> Motions;
    std::vector<std::unique_ptr<btRigidBody>> Bodies;

    ~BulletScene() {
        for (auto& b : Bodies) World->removeRigidBody(b.get());
        World->removeCollisionObject(Field.get());
        World->removeCollisionObject(Catcher.get());
    }
};

std::unique_ptr<BulletScene> BuildBulletScene() {
    auto s = std::make_unique<BulletScene>();
    s->Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    s->Dispatcher = std::make_unique<btCollisionDispatcher>(s->Configuration.get());
    s->Broadphase = std::make_unique<btDbvtBroadphase>();
    s->Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s->World = std::make_unique<btDiscreteDynamicsWorld>(s->Dispatcher.get(), s->Broadphase.get(),
                                                         s->Solver.get(), s->Configuration.get());
    s->World->setGravity(btVector3(0, -9.81f, 0));
    s->World->setForceUpdateAllAabbs(false);

    auto addStatic = [&](std::unique_ptr<btBoxShape>& shape, std::unique_ptr<btCollisionObject>& object,
                         Vector3 centre, Vector3 size, bool trigger) {
        shape = std::make_unique<btBoxShape>(physics::ToBt(size * 0.5f));
        physics::SizeBox(*shape, physics::ToBt(size * 0.5f));
        object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), physics::ToBt(centre)));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        object->setActivationState(ISLAND_SLEEPING);
        object->setFriction(0.6f);
        s->World->addCollisionObject(object.get());
    };
    addStatic(s->FieldShape, s->Field, kFieldCentre, kFieldSize, false);
    addStatic(s->CatcherShape, s->Catcher, kCatcherCentre, kCatcherSize, true);

    const btVector3 half(kEdge * 0.5f, kEdge * 0.5f, kEdge * 0.5f);
    s->CubeShape = std::make_unique<btBoxShape>(half);
    physics::SizeBox(*s->CubeShape, half);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            for (int z = 0; z < kSide; ++z) {
                btTransform t(btQuaternion::getIdentity(), physics::ToBt(CubePosition(x, y, z)));
                s->Motions.push_back(std::make_unique<CappedMotionState>(t));
                // Frozen and kinematic, as an island stands before the blast.
                btRigidBody::btRigidBodyConstructionInfo info(0, s->Motions.back().get(), s->CubeShape.get());
                info.m_linearSleepingThreshold = physics::kSleepLinearThreshold;
                info.m_angularSleepingThreshold = physics::kSleepAngularThreshold;
                info.m_friction = 0.6f;
                info.m_angularDamping = 0.05f;
                auto body = std::make_unique<btRigidBody>(info);
                s->Motions.back()->Body = body.get();
                body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setLinearFactor(btVector3(0, 0, 0));
                body->setAngularFactor(btVector3(0, 0, 0));
                s->World->addRigidBody(body.get());
                body->setActivationState(ISLAND_SLEEPING);
                s->Bodies.push_back(std::move(body));
            }
    for (int i = 0; i < 3; ++i) s->World->stepSimulation(kDt, 0, kDt);  // as the engine's scene
    return s;
}

// The same blast as RigidBody::AddExplosionForce, in the same arithmetic (a chaotic pile of 1,000 cubes
// turns a last-bit difference into another outcome): linear fall-off from the point of the cube nearest
// the centre, pushed from the lowered centre toward the cube's centre, applied at that nearest point, and
// the turning speed capped at once.
void ExplodeBullet(btRigidBody& body) {
    const Vector3 com = physics::FromBt(body.getCenterOfMassPosition());
    const Bounds bounds{com, Vector3::One() * (kEdge * 0.5f)};
    const Vector3 nearest = bounds.ClosestPoint(kBlastCentre);
    const float d = Vector3::Distance(nearest, kBlastCentre);
    if (d >= kBlastRadius) return;
    const float strength = kBlastForce * (1.0f - d / kBlastRadius);
    Vector3 direction = (com - (kBlastCentre - Vector3::Up() * kUpwards)).Normalized();
    body.applyImpulse(physics::ToBt(direction * strength), physics::ToBt(nearest - com));
    const btVector3 w = body.getAngularVelocity();
    if (w.length2() > kMaxAngular * kMaxAngular) body.setAngularVelocity(w * (kMaxAngular / w.length()));
}

void ExplodeAndStepBullet(BulletScene& s) {
    for (auto& b : s.Bodies) {
        btRigidBody& body = *b;
        btVector3 inertia(0, 0, 0);
        s.CubeShape->calculateLocalInertia(1, inertia);
        body.setMassProps(1, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        body.updateInertiaTensor();
        body.setLinearFactor(btVector3(1, 1, 1));
        body.setAngularFactor(btVector3(1, 1, 1));
        body.setGravity(s.World->getGravity());
        body.activate(true);
        body.applyCentralImpulse(physics::ToBt(kProjectileShare));
        ExplodeBullet(body);
    }
    // A kinematic body was filed as static in the broadphase; file it as dynamic and let it meet its
    // neighbours.
    for (auto& b : s.Bodies) {
        btBroadphaseProxy* proxy = b->getBroadphaseHandle();
        proxy->m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        proxy->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
        btVector3 lo, hi;
        b->getAabb(lo, hi);
        btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        s.Broadphase->setAabbForceUpdate(proxy, lo - margin, hi + margin, s.Dispatcher.get());
    }
    for (int i = 0; i < kSteps; ++i) s.World->stepSimulation(kDt, 0, kDt);
}

// --- the benchmarks ---

void ReportEngine(benchmark::State& state, const EngineScene& s) {
    int awake = 0;
    double height = 0;
    for (RigidBody* b : s.Bodies) {
        awake += b->IsSleeping() ? 0 : 1;
        height += b->Position().y;
    }
    state.counters["awake_at_end"] = awake;
    state.counters["mean_height"] = height / double(s.Bodies.size());
    state.counters["field_contacts"] = s.Field->Contacts;
}

void ReportBullet(benchmark::State& state, const BulletScene& s) {
    int awake = 0;
    double height = 0;
    for (auto& b : s.Bodies) {
        awake += b->isActive() ? 1 : 0;
        height += b->getCenterOfMassPosition().y();
    }
    state.counters["awake_at_end"] = awake;
    state.counters["mean_height"] = height / double(s.Bodies.size());
}

void BM_BlastEngine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        EngineScene s = BuildEngineScene();
        state.ResumeTiming();
        ExplodeAndStepEngine(s);
        state.PauseTiming();
        ReportEngine(state, s);
        Engine::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlastEngine)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_BlastBulletAlone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BulletScene> s = BuildBulletScene();
        state.ResumeTiming();
        ExplodeAndStepBullet(*s);
        state.PauseTiming();
        ReportBullet(state, *s);
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlastBulletAlone)->Unit(benchmark::kMillisecond)->Iterations(4);

// Both in every iteration, one after the other, so that what the machine does meanwhile falls on both
// alike. Reports the mean times, the ratio of the totals and the median of the per-iteration ratios.
void BM_BlastRatio(benchmark::State& state) {
    using bench::ThreadSeconds;
    bench::ReportPairedRatio(
        state, "engine",
        [] {
            EngineScene e = BuildEngineScene();
            const double t0 = ThreadSeconds();
            ExplodeAndStepEngine(e);
            const double seconds = ThreadSeconds() - t0;
            Engine::Reset();
            return seconds;
        },
        "bullet",
        [] {
            std::unique_ptr<BulletScene> b = BuildBulletScene();
            const double t0 = ThreadSeconds();
            ExplodeAndStepBullet(*b);
            return ThreadSeconds() - t0;
        });
}
BENCHMARK(BM_BlastRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
