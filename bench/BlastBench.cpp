// The blast, as named scenes in one program: each scene is a small class that builds its world untimed,
// then blasts it and steps it 250 times at 0.02 s (the timed part), and reports the cubes, how many are
// still awake at the end and their mean height, so that two scenes meant to simulate the same thing can be
// seen to do so. Pairs of scenes are also timed against each other in every iteration (…/Ratio: first
// over second, on this thread's CPU clock).
//   Reference/Ratio/13, Reference/Ratio/16 — the same block with 13³ and 16³ cubes (2,197 and 4,096);
//   Reference/Engine, Reference/BulletAlone — the reference block: 10 × 10 × 10 cubes of 0.5 on a static
//       ground, kinematic and asleep, 50 frozen frames, then made dynamic with a central impulse each;
//       once through the engine layer (game objects, RigidBody, BoxCollider, the frame loop), once in a
//       bare btDiscreteDynamicsWorld with the same settings;
//   Island/Game — the largest shipped design as the game builds and blasts it (template, pool,
//       VolumeBehaviour, RigidbodyExploder), without its trigger volumes;
//   Island/EngineOnly — the same cubes, field and obstacles as bare engine bodies, blasted by hand;
//   Island/BulletAlone — that very game scene read back through the engine's components and rebuilt in
//       bare Bullet, blasted with the exploder's own arithmetic;
//   Island/WithVolumes — the game's island with its trigger volumes (cubes leaving go back to the pool,
//       water slows them: less simulation, shown for the whole-island figure only);
//   Island/Build — the island's build alone (no blast).
// This program includes Bullet itself: the baseline must be Bullet without the engine layer.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/world/CubeBehaviour.h"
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
#include "platform/render/CubeRenderer.h"
#include "support/PairedTiming.h"

using namespace cubeisles;

namespace {

constexpr int kSteps = 250;
constexpr float kStep = 0.02f;

Vector3 Abs(Vector3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

/// What a scene reports after its run.
struct Figures {
    int Cubes = 0;
    int Awake = 0;
    double MeanHeight = 0;
    /// Of every cube's position, bit for bit and in order: equal only when two runs ended in one state.
    std::uint64_t Digest = 14695981039346656037ull;

    void Add(Vector3 position) {
        for (float v : {position.x, position.y, position.z}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            Digest = (Digest ^ bits) * 1099511628211ull;
        }
    }
};

/// One benchmark scene: Prepare builds it (untimed), Run is what is measured, Read tells what came of it.
class BlastScene {
public:
    virtual ~BlastScene() = default;
    /// False, with Error set, when the scene cannot be built.
    virtual bool Prepare() = 0;
    virtual void Run() = 0;
    virtual Figures Read() const = 0;
    std::string Error;
};

// --- Bullet alone: what every baseline scene shares ---

/// A bare Bullet world set up as the engine sets up its own.
struct BulletWorld {
    /// The library's default pools of contact manifolds and pair algorithms, which the engine keeps too,
    /// so that neither side goes to the heap for contacts the other takes from its pool (both share the
    /// process's physics heap beyond them).
    btDefaultCollisionConfiguration Configuration{btDefaultCollisionConstructionInfo{}};
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};

    BulletWorld() {
        World.setGravity(physics::ToBt(PhysicsWorld::Instance().Gravity()));
        World.setForceUpdateAllAabbs(false);
    }
    void Step(int steps) {
        for (int i = 0; i < steps; ++i) World.stepSimulation(kStep, 0, kStep);
    }

    /// Pairs with no dynamic body on either side are never made: kinematic and static objects are filed
    /// beside one another without meeting, as a program on Bullet would file a frozen block and its ground.
    void FilterPairsWithoutDynamicBody() {
        Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&_dynamicOnly);
    }

private:
    struct DynamicOnly : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
        }
    } _dynamicOnly;
};

// btDefaultMotionState plus the cap on turning speed that RigidBody has (Bullet has none), applied where
// the engine applies it: to every body that moved in a step.
struct CappedMotionState : btDefaultMotionState {
    explicit CappedMotionState(const btTransform& t) : btDefaultMotionState(t) {}
    btRigidBody* Body = nullptr;
    float MaxAngular = 0;
    void setWorldTransform(const btTransform& t) override {
        btDefaultMotionState::setWorldTransform(t);
        CapTurning(*Body, MaxAngular);
    }
    static void CapTurning(btRigidBody& body, float max) {
        const btVector3 w = body.getAngularVelocity();
        if (w.length2() > max * max) body.setAngularVelocity(w * (max / w.length()));
    }
};

/// A static collision object (a trigger when asked), as the engine files a collider without a body.
std::unique_ptr<btCollisionObject> MakeStatic(btCollisionShape& shape, const btTransform& pose, bool trigger,
                                              float friction, float restitution) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&shape);
    object->setWorldTransform(pose);
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object->setActivationState(ISLAND_SLEEPING);
    object->setFriction(friction);
    object->setRestitution(restitution);
    return object;
}

