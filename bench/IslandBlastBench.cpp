// The blast of a shipped island against Bullet alone. The largest design is built as the game builds it
// (IslandFactory template, SceneController copy, cubes from the pool, VolumeBehaviour, RigidbodyExploder),
// blown up by its exploder and stepped 250 times at 0.02 s through the whole frame loop. The Bullet-alone
// side is made from that very scene, read back through the engine's public components when the island
// stands armed: every collider in the simulation becomes a Bullet object of the same shape, pose, layer
// (group and mask from the same collision matrix), friction and restitution, and every body keeps its
// mass, damping, turning cap, kinematic flag and sleep. Its blast is the exploder's own arithmetic on the
// same cubes, so both sides give the same impulses; awake_at_end and mean_height show they fly alike.
//   IslandBlastGame        — the game's classes, the frame loop and the engine layer over Bullet;
//   IslandBlastBulletAlone — the same bodies in a bare btDiscreteDynamicsWorld;
//   IslandBlastRatio       — both in every iteration, alternating which goes first; game / Bullet
//                            thread CPU time.
// The design's trigger volumes are left out: with them cubes that leave the island go back to the pool and
// water slows them, which is game behaviour Bullet alone has no counterpart for (BlastBench shows the
// island with them). This program includes Bullet itself because the baseline must be Bullet without the
// engine layer.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletBackend.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/PairedTiming.h"

using namespace cubeisles;