/// A body as RigidBody makes one: kinematic bodies get no mass and the kinematic flag, gravity is the
/// body's own, the sleep thresholds are the engine's.
std::unique_ptr<btRigidBody> MakeBody(btCollisionShape& shape, CappedMotionState& motion, float mass,
                                      bool kinematic, float friction, float restitution, float drag,
                                      float angularDrag, float maxAngular) {
    btVector3 inertia(0, 0, 0);
    const btScalar m = kinematic ? 0.0f : std::max(mass, physics::kMinMass);
    if (!kinematic) shape.calculateLocalInertia(m, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(m, &motion, &shape, inertia);
    info.m_linearSleepingThreshold = PhysicsWorld::Instance().SleepSettings().LinearThreshold;
    info.m_angularSleepingThreshold = PhysicsWorld::Instance().SleepSettings().AngularThreshold;
    info.m_friction = friction;
    info.m_restitution = restitution;
    info.m_linearDamping = std::clamp(drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(angularDrag, 0.0f, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    motion.Body = body.get();
    motion.MaxAngular = maxAngular;
    if (kinematic)
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    return body;
}

/// A frozen kinematic body given its mass and made a free dynamic one with gravity, as the engine's
/// RigidBody does; where it is filed is the caller's.
void GiveMass(btRigidBody& body, float mass, const btVector3& gravity) {
    btVector3 inertia(0, 0, 0);
    const btScalar m = std::max(mass, physics::kMinMass);
    body.getCollisionShape()->calculateLocalInertia(m, inertia);
    body.setMassProps(m, inertia);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    body.updateInertiaTensor();
    body.setLinearFactor(btVector3(1, 1, 1));
    body.setAngularFactor(btVector3(1, 1, 1));
    body.setGravity(gravity);
}

/// A frozen kinematic body set free: given its mass, made dynamic with gravity and woken. It is taken out
/// of the world and put back, because Bullet files a kinematic body in the broadphase as static (it meets
/// neither static objects nor other kinematic ones); only re-adding it files it as dynamic, so that it
/// collides with the ground and its neighbours and falls.
void MakeDynamic(btDiscreteDynamicsWorld& world, btRigidBody& body, float mass, int group, int mask) {
    world.removeRigidBody(&body);
    GiveMass(body, mass, world.getGravity());
    world.addRigidBody(&body, group, mask);
    body.activate(true);
}

/// A frozen kinematic body set free where it is filed: given its mass, made dynamic with gravity and woken.
/// Its pairs are found by OfferAgain, once every body of the blast is free.
void SetFree(BulletWorld& world, btRigidBody& body, float mass) {
    GiveMass(body, mass, world.World.getGravity());
    body.activate(true);
}

/// Offers a body's box to the broadphase again, so that the pairs the filter turned away while it was
/// kinematic are made now that it is dynamic.
void OfferAgain(BulletWorld& world, btRigidBody& body) {
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    world.Broadphase.setAabbForceUpdate(body.getBroadphaseHandle(), lo - margin, hi + margin,
                                        &world.Dispatcher);
}

Figures ReadBullet(const std::vector<btRigidBody*>& cubes) {
    Figures f;
    for (const btRigidBody* b : cubes) {
        ++f.Cubes;
        f.Awake += b->isActive() ? 1 : 0;
        f.MeanHeight += b->getCenterOfMassPosition().y();
        f.Add(physics::FromBt(b->getCenterOfMassPosition()));
    }
    if (f.Cubes) f.MeanHeight /= f.Cubes;
    return f;
}

Figures ReadEngine(const std::vector<const RigidBody*>& cubes) {
    Figures f;
    for (const RigidBody* b : cubes) {
        if (!b->IsInSimulation()) continue;
        ++f.Cubes;
        f.Awake += b->IsSleeping() ? 0 : 1;
        f.MeanHeight += b->WorldCenterOfMass().y;
        f.Add(b->WorldCenterOfMass());
    }
    if (f.Cubes) f.MeanHeight /= f.Cubes;
    return f;
}

// --- the reference block ---

namespace reference {

constexpr float kEdge = 0.5f;
constexpr int kFrozenFrames = 50;
const Vector3 kGroundCentre{0, -0.5f, 0};
const Vector3 kGroundSize{30, 1, 30};
// From below the block's middle: every cube is pushed up and away from it.
const Vector3 kPushFrom{0, -1, 0};
constexpr float kPush = 4;
// The engine's defaults, written out so that the Bullet side takes the same.
constexpr float kMass = 1, kFriction = 0.6f, kRestitution = 0, kDrag = 0, kAngularDrag = 0.05f,
                kMaxAngular = 7;

Vector3 CubePosition(int x, int y, int z, int side) {
    const float middle = float(side - 1) * 0.5f;
    return {(float(x) - middle) * kEdge, (float(y) + 0.5f) * kEdge, (float(z) - middle) * kEdge};
}
Vector3 Impulse(Vector3 position) {
    return (position - kPushFrom).Normalized() * kPush;
}

/// The block of `Side`³ cubes through the engine.
template <int Side>
class EngineScene : public BlastScene {
public:
    ~EngineScene() override { Engine::Reset(); }
    bool Prepare() override {
        Engine::Reset();
        GameObject* ground = GameObject::Create("ground");
        ground->SetPosition(kGroundCentre);
        ground->AddComponent<BoxCollider>(kGroundSize);
        for (int x = 0; x < Side; ++x)
            for (int y = 0; y < Side; ++y)
                for (int z = 0; z < Side; ++z) {
                    GameObject* cube = GameObject::Create("cube");
                    cube->SetPosition(CubePosition(x, y, z, Side));
                    cube->SetLocalScale(Vector3::One() * kEdge);
                    auto* body = cube->AddComponent<RigidBody>();
                    body->SetConstraints(RigidbodyConstraints::FreezeAll);
                    body->SetIsKinematic(true);
                    body->SetUseGravity(false);
                    cube->AddComponent<BoxCollider>();
                    body->Sleep();
                    _cubes.push_back(body);
                }
        Engine::Loop().RunFrames(kFrozenFrames, kStep);
        return true;
    }
    void Run() override {
        Blast();
        for (int i = 0; i < kSteps; ++i) StepOnce();
    }
    void Blast() {
        for (RigidBody* b : _cubes) {
            b->SetConstraints(RigidbodyConstraints::None);
            b->SetIsKinematic(false);
            b->SetUseGravity(true);
            b->AddForce(Impulse(b->Position()), ForceMode::Impulse);
        }
    }
    void StepOnce() { Engine::Loop().RunFrame(kStep); }
    Figures Read() const override { return ReadEngine({_cubes.begin(), _cubes.end()}); }

private:
    std::vector<RigidBody*> _cubes;
};

/// The same block in bare Bullet.
template <int Side>
class BulletScene : public BlastScene {
public:
    ~BulletScene() override {
        for (auto& b : _bodies) _world.World.removeRigidBody(b.get());
        _world.World.removeCollisionObject(_ground.get());
    }
    bool Prepare() override {
        _world.FilterPairsWithoutDynamicBody();
        const btVector3 groundHalf = physics::ToBt(kGroundSize * 0.5f);
        _groundShape = std::make_unique<btBoxShape>(groundHalf);
        physics::SizeBox(*_groundShape, groundHalf);
        _ground =
            MakeStatic(*_groundShape, btTransform(btQuaternion::getIdentity(), physics::ToBt(kGroundCentre)),
                       false, kFriction, kRestitution);
        _world.World.addCollisionObject(_ground.get());
        const btVector3 half(kEdge * 0.5f, kEdge * 0.5f, kEdge * 0.5f);
        _cubeShape = std::make_unique<btBoxShape>(half);
        physics::SizeBox(*_cubeShape, half);
        for (int x = 0; x < Side; ++x)
            for (int y = 0; y < Side; ++y)
                for (int z = 0; z < Side; ++z) {
                    const btTransform pose(btQuaternion::getIdentity(),
                                           physics::ToBt(CubePosition(x, y, z, Side)));
                    _motions.push_back(std::make_unique<CappedMotionState>(pose));
                    auto body = MakeBody(*_cubeShape, *_motions.back(), kMass, true, kFriction, kRestitution,
                                         kDrag, kAngularDrag, kMaxAngular);
                    body->setGravity(btVector3(0, 0, 0));
                    body->setLinearFactor(btVector3(0, 0, 0));
                    body->setAngularFactor(btVector3(0, 0, 0));
                    _world.World.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                                              btBroadphaseProxy::AllFilter);
                    body->setActivationState(ISLAND_SLEEPING);
                    _cubes.push_back(body.get());
                    _bodies.push_back(std::move(body));
                }
        _world.Step(kFrozenFrames);
        return true;
    }
    void Run() override {
        Blast();
        _world.Step(kSteps);
    }
    void Blast() {
        for (btRigidBody* b : _cubes) {
            SetFree(_world, *b, kMass);
            b->applyCentralImpulse(physics::ToBt(Impulse(physics::FromBt(b->getCenterOfMassPosition()))));
        }
        for (btRigidBody* b : _cubes) OfferAgain(_world, *b);
    }
    void StepOnce() { _world.Step(1); }
    Figures Read() const override { return ReadBullet(_cubes); }

private:
    BulletWorld _world;
    std::unique_ptr<btBoxShape> _groundShape, _cubeShape;
    std::unique_ptr<btCollisionObject> _ground;
    std::vector<std::unique_ptr<CappedMotionState>> _motions;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<btRigidBody*> _cubes;
};

}  // namespace reference

// --- the largest shipped island ---

namespace island {

/// The shipped design with the most cubes (a 10 × 10 × 10 block of 0.7 when the content cannot be
/// read), with or without its trigger volumes.
const IslandTemplateData& Design(bool withVolumes) {
    static const IslandTemplateData design = [] {
        std::optional<IslandTemplateData> best;
        for (auto& d : LoadIslandTemplates(std::filesystem::path(CUBEISLES_CONTENT_DIR) / "islands"))
            if (!best || d.VoxelVolume.Cubes.size() > best->VoxelVolume.Cubes.size()) best = d;
        if (best) return *best;
        IslandTemplateData block;
        block.Name = "Block";
        block.Id = "block";
        block.BoundingBox = {{0, 5, 10}, {10, 10, 20}};
        block.Materials = {{"Red", Color::Hex(0xF23A4A)}};
        block.VoxelVolume.LocalPosition = {0, 0, 10};
        for (int i = 0; i < 1000; ++i)
            block.VoxelVolume.Cubes.push_back(
                {{(i % 10 - 4.5f) * 0.7f, 0.35f + 0.7f * (i / 100), ((i / 10) % 10 - 4.5f) * 0.7f},
                 {0.7f, 0.7f, 0.7f},
                 0});
        return block;
    }();
    // Without its trigger volumes the physics is the same as the engine-only and Bullet-alone scenes'.
    static const IslandTemplateData bare = [] {
        IslandTemplateData d = design;
        d.Volumes.clear();
        return d;
    }();
    return withVolumes ? design : bare;
}

Vector3 BlastPoint(const GameObject& volume) {
    return volume.TransformPoint({0, 1.0f, -2.0f});
}

/// The island built through the game's classes and standing armed (cubes built and frozen, one more
/// frame run, as a stage waits for its shot).
class GameScene : public BlastScene {
public:
    explicit GameScene(bool withVolumes = false) : _design(&Design(withVolumes)) {}
    explicit GameScene(const IslandTemplateData& design) : _design(&design) {}
    ~GameScene() override {
        _scene.reset();
        Engine::Reset();
    }
    bool Prepare() override {
        _scene.reset();
        Engine::Reset();
        IslandFactory::CreateCubePool(
            std::max(IslandFactory::kCubePoolSize, static_cast<int>(_design->VoxelVolume.Cubes.size())));
        _scene.emplace(std::vector<IslandBehaviour*>{IslandFactory::BuildTemplate(*_design)});
        IslandBehaviour* island = _scene->CurrentIsland();
        _volume = island ? island->VoxelVolume() : nullptr;
        if (!_volume) return Fail("the island did not build");
        for (int i = 0; i < 600 && !_volume->IsSpawned(); ++i) Engine::Loop().RunFrame(kStep);
        Engine::Loop().RunFrame(kStep);
        if (!_volume->IsSpawned() || !_volume->Exploder()) return Fail("the island did not arm");
        return true;
    }
    void Run() override {
        Blast();
        for (int i = 0; i < kSteps; ++i) Engine::Loop().RunFrame(kStep);
    }
    void Blast() { _volume->Exploder()->Explode(BlastPoint(*_volume->GetGameObject()), nullptr); }
    Figures Read() const override {
        std::vector<const RigidBody*> cubes;
        for (const WeakRef<RigidBody>& ref : _volume->Exploder()->Rigidbodies())
            if (const RigidBody* b = ref.Get()) cubes.push_back(b);
        return ReadEngine(cubes);
    }
    VolumeBehaviour* Volume() const { return _volume; }

private:
    bool Fail(const char* why) {
        Error = why;
        return false;
    }
    const IslandTemplateData* _design;
    std::optional<SceneController> _scene;
    VolumeBehaviour* _volume = nullptr;
};

class GameWithVolumesScene : public GameScene {
public:
    GameWithVolumesScene() : GameScene(true) {}
};

/// The largest shipped design with its cubes replaced by a block of `Side`³ cubes of 0.5 standing where
/// they stood; its trigger volumes, field and obstacles kept. How the game's blast copes as islands grow.
template <int Side>
const IslandTemplateData& GrownDesign() {
    static const IslandTemplateData grown = [] {
        IslandTemplateData d = Design(true);
        Vector3 centre;
        float base = 1e9f;
        for (const CubeModel& c : d.VoxelVolume.Cubes) {
            centre += c.LocalPosition / float(d.VoxelVolume.Cubes.size());
            base = std::min(base, c.LocalPosition.y - c.Size.y * 0.5f);
        }
        d.VoxelVolume.Cubes.clear();
        const float middle = float(Side - 1) * 0.5f, edge = 0.5f;
        for (int x = 0; x < Side; ++x)
            for (int y = 0; y < Side; ++y)
                for (int z = 0; z < Side; ++z)
                    d.VoxelVolume.Cubes.push_back(
                        {{centre.x + (float(x) - middle) * edge, base + (float(y) + 0.5f) * edge,
                          centre.z + (float(z) - middle) * edge},
                         {edge, edge, edge},
                         0});
        return d;
    }();
    return grown;
}

/// The build alone: the template is made untimed, its copy built into the scene is measured.
class BuildScene : public BlastScene {
public:
    ~BuildScene() override {
        _scene.reset();
        Engine::Reset();
    }
    bool Prepare() override {
        Engine::Reset();
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
        _template = IslandFactory::BuildTemplate(Design(true));
        return _template != nullptr;
    }
    void Run() override {
        _scene.emplace(std::vector<IslandBehaviour*>{_template});
        _volume = _scene->CurrentIsland()->VoxelVolume();
        while (!_volume->IsSpawned()) Engine::Loop().RunFrame(kStep);
    }
    Figures Read() const override {
        std::vector<const RigidBody*> cubes;
        for (const WeakRef<RigidBody>& ref : _volume->Exploder()->Rigidbodies())
            if (const RigidBody* b = ref.Get()) cubes.push_back(b);
        return ReadEngine(cubes);
    }

private:
    IslandBehaviour* _template = nullptr;
    std::optional<SceneController> _scene;
    VolumeBehaviour* _volume = nullptr;
};

/// The same cubes, field and obstacles as bare engine bodies and colliders with no game component.
class EngineOnlyScene : public BlastScene {
public:
    ~EngineOnlyScene() override { Engine::Reset(); }
    bool Prepare() override {
        const IslandTemplateData& design = Design(false);
        Engine::Reset();
        _volume = GameObject::Create("Volume");
        _volume->SetLocalPositionAndRotation(design.VoxelVolume.LocalPosition,
                                             Quaternion::Euler(design.VoxelVolume.Rotation));
        const int voxel = PhysicsLayers::NameToLayer("Voxel");
        for (const CubeModel& m : design.VoxelVolume.Cubes) {
            GameObject* cube = GameObject::Create("Cube", _volume);
            cube->SetLocalPosition(m.LocalPosition);
            cube->SetLocalScale(m.Size);
            auto* body = cube->AddComponent<RigidBody>();
            body->SetMaxAngularVelocity(5);
            body->SetConstraints(RigidbodyConstraints::FreezeAll);
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
            cube->AddComponent<BoxCollider>()->SetLayer(voxel);
            cube->AddComponent<CubeRenderer>();
            body->Sleep();
            _cubes.push_back(body);
        }
        GameObject* field = GameObject::Create("StageField");
        const Vector3 fieldSize{design.BoundingBox.Size.x + 10.0f, 1.0f, design.BoundingBox.Size.z + 6.0f};
        field->SetLocalPosition(
            {design.BoundingBox.LocalPosition.x, -0.5f, design.BoundingBox.LocalPosition.z});
        field->AddComponent<BoxCollider>(fieldSize)->SetLayer(PhysicsLayers::NameToLayer("Field"));
        for (const ObstacleData& o : design.Obstacles) {
            GameObject* obstacle = GameObject::Create("Obstacle");
            obstacle->SetLocalPositionAndRotation(o.LocalPosition, Quaternion::Euler(o.Rotation));
            obstacle->AddComponent<RigidBody>()->SetIsKinematic(true);
            obstacle->AddComponent<BoxCollider>(Vector3{o.Radius * 2, o.Height, o.Radius * 2})
                ->SetLayer(PhysicsLayers::NameToLayer("Obstacle"));
        }
        Engine::Loop().RunFrame(kStep);
        return true;
    }
    void Run() override {
        const ExploderData& e = Design(false).Exploder;
        const Vector3 at = BlastPoint(*_volume);
        for (RigidBody* body : _cubes) {
            body->SetConstraints(RigidbodyConstraints::None);
            body->SetIsKinematic(false);
            body->SetUseGravity(true);
            body->WakeUp();
            body->AddExplosionForce(e.explosionForce, at, e.explosionRadius, e.upwardsModifier,
                                    ForceMode::Impulse);
        }
        for (int i = 0; i < kSteps; ++i) Engine::Loop().RunFrame(kStep);
    }
    Figures Read() const override { return ReadEngine({_cubes.begin(), _cubes.end()}); }

private:
    GameObject* _volume = nullptr;
    std::vector<RigidBody*> _cubes;
};

/// One collider in the game's simulation, with its body's settings when it has one.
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

/// The game's island standing armed, as the engine's public components describe it.
struct Snapshot {
    std::vector<Part> Parts;
    Vector3 BlastAt;
    float Force = 0, Radius = 0, Upwards = 0;
    std::string Error;
};

Snapshot Read(const GameScene& g) {
    Snapshot s;
    const RigidbodyExploder& exploder = *g.Volume()->Exploder();
    s.BlastAt = BlastPoint(*g.Volume()->GetGameObject());
    s.Force = exploder.explosionForce;
    s.Radius = exploder.explosionRadius;
    s.Upwards = exploder.upwardsModifier;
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

/// The game scene read back once, then left.
const Snapshot& GameSnapshot() {
    static const Snapshot snapshot = [] {
        GameScene game;
        if (!game.Prepare()) return Snapshot{{}, {}, 0, 0, 0, game.Error};
        return Read(game);
    }();
    return snapshot;
}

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

/// Every collider of the game's scene as a Bullet object of the same shape, pose, layer (group and mask
/// from the same collision matrix), friction and restitution; every body with its mass, damping, turning
/// cap, kinematic flag and sleep.
class BulletScene : public BlastScene {
public:
    ~BulletScene() override {
        for (auto& o : _objects) _world.World.removeCollisionObject(o.get());
    }
    bool Prepare() override {
        const Snapshot& from = GameSnapshot();
        if (!from.Error.empty()) {
            Error = from.Error;
            return false;
        }
        const btVector3 gravity = _world.World.getGravity();
        for (const Part& p : from.Parts) {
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
                auto object = MakeStatic(*shape, pose, p.Trigger, p.Friction, p.Restitution);
                _world.World.addCollisionObject(object.get(), LayerGroup(p.Layer), LayerMask(p.Layer));
                _objects.push_back(std::move(object));
            } else {
                _motions.push_back(std::make_unique<CappedMotionState>(pose));
                auto body = MakeBody(*shape, *_motions.back(), p.Mass, p.Kinematic, p.Friction, p.Restitution,
                                     p.Drag, p.AngularDrag, p.MaxAngularVelocity);
                body->setGravity(!p.Kinematic && p.UseGravity ? gravity : btVector3(0, 0, 0));
                using C = RigidbodyConstraints;
                body->setLinearFactor(
                    Factor(p.Constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
                body->setAngularFactor(
                    Factor(p.Constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
                // A frozen cube meets nothing until it is blown free (the engine's filter drops pairs with
                // no dynamic side); the blast files it under its layer.
                _world.World.addRigidBody(body.get(), LayerGroup(p.Layer), p.Cube ? 0 : LayerMask(p.Layer));
                if (p.Asleep) body->setActivationState(ISLAND_SLEEPING);
                if (p.Cube) _cubes.push_back({body.get(), &p});
                _objects.push_back(std::move(body));
            }
            _shapes.push_back(std::move(shape));
        }
        _world.Step(1);  // as the game's armed frame
        return true;
    }
    void Run() override {
        const Snapshot& from = GameSnapshot();
        for (const Cube& cube : _cubes) {
            MakeDynamic(_world.World, *cube.Body, cube.Source->Mass, LayerGroup(cube.Source->Layer),
                        LayerMask(cube.Source->Layer));
            Explode(cube, from);
        }
        _world.Step(kSteps);
    }
    Figures Read() const override {
        std::vector<btRigidBody*> bodies;
        for (const Cube& cube : _cubes) bodies.push_back(cube.Body);
        return ReadBullet(bodies);
    }

private:
    struct Cube {
        btRigidBody* Body = nullptr;
        const Part* Source = nullptr;
    };
    // RigidBody::AddExplosionForce's arithmetic on a bare body (a chaotic pile turns a last-bit difference
    // into another outcome): fall-off from the nearest point of the cube's world box, pushed from the
    // lowered centre, applied at that point, the turning cap at once.
    static void Explode(const Cube& cube, const Snapshot& blast) {
        btRigidBody& body = *cube.Body;
        const Vector3 com = physics::FromBt(body.getCenterOfMassPosition());
        const Quaternion r = physics::FromBt(body.getOrientation());
        const Vector3 h = cube.Source->HalfExtents;
        const Bounds bounds{com, Abs(r * Vector3::Right()) * h.x + Abs(r * Vector3::Up()) * h.y +
                                     Abs(r * Vector3::Forward()) * h.z};
        const Vector3 nearest = bounds.ClosestPoint(blast.BlastAt);
        float strength = blast.Force;
        if (blast.Radius > 0) {
            const float d = Vector3::Distance(nearest, blast.BlastAt);
            if (d >= blast.Radius) return;
            strength *= 1.0f - d / blast.Radius;
        }
        Vector3 direction = (com - (blast.BlastAt - Vector3::Up() * blast.Upwards)).Normalized();
        if (direction.SqrLength() == 0) direction = Vector3::Up();
        body.applyImpulse(physics::ToBt(direction * strength), physics::ToBt(nearest - com));
        CappedMotionState::CapTurning(body, cube.Source->MaxAngularVelocity);
    }

    BulletWorld _world;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<CappedMotionState>> _motions;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;  ///< bodies and bare colliders
    std::vector<Cube> _cubes;
};

}  // namespace island

// --- running the scenes ---

void Report(benchmark::State& state, const std::string& prefix, const Figures& f) {
    state.counters[prefix + "cubes"] = f.Cubes;
    state.counters[prefix + "awake_at_end"] = f.Awake;
    state.counters[prefix + "mean_height"] = f.MeanHeight;
}

template <class S>
void RunScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<S>();
        if (!scene->Prepare()) {
            state.SkipWithError(scene->Error.c_str());
            break;
        }
        state.ResumeTiming();
        scene->Run();
        state.PauseTiming();
        Report(state, "", scene->Read());
        scene.reset();
        state.ResumeTiming();
    }
}

/// Seconds of one run of a fresh `S`, its figures left in `figures`.
template <class S>
double TimeOnce(Figures& figures) {
    auto scene = std::make_unique<S>();
    if (!scene->Prepare()) return 0;
    const double t0 = bench::ThreadSeconds();
    scene->Run();
    const double seconds = bench::ThreadSeconds() - t0;
    figures = scene->Read();
    return seconds;
}

template <class A, class B>
void RunRatio(benchmark::State& state, const std::string& a, const std::string& b) {
    Figures fa, fb;
    bench::ReportPairedRatio(
        state, a, [&fa] { return TimeOnce<A>(fa); }, b, [&fb] { return TimeOnce<B>(fb); });
    Report(state, a + "_", fa);
    Report(state, b + "_", fb);
    state.counters["same_end_state"] = fa.Digest == fb.Digest ? 1 : 0;
}

// --- the game's island as it grows ---

/// The grown island's blast frame by frame (one physics step each, with the game's logic and no
/// renderer): the median, the slowest tenth's edge and the slowest frame on this thread's CPU clock, and
/// the share of frames over the budget of a 60 fps loop.
template <int Side>
void RunGrown(benchmark::State& state) {
    constexpr double kBudgetMs = 1000.0 / 60.0;
    std::vector<double> frames;
    double blastFrames = 0, explodes = 0;
    Figures figures;
    for (auto _ : state) {
        island::GameScene scene(island::GrownDesign<Side>());
        if (!scene.Prepare()) {
            state.SkipWithError(scene.Error.c_str());
            return;
        }
        double total = 0;
        for (int i = 0; i < kSteps; ++i) {
            const double t0 = bench::ThreadSeconds();
            if (i == 0) {
                scene.Blast();
                explodes += 1000 * (bench::ThreadSeconds() - t0);
            }
            Engine::Loop().RunFrame(kStep);
            const double t = bench::ThreadSeconds() - t0;
            frames.push_back(1000 * t);
            if (i == 0) blastFrames += 1000 * t;
            total += t;
        }
        figures = scene.Read();
        state.SetIterationTime(total);
    }
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, std::size_t(q * frames.size()))];
    };
    Report(state, "", figures);
    state.counters["blast_frame_ms"] = blastFrames / double(state.iterations());
    state.counters["explode_ms"] = explodes / double(state.iterations());
    state.counters["frame_ms_median"] = at(0.5);
    state.counters["frame_ms_p90"] = at(0.9);
    state.counters["frame_ms_max"] = frames.back();
    state.counters["over_budget_share"] =
        double(frames.end() - std::upper_bound(frames.begin(), frames.end(), kBudgetMs)) /
        double(frames.size());
}

// --- the reference block as it grows ---

namespace growth {

/// One size of the block: ms per step through the engine and in bare Bullet, one figure per round.
struct Size {
    int Side = 0;
    std::vector<double> Engine, Bullet;
    bool SameEnd = true;  ///< both ended every round in the same state, bit for bit
    int Cubes() const { return Side * Side * Side; }
};

int g_rounds = 3;
/// What the last Reference/Growth run measured; printed as a table once every benchmark has run.
std::vector<Size> g_sizes;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// Steps each side runs before the other takes its turn.
constexpr int kStepsPerTurn = 5;

// Both blocks are built, then blasted and stepped side by side: each side runs a turn of steps while the
// other waits, and goes first in every other turn, so that a change in the machine's load (which moves a
// whole run by a tenth and more here) falls on both alike. The two are separate worlds that simulate the
// same thing, so every turn is the same work on both sides.
template <int Side>
double Round(Size& size, bool engineFirst) {
    reference::EngineScene<Side> engine;
    reference::BulletScene<Side> bullet;
    engine.Prepare();
    bullet.Prepare();
    double e = 0, b = 0;
    const auto time = [](double& total, auto&& work) {
        const double t0 = bench::ThreadSeconds();
        work();
        total += bench::ThreadSeconds() - t0;
    };
    const auto turn = [&](bool first, int steps) {
        const auto engineTurn = [&] {
            time(e, [&] {
                if (first) engine.Blast();
                for (int i = 0; i < steps; ++i) engine.StepOnce();
            });
        };
        const auto bulletTurn = [&] {
            time(b, [&] {
                if (first) bullet.Blast();
                for (int i = 0; i < steps; ++i) bullet.StepOnce();
            });
        };
        if (engineFirst) {
            engineTurn();
            bulletTurn();
        } else {
            bulletTurn();
            engineTurn();
        }
        engineFirst = !engineFirst;
    };
    for (int done = 0; done < kSteps; done += kStepsPerTurn)
        turn(done == 0, std::min(kStepsPerTurn, kSteps - done));
    const Figures fe = engine.Read(), fb = bullet.Read();
    size.Engine.push_back(1000 * e / kSteps);
    size.Bullet.push_back(1000 * b / kSteps);
    size.SameEnd =
        size.SameEnd && fe.Cubes == size.Cubes() && fb.Cubes == size.Cubes() && fe.Digest == fb.Digest;
    return e + b;
}

/// Per round: ms per step at this size over that at the first size, per cube (1 is linear in the cubes).
std::vector<double> Growth(const std::vector<double>& at, const std::vector<double>& first, double cubes) {
    std::vector<double> g;
    for (std::size_t r = 0; r < at.size(); ++r) g.push_back(at[r] / first[r] / cubes);
    return g;
}

std::vector<double> Over(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> q;
    for (std::size_t r = 0; r < a.size(); ++r) q.push_back(a[r] / b[r]);
    return q;
}

// Every size both ways in every round; each side goes first in every other round and the sizes run
// smallest first in one round and largest first in the next, so that a change in the machine's load falls
// on both sides and on every size alike.
void Run(benchmark::State& state) {
    g_sizes = {Size{10}, Size{13}, Size{16}};
    bool engineFirst = true, smallestFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        const auto run = [&](std::size_t i) {
            Size& size = g_sizes[i];
            seconds += size.Side == 10   ? Round<10>(size, engineFirst)
                       : size.Side == 13 ? Round<13>(size, engineFirst)
                                         : Round<16>(size, engineFirst);
        };
        for (std::size_t i = 0; i < g_sizes.size(); ++i) run(smallestFirst ? i : g_sizes.size() - 1 - i);
        engineFirst = !engineFirst;
        smallestFirst = !smallestFirst;
        state.SetIterationTime(seconds);
    }
    const Size& first = g_sizes.front();
    bool same = true;
    for (const Size& size : g_sizes) {
        const std::string n = std::to_string(size.Side);
        state.counters["engine_ms_" + n] = Median(size.Engine);
        state.counters["bullet_ms_" + n] = Median(size.Bullet);
        state.counters["ratio_" + n] = Median(Over(size.Engine, size.Bullet));
        same = same && size.SameEnd;
        if (&size == &first) continue;
        const double cubes = double(size.Cubes()) / first.Cubes();
        const std::vector<double> e = Growth(size.Engine, first.Engine, cubes);
        const std::vector<double> b = Growth(size.Bullet, first.Bullet, cubes);
        state.counters["engine_growth_" + n] = Median(e);
        state.counters["bullet_growth_" + n] = Median(b);
        state.counters["growth_ratio_" + n] = Median(Over(e, b));
    }
    state.counters["same_end_state"] = same ? 1 : 0;
}

void PrintTable() {
    if (g_sizes.empty() || g_sizes.front().Engine.empty()) return;
    const Size& first = g_sizes.front();
    std::printf(
        "\nThe reference block as it grows: medians of %zu rounds, ms per step on this thread's CPU clock;\n"
        "growth per cube = ms per step over that at %d cubes, divided by the cubes' ratio (1 = linear)\n",
        first.Engine.size(), first.Cubes());
    std::printf("%7s %11s %11s %9s %13s %15s %15s %15s %6s\n", "cubes", "engine ms", "bullet ms", "ratio",
                "(rounds)", "engine growth", "bullet growth", "growth ratio", "same");
    for (const Size& size : g_sizes) {
        const std::vector<double> ratios = Over(size.Engine, size.Bullet);
        std::printf("%7d %11.2f %11.2f %9.3f   %.2f-%.2f", size.Cubes(), Median(size.Engine),
                    Median(size.Bullet), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
        if (&size == &first) {
            std::printf(" %15s %15s %15s", "", "", "");
        } else {
            const double cubes = double(size.Cubes()) / first.Cubes();
            const std::vector<double> e = Growth(size.Engine, first.Engine, cubes);
            const std::vector<double> b = Growth(size.Bullet, first.Bullet, cubes);
            std::printf(" %15.3f %15.3f %15.3f", Median(e), Median(b), Median(Over(e, b)));
        }
        std::printf(" %6s\n", size.SameEnd ? "yes" : "no");
    }
}

}  // namespace growth

}  // namespace

int main(int argc, char** argv) {
    // --growth-rounds=N: how many rounds Reference/Growth runs (3 unless given).
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--growth-rounds=", 16) != 0) continue;
        growth::g_rounds = std::max(1, std::atoi(argv[i] + 16));
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    using namespace island;
    auto scene = [](const char* name, void (*run)(benchmark::State&), int iterations) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    scene("Reference/Engine", RunScene<reference::EngineScene<10>>, 4);
    scene("Reference/BulletAlone", RunScene<reference::BulletScene<10>>, 4);
    auto ratio = [](const char* name, void (*run)(benchmark::State&), int iterations) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    };
    ratio(
        "Reference/Ratio",
        [](benchmark::State& s) {
            RunRatio<reference::EngineScene<10>, reference::BulletScene<10>>(s, "engine", "bullet");
        },
        10);
    // The same block grown: the engine's share must not grow with the work.
    ratio(
        "Reference/Ratio/13",
        [](benchmark::State& s) {
            RunRatio<reference::EngineScene<13>, reference::BulletScene<13>>(s, "engine", "bullet");
        },
        6);
    ratio(
        "Reference/Ratio/16",
        [](benchmark::State& s) {
            RunRatio<reference::EngineScene<16>, reference::BulletScene<16>>(s, "engine", "bullet");
        },
        4);
    ratio("Reference/Growth", growth::Run, growth::g_rounds);
    scene("Island/Game", RunScene<GameScene>, 4);
    scene("Island/EngineOnly", RunScene<EngineOnlyScene>, 4);
    scene("Island/BulletAlone", RunScene<BulletScene>, 4);
    benchmark::RegisterBenchmark(
        "Island/Ratio", [](benchmark::State& s) { RunRatio<GameScene, BulletScene>(s, "game", "bullet"); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(10);
    scene("Island/WithVolumes", RunScene<GameWithVolumesScene>, 4);
    // The island grown to 1,000, 1,728, 2,197 and 4,096 cubes: where the blast leaves the frame's budget.
    ratio("Island/Grown/10", RunGrown<10>, 2);
    ratio("Island/Grown/12", RunGrown<12>, 2);
    ratio("Island/Grown/13", RunGrown<13>, 2);
    ratio("Island/Grown/16", RunGrown<16>, 2);
    scene("Island/Build", RunScene<BuildScene>, 10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    growth::PrintTable();
    benchmark::Shutdown();
    return 0;
}