namespace {

constexpr int kSteps = 250;
constexpr float kStep = 0.02f;

/// The shipped design with the most cubes, without its trigger volumes.
const IslandTemplateData& Design() {
    static const IslandTemplateData design = [] {
        std::optional<IslandTemplateData> best;
        for (auto& d : LoadIslandTemplates(std::filesystem::path(CUBEISLES_CONTENT_DIR) / "islands"))
            if (!best || d.VoxelVolume.Cubes.size() > best->VoxelVolume.Cubes.size()) best = d;
        IslandTemplateData bare = best.value_or(IslandTemplateData{});
        bare.Volumes.clear();
        return bare;
    }();
    return design;
}

Vector3 Abs(Vector3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

Vector3 BlastPoint(const GameObject& volume) {
    return volume.TransformPoint({0, 1.0f, -2.0f});
}

// --- the game ---

struct GameIsland {
    std::optional<SceneController> Scene;
    VolumeBehaviour* Volume = nullptr;
};

/// The island standing armed: cubes built and frozen, one more frame run, as a stage waits for its shot.
bool BuildGame(GameIsland& g) {
    g.Scene.reset();
    Engine::Reset();
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    g.Scene.emplace(std::vector<IslandBehaviour*>{IslandFactory::BuildTemplate(Design())});
    IslandBehaviour* island = g.Scene->CurrentIsland();
    g.Volume = island ? island->VoxelVolume() : nullptr;
    if (!g.Volume) return false;
    for (int i = 0; i < 600 && !g.Volume->IsSpawned(); ++i) Engine::Loop().RunFrame(kStep);
    Engine::Loop().RunFrame(kStep);
    return g.Volume->IsSpawned() && g.Volume->Exploder();
}

void ExplodeAndStepGame(GameIsland& g) {
    g.Volume->Exploder()->Explode(BlastPoint(*g.Volume->GetGameObject()), nullptr);
    for (int i = 0; i < kSteps; ++i) Engine::Loop().RunFrame(kStep);
}

// --- the scene read back from the engine ---

/// One collider in the simulation, with its body's settings when it has one.
struct Part {
    bool Sphere = false;
    Vector3 HalfExtents;  ///< box, world units
    float Radius = 0;     ///< sphere, world units
    Vector3 Centre;       ///< world position of the shape's centre (a body's centre of mass)
    Quaternion Rotation;
    int Layer = -1;
    bool Trigger = false;
    float Friction = 0, Restitution = 0;
    bool HasBody = false;
    bool Kinematic = false, UseGravity = false, Asleep = false;
    float Mass = 1, Drag = 0, AngularDrag = 0, MaxAngularVelocity = 0;
    RigidbodyConstraints Constraints = RigidbodyConstraints::None;
    bool Cube = false;  ///< one of the exploder's bodies
};

struct Blast {
    Vector3 Position;
    float Force = 0, Radius = 0, Upwards = 0;
};

struct Snapshot {
    std::vector<Part> Parts;
    Blast Explosion;
    std::string Error;
};

Snapshot Read(const GameIsland& g) {
    Snapshot s;
    const RigidbodyExploder& exploder = *g.Volume->Exploder();
    s.Explosion = {BlastPoint(*g.Volume->GetGameObject()), exploder.explosionForce, exploder.explosionRadius,
                   exploder.upwardsModifier};
    std::vector<const RigidBody*> cubes;
    for (const WeakRef<RigidBody>& ref : exploder.Rigidbodies())
        if (const RigidBody* b = ref.Get()) cubes.push_back(b);
    std::vector<Collider*> colliders;
    Engine::ActiveScene().FindObjectsOfType<Collider>(colliders);
    std::vector<const RigidBody*> seen;
    for (Collider* c : colliders) {
        if (!c->IsInSimulation()) continue;
        const GameObject& go = *c->GetGameObject();
        const Vector3 scale = go.LossyScale();
        Part p;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            p.HalfExtents = Abs(Vector3::Scale(box->Size(), scale)) * 0.5f;
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            p.Sphere = true;
            p.Radius = sphere->Radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        } else {
            s.Error = "a collider that is neither box nor sphere";
            return s;
        }
        p.Rotation = go.Rotation();
        p.Centre = go.Position() + p.Rotation * Vector3::Scale(c->Center(), scale);
        p.Layer = c->Layer();
        p.Trigger = c->IsTrigger();
        p.Friction = c->Friction();
        p.Restitution = c->Bounciness();
        if (const RigidBody* body = c->AttachedRigidBody(); body && body->IsInSimulation() && !p.Trigger) {
            if (std::find(seen.begin(), seen.end(), body) != seen.end()) {
                s.Error = "a body with two solid colliders (a compound shape) on " + go.Name();
                return s;
            }
            seen.push_back(body);
            p.HasBody = true;
            p.Kinematic = body->IsKinematic();
            p.UseGravity = body->UseGravity();
            p.Asleep = body->IsSleeping();
            p.Mass = body->Mass();
            p.Drag = body->Drag();
            p.AngularDrag = body->AngularDrag();
            p.MaxAngularVelocity = body->MaxAngularVelocity();
            p.Constraints = body->Constraints();
            p.Cube = std::find(cubes.begin(), cubes.end(), body) != cubes.end();
        } else if (body && p.Trigger) {
            s.Error = "a trigger riding on a body (" + go.Name() + ")";
            return s;
        }
        s.Parts.push_back(p);
    }
    return s;
}

// --- Bullet alone ---

// btDefaultMotionState plus the cap on turning speed the cubes carry (Bullet has none), applied where the
// engine applies it: to every body that moved in a step.
struct CappedMotionState : btDefaultMotionState {
    explicit CappedMotionState(const btTransform& t) : btDefaultMotionState(t) {}
    btRigidBody* Body = nullptr;
    float MaxAngular = 0;
    void setWorldTransform(const btTransform& t) override {
        btDefaultMotionState::setWorldTransform(t);
        const btVector3 w = Body->getAngularVelocity();
        if (w.length2() > MaxAngular * MaxAngular) Body->setAngularVelocity(w * (MaxAngular / w.length()));
    }
};

struct BulletCube {
    btRigidBody* Body = nullptr;
    const Part* Source = nullptr;
};

struct BulletIsland {
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::vector<std::unique_ptr<CappedMotionState>> Motions;
    std::vector<std::unique_ptr<btCollisionObject>> Objects;  ///< bodies and bare colliders
    std::vector<BulletCube> Cubes;
    Snapshot From;

    ~BulletIsland() {
        for (auto& o : Objects) World->removeCollisionObject(o.get());
    }
};

int LayerGroup(int layer) {
    return layer >= 0 ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}
int LayerMask(int layer) {
    return layer >= 0 ? static_cast<int>(PhysicsLayers::CollisionMask(layer)) : 0;
}

btVector3 Factor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
    return {HasConstraint(c, x) ? 0.0f : 1.0f, HasConstraint(c, y) ? 0.0f : 1.0f,
            HasConstraint(c, z) ? 0.0f : 1.0f};
}

std::unique_ptr<BulletIsland> BuildBullet(Snapshot snapshot) {
    auto s = std::make_unique<BulletIsland>();
    s->From = std::move(snapshot);
    s->Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    s->Dispatcher = std::make_unique<btCollisionDispatcher>(s->Configuration.get());
    s->Broadphase = std::make_unique<btDbvtBroadphase>();
    s->Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s->World = std::make_unique<btDiscreteDynamicsWorld>(s->Dispatcher.get(), s->Broadphase.get(),
                                                         s->Solver.get(), s->Configuration.get());
    const btVector3 gravity = physics::ToBt(PhysicsWorld::Instance().Gravity());
    s->World->setGravity(gravity);
    s->World->setForceUpdateAllAabbs(false);
    for (const Part& p : s->From.Parts) {
        std::unique_ptr<btCollisionShape> shape;
        if (p.Sphere) {
            shape = std::make_unique<btSphereShape>(std::max(p.Radius, 1e-4f));
        } else {
            auto box = std::make_unique<btBoxShape>(physics::ToBt(p.HalfExtents));
            physics::SizeBox(*box, physics::ToBt(p.HalfExtents));
            shape = std::move(box);
        }
        const btTransform pose(physics::ToBt(p.Rotation), physics::ToBt(p.Centre));
        if (!p.HasBody) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(pose);
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      (p.Trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            object->setActivationState(ISLAND_SLEEPING);
            object->setFriction(p.Friction);
            object->setRestitution(p.Restitution);
            s->World->addCollisionObject(object.get(), LayerGroup(p.Layer), LayerMask(p.Layer));
            s->Objects.push_back(std::move(object));
        } else {
            s->Motions.push_back(std::make_unique<CappedMotionState>(pose));
            CappedMotionState& motion = *s->Motions.back();
            btVector3 inertia(0, 0, 0);
            const btScalar mass = p.Kinematic ? 0.0f : std::max(p.Mass, physics::kMinMass);
            if (!p.Kinematic) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, &motion, shape.get(), inertia);
            info.m_linearSleepingThreshold = physics::kSleepLinearThreshold;
            info.m_angularSleepingThreshold = physics::kSleepAngularThreshold;
            info.m_friction = p.Friction;
            info.m_restitution = p.Restitution;
            info.m_linearDamping = std::clamp(p.Drag, 0.0f, 1.0f);
            info.m_angularDamping = std::clamp(p.AngularDrag, 0.0f, 1.0f);
            auto body = std::make_unique<btRigidBody>(info);
            motion.Body = body.get();
            motion.MaxAngular = p.MaxAngularVelocity;
            if (p.Kinematic)
                body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(!p.Kinematic && p.UseGravity ? gravity : btVector3(0, 0, 0));
            using C = RigidbodyConstraints;
            body->setLinearFactor(
                Factor(p.Constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
            body->setAngularFactor(
                Factor(p.Constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
            // A frozen cube meets nothing until it is blown free (the engine's filter drops pairs with no
            // dynamic side); the blast files it under its layer.
            s->World->addRigidBody(body.get(), LayerGroup(p.Layer), p.Cube ? 0 : LayerMask(p.Layer));
            if (p.Asleep) body->setActivationState(ISLAND_SLEEPING);
            if (p.Cube) s->Cubes.push_back({body.get(), &p});
            s->Objects.push_back(std::move(body));
        }
        s->Shapes.push_back(std::move(shape));
    }
    s->World->stepSimulation(kStep, 0, kStep);  // as the game's armed frame
    return s;
}

// RigidbodyExploder::Explode on a bare btRigidBody: freed, made dynamic, woken, then the explosion impulse
// in RigidBody::AddExplosionForce's arithmetic (fall-off from the nearest point of the cube's world box,
// pushed from the lowered centre, applied at that point) with the turning cap at once.
void ExplodeCube(btDiscreteDynamicsWorld& world, const BulletCube& cube, const Blast& blast) {
    btRigidBody& body = *cube.Body;
    const Part& p = *cube.Source;
    btVector3 inertia(0, 0, 0);
    const btScalar mass = std::max(p.Mass, physics::kMinMass);
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    body.updateInertiaTensor();
    body.setLinearFactor(btVector3(1, 1, 1));
    body.setAngularFactor(btVector3(1, 1, 1));
    body.setGravity(world.getGravity());
    body.activate(true);

    const Vector3 com = physics::FromBt(body.getCenterOfMassPosition());
    const Quaternion r = physics::FromBt(body.getOrientation());
    const Vector3 h = p.HalfExtents;
    const Bounds bounds{com, Abs(r * Vector3::Right()) * h.x + Abs(r * Vector3::Up()) * h.y +
                                 Abs(r * Vector3::Forward()) * h.z};
    const Vector3 nearest = bounds.ClosestPoint(blast.Position);
    float strength = blast.Force;
    if (blast.Radius > 0) {
        const float d = Vector3::Distance(nearest, blast.Position);
        if (d >= blast.Radius) return;
        strength *= 1.0f - d / blast.Radius;
    }
    Vector3 direction = (com - (blast.Position - Vector3::Up() * blast.Upwards)).Normalized();
    if (direction.SqrLength() == 0) direction = Vector3::Up();
    body.applyImpulse(physics::ToBt(direction * strength), physics::ToBt(nearest - com));
    const btVector3 w = body.getAngularVelocity();
    const float max = p.MaxAngularVelocity;
    if (w.length2() > max * max) body.setAngularVelocity(w * (max / w.length()));
}

void ExplodeAndStepBullet(BulletIsland& s) {
    for (const BulletCube& cube : s.Cubes) ExplodeCube(*s.World, cube, s.From.Explosion);
    // Filed under their layer now that they are dynamic, and offered to the broadphase again.
    for (const BulletCube& cube : s.Cubes) {
        btBroadphaseProxy* proxy = cube.Body->getBroadphaseHandle();
        proxy->m_collisionFilterMask = LayerMask(cube.Source->Layer);
        btVector3 lo, hi;
        cube.Body->getAabb(lo, hi);
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                               gContactBreakingThreshold);
        s.Broadphase->setAabbForceUpdate(proxy, lo - margin, hi + margin, s.Dispatcher.get());
    }
    for (int i = 0; i < kSteps; ++i) s.World->stepSimulation(kStep, 0, kStep);
}

// --- the benchmarks ---

void ReportGame(benchmark::State& state, const GameIsland& g) {
    int awake = 0, count = 0;
    double height = 0;
    for (const WeakRef<RigidBody>& ref : g.Volume->Exploder()->Rigidbodies()) {
        const RigidBody* b = ref.Get();
        if (!b || !b->IsInSimulation()) continue;
        ++count;
        awake += b->IsSleeping() ? 0 : 1;
        height += b->WorldCenterOfMass().y;
    }
    state.counters["cubes"] = count;
    state.counters["awake_at_end"] = awake;
    state.counters["mean_height"] = count ? height / count : 0;
}

void ReportBullet(benchmark::State& state, const BulletIsland& s) {
    int awake = 0;
    double height = 0;
    for (const BulletCube& cube : s.Cubes) {
        awake += cube.Body->isActive() ? 1 : 0;
        height += cube.Body->getCenterOfMassPosition().y();
    }
    const auto count = static_cast<double>(s.Cubes.size());
    state.counters["cubes"] = count;
    state.counters["awake_at_end"] = awake;
    state.counters["mean_height"] = count > 0 ? height / count : 0;
    state.counters["objects"] = static_cast<double>(s.Objects.size());
}

/// The island read back from a freshly built game scene; false (with the reason given to `state`) when
/// the scene is not one this comparison can mirror.
bool ReadIsland(benchmark::State& state, GameIsland& g, Snapshot& out) {
    if (!BuildGame(g)) {
        state.SkipWithError("the island did not build");
        return false;
    }
    out = Read(g);
    if (!out.Error.empty()) {
        state.SkipWithError(out.Error.c_str());
        return false;
    }
    return true;
}

void IslandBlastGame(benchmark::State& state) {
    GameIsland g;
    for (auto _ : state) {
        state.PauseTiming();
        if (!BuildGame(g)) {
            state.SkipWithError("the island did not build");
            break;
        }
        state.ResumeTiming();
        ExplodeAndStepGame(g);
        state.PauseTiming();
        ReportGame(state, g);
        state.ResumeTiming();
    }
    g.Scene.reset();
    Engine::Reset();
}
BENCHMARK(IslandBlastGame)->Unit(benchmark::kMillisecond)->Iterations(4);

void IslandBlastBulletAlone(benchmark::State& state) {
    GameIsland g;
    Snapshot snapshot;
    if (!ReadIsland(state, g, snapshot)) return;
    g.Scene.reset();
    Engine::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BulletIsland> s = BuildBullet(snapshot);
        state.ResumeTiming();
        ExplodeAndStepBullet(*s);
        state.PauseTiming();
        ReportBullet(state, *s);
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(IslandBlastBulletAlone)->Unit(benchmark::kMillisecond)->Iterations(4);

// Both in every iteration, so that what the machine does meanwhile falls on both alike. Reports the mean
// times, the ratio of the totals and the median of the per-iteration ratios.
void IslandBlastRatio(benchmark::State& state) {
    using bench::ThreadSeconds;
    GameIsland g;
    Snapshot snapshot;
    if (!ReadIsland(state, g, snapshot)) return;
    bench::ReportPairedRatio(
        state, "game",
        [&g] {
            BuildGame(g);
            const double t0 = ThreadSeconds();
            ExplodeAndStepGame(g);
            const double seconds = ThreadSeconds() - t0;
            g.Scene.reset();
            Engine::Reset();
            return seconds;
        },
        "bullet",
        [&snapshot] {
            std::unique_ptr<BulletIsland> s = BuildBullet(snapshot);
            const double t0 = ThreadSeconds();
            ExplodeAndStepBullet(*s);
            return ThreadSeconds() - t0;
        });
}
BENCHMARK(IslandBlastRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
