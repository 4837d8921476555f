#include "platform/physics/BulletBackend.h"

#include <cstring>
#include <new>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"

namespace cubeisles::physics {
namespace {

/// Contact manifolds and pair algorithms the collision configuration keeps in its pools: the library's
/// default. The largest blasts keep some ten thousand pairs in contact; those beyond the pools come from
/// the physics heap's free lists, which serve them as cheaply, and the pools' memory is not held by every
/// run whether it blasts a large island or none.
constexpr int kContactPoolSize = 4096;
/// Most states of disabled bodies kept for reuse: the cube pool's size and more.
constexpr std::size_t kSpareBodies = 16384;

// The backend whose contact callbacks are installed. Bullet's manifold notices are process-wide function
// pointers, so they are set only while this world runs Bullet code (see CallbackScope) and another Bullet
// world in the same process (the benchmark's baseline) never reaches them.
Backend* g_current = nullptr;

void OnManifoldStarted(btPersistentManifold* const& manifold) {
    if (g_current) g_current->Contacts().Began(*manifold);
}
void OnManifoldEnded(btPersistentManifold* const& manifold) {
    if (g_current) g_current->Contacts().Ended(*manifold);
}

template <class T>
void Push(std::vector<T*>& list, T* item, std::int32_t& slot) {
    if (slot >= 0) return;
    slot = static_cast<std::int32_t>(list.size());
    list.push_back(item);
}

// Queues are emptied after each pass, so a removed entry just leaves a hole until then.
template <class T>
void Drop(std::vector<T*>& list, std::int32_t& slot) {
    if (slot < 0) return;
    list[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
}

Proxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// A body's own object says in its user index whether the body meets solids, so that the pair filter can
// pass two dynamic bodies on the objects alone. Anything else there (Bullet's default is -1) sends the
// pair the long way.
constexpr int kMeetsSolids = 1;

void MarkSolidContacts(BodyState& b) {
    b.Body->setUserIndex(b.Own.PassThrough ? 0 : kMeetsSolids);
}

btTransform ObjectPose(const GameObject& o) {
    return btTransform(ToBt(o.Rotation()), ToBt(o.Position()));
}

}  // namespace

// Installs this backend's contact callbacks for the duration of a Bullet call that may start or end
// contacts (a step, a removal, a pair cleanup); nests.
class Backend::CallbackScope {
public:
    explicit CallbackScope(Backend* backend)
        : _started(gContactStartedCallback), _ended(gContactEndedCallback), _current(g_current) {
        gContactStartedCallback = &OnManifoldStarted;
        gContactEndedCallback = &OnManifoldEnded;
        g_current = backend;
    }
    ~CallbackScope() {
        gContactStartedCallback = _started;
        gContactEndedCallback = _ended;
        g_current = _current;
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    ContactStartedCallback _started;
    ContactEndedCallback _ended;
    Backend* _current;
};

// Decides which broadphase pairs exist at all. Pairs Bullet would only discard later (static against
// static, kinematic against kinematic, layers that pass through each other) never reach the narrowphase.
class Backend::PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const Backend& backend) : _backend(backend) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Most boxes that overlap in a heap of cubes are on layers that pass through each other. The
        // handles carry the layer bits, so those are turned away here, before the two objects (far apart
        // in memory) are read. The layer matrix is symmetric, so this says no only where Filter would.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // Two dynamic objects are two bodies (a collider's own object is static or kinematic), neither a
        // trigger: Filter would pass them unless one lets solids through, which the objects say
        // themselves. Most pairs of a heap of debris end here without their proxies (elsewhere in
        // memory) being read.
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0->isStaticOrKinematicObject() && !o1->isStaticOrKinematicObject() &&
            o0->getUserIndex() == kMeetsSolids && o1->getUserIndex() == kMeetsSolids)
            return true;
        const Proxy* a = ProxyOf(o0);
        const Proxy* b = ProxyOf(o1);
        if (!a || !b) return true;
        return _backend.Filter(*a, *b);
    }

private:
    const Backend& _backend;
};

void BodyMotionState::setWorldTransform(const btTransform& t) {
    Transform = t;
    if (g_current) g_current->Moved(_owner);
}

// --- world ---

Backend::Backend() {
    CreateWorld();
    RefreshLayers();
}

Backend::~Backend() {
    DestroyWorld();
}

Backend& Backend::Get() {
    return PhysicsWorld::Instance().Internals();
}

void Backend::CreateWorld() {
    // Already done before main; calling it here also keeps the heap linked into every program that steps.
    PhysicsHeap::Install();
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    _configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _triggerOverlap = std::make_unique<TriggerOverlap>(*_dispatcher, *_configuration, _exactTriggerOverlap);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _world->setGravity(ToBt(_gravity));
    gDeactivationTime = _sleep.CalmSeconds;
    // Sleeping and static objects keep their boxes; we update the box of anything we move ourselves.
    _world->setForceUpdateAllAabbs(false);
    _filter = std::make_unique<PairFilter>(*this);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
}

void Backend::DestroyWorld() {
    if (_world) {
        btCollisionObjectArray& objects = _world->getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i) {
            if (Proxy* p = ProxyOf(objects[i])) p->InWorld = false;
            _world->removeCollisionObject(objects[i]);
        }
    }
    _world.reset();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _triggerOverlap.reset();
    _configuration.reset();
}

void Backend::Reset() {
    // The scene has destroyed every object before the reset hooks run, so normally nothing is left; a
    // component that survived is carried over into the fresh world rather than left pointing at the old.
    std::vector<Proxy*> survivors;
    if (_world) {
        btCollisionObjectArray& objects = _world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (Proxy* p = ProxyOf(objects[i])) survivors.push_back(p);
    }
    _contacts.Clear();
    for (Proxy* p : _pending)
        if (p) p->PendingSlot = -1;
    for (Proxy* p : _dirty)
        if (p) p->DirtySlot = -1;
    for (Proxy* p : _refilter)
        if (p) p->RefilterSlot = -1;
    for (BodyState* b : _moved)
        if (b) b->MovedSlot = -1;
    for (ColliderState* c : _awakeStatics) c->AwakeSlot = -1;
    _awakeStatics.clear();
    _pending.clear();
    _dirty.clear();
    _refilter.clear();
    _moved.clear();
    DestroyWorld();
    _gravity = {0.0f, -9.81f, 0.0f};
    CreateWorld();
    _layerRevision = 0;
    _refilterAll = _refilterRemoves = false;
    RefreshLayers();
    for (BodyState* b : _bodies)
        if (b->Owner->_useGravity && !b->Owner->_isKinematic) b->Body->setGravity(ToBt(_gravity));
    for (Proxy* p : survivors) QueueAdd(*p);
    _movedLastStep = _teleportedLastSync = 0;
}

void Backend::RefreshLayers() {
    std::uint64_t revision = PhysicsLayers::Revision();
    if (revision == _layerRevision) return;
    bool first = _layerRevision == 0;
    _layerRevision = revision;
    for (int i = 0; i < PhysicsLayers::kCount; ++i)
        _layerMasks[static_cast<std::size_t>(i)] = PhysicsLayers::CollisionMask(i);
    if (!first) _refilterAll = true;
}

bool Backend::Filter(const Proxy& a, const Proxy& b) const {
    if (a.Layer < 0 || b.Layer < 0) return false;
    if (a.Body && a.Body == b.Body) return false;
    if (!((_layerMasks[static_cast<std::size_t>(a.Layer)] >> static_cast<unsigned>(b.Layer)) & 1u))
        return false;
    if (a.Trigger || b.Trigger) return a.Body || b.Body;
    if (a.PassThrough || b.PassThrough) return false;
    return a.Dynamic || b.Dynamic;
}

void Backend::SetGravity(Vector3 gravity) {
    _gravity = gravity;
    _world->setGravity(ToBt(gravity));
    for (BodyState* b : _bodies)
        if (b->Owner->_useGravity && !b->Owner->_isKinematic) b->Body->setGravity(ToBt(gravity));
}

// --- queues ---

void Backend::QueueAdd(Proxy& proxy) {
    if (!proxy.InWorld) Push(_pending, &proxy, proxy.PendingSlot);
}

void Backend::QueueRefilter(Proxy& proxy, bool mayLosePairs) {
    if (!proxy.InWorld) return;  // the filter applies when it is added
    Push(_refilter, &proxy, proxy.RefilterSlot);
    _refilterRemoves = _refilterRemoves || mayLosePairs;
}

void Backend::MarkDirty(Proxy& proxy) {
    Push(_dirty, &proxy, proxy.DirtySlot);
}

void Backend::Moved(BodyState& body) {
    Push(_moved, &body, body.MovedSlot);
}

void Backend::RemoveFromWorld(Proxy& proxy) {
    if (!proxy.InWorld) return;
    CallbackScope scope(this);
    if (proxy.OwnerBody)
        _world->removeRigidBody(proxy.OwnerBody->Body.get());
    else
        _world->removeCollisionObject(proxy.Object);
    proxy.InWorld = false;
}

void Backend::Forget(Proxy& proxy) {
    RemoveFromWorld(proxy);
    Drop(_pending, proxy.PendingSlot);
    Drop(_dirty, proxy.DirtySlot);
    Drop(_refilter, proxy.RefilterSlot);
}

void Backend::SetFilterBits(Proxy& proxy) {
    if (!proxy.Object || !proxy.Object->getBroadphaseHandle()) return;
    btBroadphaseProxy* h = proxy.Object->getBroadphaseHandle();
    h->m_collisionFilterGroup =
        proxy.Layer >= 0 ? static_cast<int>(1u << static_cast<unsigned>(proxy.Layer)) : 0;
    h->m_collisionFilterMask =
        proxy.Layer >= 0 ? static_cast<int>(_layerMasks[static_cast<std::size_t>(proxy.Layer)]) : 0;
}

void Backend::ForceAabbUpdate(Proxy& proxy) {
    btCollisionObject* o = proxy.Object;
    if (!o || !proxy.InWorld) return;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    _broadphase->setAabbForceUpdate(o->getBroadphaseHandle(), lo - margin, hi + margin, _dispatcher.get());
}

// --- shapes and placement ---

void Backend::SizeShape(ColliderState& c, Vector3 scale) {
    const ShapeKey key = ShapeKey::Of(c.Owner->Shape(scale));
    c.Scale = scale;
    c.Offset = Vector3::Scale(c.Owner->_center, scale);
    if (c.Shape && c.Key == key) return;
    if (c.Shape && c.Shape.use_count() == 1 && _shapes.Rekey(c.Key, key, *c.Shape)) {
        // Its only holder: resized where it is, so a collider whose size changes at every step (a
        // pulsing post, a growing key) makes no shape at every step.
        ResizeShape(*c.Shape, key);
        c.Key = key;
        return;
    }
    // The old shape is held until nothing points at it any more.
    std::shared_ptr<btConvexInternalShape> old = std::move(c.Shape);
    c.Shape = _shapes.Get(key);
    c.Key = key;
    if (old) AttachShape(c);
}

void Backend::AttachShape(ColliderState& c) {
    if (c.Object) {
        c.Object->setCollisionShape(c.Shape.get());
        return;
    }
    if (!c.Host || !c.Host->_state) return;
    BodyState& b = *c.Host->_state;
    auto solid = std::find(b.Solids.begin(), b.Solids.end(), &c);
    if (solid == b.Solids.end()) return;  // joins the body's shape when it is built
    if (b.Compound) {
        // Same kind, other size: the pair algorithms read the child's shape afresh at every test. The
        // caller updates the child's placement and the compound's box.
        b.Compound->getChildList()[solid - b.Solids.begin()].m_childShape = c.Shape.get();
    } else {
        b.Body->setCollisionShape(c.Shape.get());
    }
}

void Backend::RebuildBodyShape(BodyState& b) {
    RemoveFromWorld(b.Own);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &_emptyShape;
    b.Offset = Vector3::Zero();
    if (b.Solids.size() == 1) {
        shape = b.Solids[0]->Shape.get();
        b.Offset = b.Solids[0]->Offset;
    } else if (b.Solids.size() > 1) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.Solids.size()));
        for (ColliderState* s : b.Solids)
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s->Offset)),
                                    s->Shape.get());
        shape = compound.get();
    }
    b.Body->setCollisionShape(shape);
    b.Compound = std::move(compound);  // the old compound goes only now that the body no longer uses it

    Collider* reporter = b.Solids.empty() ? nullptr : b.Solids[0]->Owner;
    b.Own.Reporter = reporter;
    b.Own.Layer = reporter ? reporter->_layer : -1;
    if (reporter) {
        b.Body->setFriction(reporter->_friction);
        b.Body->setRestitution(reporter->_bounciness);
    }
    ApplyBodyType(b);
    PlaceBody(b);
    QueueAdd(b.Own);
}

void Backend::ApplyBodyType(BodyState& b) {
    RigidBody& rb = *b.Owner;
    btRigidBody& body = *b.Body;
    const bool kinematic = rb._isKinematic;
    const bool solid = !b.Solids.empty();
    const btScalar mass = std::max(rb._mass, kMinMass);
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (solid)
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass * 0.1f);  // a body with no shape still turns
        body.setMassProps(mass, inertia);
    }
    // setMassProps(0) marks the body static; a kinematic body is not static (it moves and wakes others).
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setLinearFactor(LinearFactor(rb._constraints));
    body.setAngularFactor(AngularFactor(rb._constraints));
    body.setDamping(std::clamp(rb._drag, 0.0f, 1.0f), std::clamp(rb._angularDrag, 0.0f, 1.0f));
    body.setGravity(!kinematic && rb._useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    const bool wasDynamic = b.Own.Dynamic;
    b.Own.Dynamic = !kinematic;
    // A body that turns dynamic may now pair with what it only touched as a kinematic body.
    if (!wasDynamic && !kinematic) QueueRefilter(b.Own, false);
}

void Backend::PlaceBody(BodyState& b) {
    GameObject* go = b.Owner->GetGameObject();
    btTransform objectPose = ObjectPose(*go);
    btTransform t = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(b.Offset));
    b.Body->setWorldTransform(t);
    // Also the interpolation pose: a kinematic body gets its velocity from the move between the two, and a
    // teleport must not read as a very fast move.
    b.Body->setInterpolationWorldTransform(t);
    b.Motion.Transform = t;
    if (b.Own.InWorld) _world->updateSingleAabb(b.Body.get());
    for (ColliderState* tr : b.Triggers) PlaceRider(*tr, objectPose);
}

void Backend::PlaceRider(ColliderState& c, const btTransform& objectPose) {
    if (!c.Object) return;
    btTransform t = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(c.Offset));
    c.Object->setWorldTransform(t);
    c.Object->setInterpolationWorldTransform(t);
    if (c.Own.InWorld) _world->updateSingleAabb(c.Object.get());
}

void Backend::PlaceStatic(ColliderState& c) {
    PlaceRider(c, ObjectPose(*c.Owner->GetGameObject()));
}

void Backend::MakeStandalone(ColliderState& c, RigidBody* rider) {
    c.Own.OwnerCollider = &c;
    c.Own.Reporter = c.Owner;
    c.Own.Body = rider;
    c.Own.Trigger = c.Owner->_isTrigger;
    c.Own.Layer = c.Owner->_layer;
    c.Own.Dynamic = false;
}

void Backend::TeleportBody(BodyState& b) {
    GameObject* go = b.Owner->GetGameObject();
    Vector3 scale = go->LossyScale();
    if (scale != b.Scale || b.ShapeDirty) {
        b.Scale = scale;
        b.ShapeDirty = false;
        for (ColliderState* s : b.Solids) SizeShape(*s, scale);
        for (ColliderState* s : b.Triggers) SizeShape(*s, scale);
        if (b.Solids.size() == 1) b.Offset = b.Solids[0]->Offset;
        if (b.Compound) {
            for (std::size_t i = 0; i < b.Solids.size(); ++i)
                b.Compound->updateChildTransform(
                    static_cast<int>(i), btTransform(btQuaternion::getIdentity(), ToBt(b.Solids[i]->Offset)),
                    false);
            b.Compound->recalculateLocalAabb();
        }
        ApplyBodyType(b);  // the inertia follows the size
    }
    PlaceBody(b);
}

// A static collider is asleep to Bullet, so it never meets sleeping bodies. A static trigger that game
// code moves is really a kinematic one for a while (a trigger on a child of a flying body, a volume being
// carried); it is woken and goes back to sleep a second after its last move, so a one-off placement does
// not keep it awake for ever. Static solids stay asleep: a sleeping body could do nothing with the contact.
void Backend::WakeStatic(ColliderState& c) {
    if (!c.Object || c.Own.Body || !c.Own.Trigger) return;
    c.Object->setActivationState(ACTIVE_TAG);
    c.IdleSteps = 0;
    Push(_awakeStatics, &c, c.AwakeSlot);
}

void Backend::DropAwake(ColliderState& c) {
    if (c.AwakeSlot < 0) return;
    ColliderState* last = _awakeStatics.back();
    _awakeStatics[static_cast<std::size_t>(c.AwakeSlot)] = last;
    last->AwakeSlot = c.AwakeSlot;
    _awakeStatics.pop_back();
    c.AwakeSlot = -1;
}

void Backend::SettleStatics() {
    for (std::size_t i = 0; i < _awakeStatics.size();) {
        ColliderState* c = _awakeStatics[i];
        if (++c->IdleSteps <= kStaticWakeSteps) {
            ++i;
            continue;
        }
        if (c->Object) c->Object->setActivationState(ISLAND_SLEEPING);
        DropAwake(*c);
    }
}

// --- components ---

void Backend::BodyEnabled(RigidBody& rb) {
    if (rb._state) return;
    GameObject* go = rb.GetGameObject();
    std::unique_ptr<BodyState> state;
    if (_spareBodies.empty()) {
        state = std::make_unique<BodyState>(rb);
    } else {
        state = std::move(_spareBodies.back());
        _spareBodies.pop_back();
        state->Reuse(rb);
    }
    BodyState& b = *state;
    b.Own.OwnerBody = &b;
    b.Own.Body = &rb;
    b.Own.Id = ++_nextId;
    b.Own.Dynamic = !rb._isKinematic;
    b.Own.PassThrough = !rb._solidContacts;
    b.Scale = go->LossyScale();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &b.Motion, &_emptyShape, btVector3(1, 1, 1));
    info.m_linearSleepingThreshold = _sleep.LinearThreshold;
    info.m_angularSleepingThreshold = _sleep.AngularThreshold;
    if (b.Body) {
        // A kept state's body, out of every world: built again where it lies, the same as a new one.
        b.Body->~btRigidBody();
        new (b.Body.get()) btRigidBody(info);
    } else {
        b.Body = std::make_unique<btRigidBody>(info);
    }
    b.Body->setUserPointer(&b.Own);
    MarkSolidContacts(b);
    b.Body->setFlags(b.Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity is ours, per body
    b.Own.Object = b.Body.get();
    rb._state = std::move(state);

    // Colliders enabled before the body: solids become its shape, triggers ride along.
    for (auto& component : go->Components()) {
        auto* col = dynamic_cast<Collider*>(component.get());
        if (!col || !col->_state || !col->_state->Registered || col->_state->Host) continue;
        ColliderState& cs = *col->_state;
        Forget(cs.Own);
        DropAwake(cs);
        cs.Object.reset();
        cs.Own.Object = nullptr;
        cs.Host = &rb;
        SizeShape(cs, b.Scale);
        if (col->_isTrigger) {
            b.Triggers.push_back(&cs);
            MakeStandalone(cs, &rb);
            QueueAdd(cs.Own);
        } else {
            b.Solids.push_back(&cs);
        }
    }
    RebuildBodyShape(b);
    b.Body->setLinearVelocity(ToBt(rb._velocity) * b.Body->getLinearFactor());
    SetAngularVelocity(b, ToBt(rb._angularVelocity));
    if (rb._asleep) SetSleeping(b, true);
    b.BodySlot = static_cast<std::int32_t>(_bodies.size());
    _bodies.push_back(&b);
}

void Backend::BodyDisabled(RigidBody& rb) {
    if (!rb._state) return;
    BodyState& b = *rb._state;
    // The motion is kept for when the body comes back (a pooled copy keeps what it had, like everything
    // else on it); it comes back awake, unless Sleep() is called while it is out.
    rb._velocity = FromBt(b.Body->getLinearVelocity());
    rb._angularVelocity = FromBt(b.Body->getAngularVelocity());
    rb._asleep = false;
    Forget(b.Own);
    Drop(_moved, b.MovedSlot);
    BodyState* last = _bodies.back();
    _bodies[static_cast<std::size_t>(b.BodySlot)] = last;
    last->BodySlot = b.BodySlot;
    _bodies.pop_back();
    // Colliders still enabled stay in the world as static ones.
    for (ColliderState* s : b.Solids) {
        s->Host = nullptr;
        if (s->Registered) {
            MakeStandalone(*s, nullptr);
            QueueAdd(s->Own);
        }
    }
    for (ColliderState* s : b.Triggers) {
        s->Host = nullptr;
        Forget(s->Own);
        s->Object.reset();
        s->Own.Object = nullptr;
        if (s->Registered) {
            MakeStandalone(*s, nullptr);
            QueueAdd(s->Own);
        }
    }
    if (_spareBodies.size() < kSpareBodies) {
        b.Compound.reset();
        _spareBodies.push_back(std::move(rb._state));
    }
    rb._state.reset();
}

void Backend::BodyTypeChanged(RigidBody& rb, bool wake) {
    if (!rb._state) return;
    ApplyBodyType(*rb._state);
    if (wake && !rb._isKinematic) SetSleeping(*rb._state, false);
}

void Backend::BodyContactsChanged(RigidBody& rb) {
    if (!rb._state) return;
    Proxy& own = rb._state->Own;
    own.PassThrough = !rb._solidContacts;
    MarkSolidContacts(*rb._state);
    QueueRefilter(own, own.PassThrough);
}

void Backend::ColliderEnabled(Collider& c) {
    if (!c._state) {
        c._state = std::make_unique<ColliderState>(c);
        c._state->Own.OwnerCollider = c._state.get();
        c._state->Own.Id = ++_nextId;
    }
    ColliderState& cs = *c._state;
    if (cs.Registered) return;
    cs.Registered = true;
    GameObject* go = c.GetGameObject();
    SizeShape(cs, go->LossyScale());
    RigidBody* host = go->GetComponent<RigidBody>();
    if (host && host->_state) {
        BodyState& b = *host->_state;
        cs.Host = host;
        if (!c._isTrigger) {
            if (b.Scale != cs.Scale) SizeShape(cs, b.Scale);
            b.Solids.push_back(&cs);
            RebuildBodyShape(b);
        } else {
            b.Triggers.push_back(&cs);
            MakeStandalone(cs, host);
            QueueAdd(cs.Own);
        }
    } else {
        cs.Host = nullptr;
        MakeStandalone(cs, nullptr);
        QueueAdd(cs.Own);
    }
}

void Backend::ColliderDisabled(Collider& c) {
    if (!c._state || !c._state->Registered) return;
    ColliderState& cs = *c._state;
    cs.Registered = false;
    if (cs.Host && cs.Host->_state) {
        BodyState& b = *cs.Host->_state;
        auto solid = std::find(b.Solids.begin(), b.Solids.end(), &cs);
        if (solid != b.Solids.end()) {
            b.Solids.erase(solid);
            RebuildBodyShape(b);
        }
        auto rider = std::find(b.Triggers.begin(), b.Triggers.end(), &cs);
        if (rider != b.Triggers.end()) b.Triggers.erase(rider);
    }
    cs.Host = nullptr;
    Forget(cs.Own);
    DropAwake(cs);
    cs.Object.reset();
    cs.Own.Object = nullptr;
}

void Backend::ColliderGeometryChanged(Collider& c) {
    if (!c._state || !c._state->Registered) return;
    ColliderState& cs = *c._state;
    if (cs.Host && cs.Host->_state) {
        cs.Host->_state->ShapeDirty = true;
        MarkDirty(cs.Host->_state->Own);
    } else {
        cs.Scale = Vector3{0, 0, 0};  // forces a resize at the next sync
        MarkDirty(cs.Own);
    }
}

void Backend::ColliderLayerChanged(Collider& c) {
    if (!c._state || !c._state->Registered) return;
    ColliderState& cs = *c._state;
    Proxy* proxy = &cs.Own;
    if (cs.Host && cs.Host->_state && !c._isTrigger) {
        BodyState& b = *cs.Host->_state;
        // A body pairs as one object: the layer of its first solid collider is the body's layer.
        if (b.Solids.empty() || b.Solids[0] != &cs) return;
        proxy = &b.Own;
    }
    proxy->Layer = c._layer;
    SetFilterBits(*proxy);
    QueueRefilter(*proxy, true);
}

void Backend::ColliderMaterialChanged(Collider& c) {
    if (!c._state || !c._state->Registered) return;
    ColliderState& cs = *c._state;
    btCollisionObject* o = cs.Object.get();
    if (cs.Host && cs.Host->_state && !c._isTrigger) {
        BodyState& b = *cs.Host->_state;
        if (b.Solids.empty() || b.Solids[0] != &cs) return;
        o = b.Body.get();
    }
    if (!o) return;  // applied when the object is made
    o->setFriction(c._friction);
    o->setRestitution(c._bounciness);
}

void Backend::TransformChanged(RigidBody& rb) {
    if (!rb._state || WritingBack(rb.GetGameObject())) return;
    BodyState& b = *rb._state;
    MarkDirty(b.Own);
    if (b.Own.Dynamic) SetSleeping(b, false);  // a dynamic body put somewhere new must look around
}

void Backend::TransformChanged(Collider& c) {
    if (!c._state || !c._state->Registered || c._state->Host) return;  // the body moves its own colliders
    if (WritingBack(c.GetGameObject())) return;
    MarkDirty(c._state->Own);
}

void Backend::SetAngularVelocity(BodyState& b, const btVector3& omega) {
    btVector3 w = omega * b.Body->getAngularFactor();
    btScalar max = std::max(b.Owner->_maxAngularVelocity, 0.0f);
    if (w.length2() > max * max) w *= max / w.length();
    b.Body->setAngularVelocity(w);
}

void Backend::SetSleeping(BodyState& b, bool asleep) {
    if (asleep) {
        b.Body->setLinearVelocity(btVector3(0, 0, 0));
        b.Body->setAngularVelocity(btVector3(0, 0, 0));
        b.Body->setActivationState(ISLAND_SLEEPING);
    } else {
        b.Body->activate(true);
    }
    // Riding triggers sleep with their body, so a standing island's triggers cost nothing either.
    for (ColliderState* t : b.Triggers)
        if (t->Object) t->Object->setActivationState(asleep ? ISLAND_SLEEPING : ACTIVE_TAG);
}

void Backend::Stir(BodyState& b) {
    if (_sleep.AnyMotionWakes) {
        SetSleeping(b, false);  // restarts the calm count too
        return;
    }
    // A body about to sleep (its count ran out at the last step) is left to it unless it now moves
    // fast enough to be counted awake; one asleep is woken by any motion set on it.
    const btRigidBody& body = *b.Body;
    const int state = body.getActivationState();
    const btScalar linear = body.getLinearSleepingThreshold(), angular = body.getAngularSleepingThreshold();
    const bool moving = body.getLinearVelocity().length2() > linear * linear ||
                        body.getAngularVelocity().length2() > angular * angular;
    if (state == ISLAND_SLEEPING || (state == WANTS_DEACTIVATION && moving)) SetSleeping(b, false);
}

void Backend::SetSleepSettings(const PhysicsSleepSettings& settings) {
    _sleep = settings;
    // Bullet keeps the calm time process-wide.
    gDeactivationTime = _sleep.CalmSeconds;
}

// --- the step ---

void Backend::SyncTransforms() {
    RefreshLayers();
    _teleportedLastSync = FlushDirty();
    FlushPending();
    FlushRefilter();
}

int Backend::FlushDirty() {
    int moved = 0;
    for (std::size_t i = 0; i < _dirty.size(); ++i) {
        Proxy* p = _dirty[i];
        if (!p) continue;
        p->DirtySlot = -1;
        ++moved;
        if (p->OwnerBody) {
            TeleportBody(*p->OwnerBody);
        } else if (p->OwnerCollider) {
            ColliderState& c = *p->OwnerCollider;
            Vector3 scale = c.Owner->GetGameObject()->LossyScale();
            if (scale != c.Scale) SizeShape(c, scale);
            PlaceStatic(c);
            WakeStatic(c);
        }
    }
    _dirty.clear();
    return moved;
}

void Backend::FlushPending() {
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        Proxy* p = _pending[i];
        if (!p) continue;
        p->PendingSlot = -1;
        if (p->OwnerCollider && !p->Object) {
            // A collider's own object is made only now: a collider that is switched on and off again
            // within a frame (a pooled copy passing through) never builds one.
            ColliderState& c = *p->OwnerCollider;
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(c.Shape.get());
            o->setUserPointer(p);
            int flags = p->Trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            flags |= p->Body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            o->setCollisionFlags(flags);
            bool bodyAsleep =
                p->Body && p->Body->_state && p->Body->_state->Body->getActivationState() == ISLAND_SLEEPING;
            o->setActivationState(p->Body && !bodyAsleep ? ACTIVE_TAG : ISLAND_SLEEPING);
            o->setFriction(c.Owner->_friction);
            o->setRestitution(c.Owner->_bounciness);
            c.Object = std::move(o);
            p->Object = c.Object.get();
            PlaceStatic(c);
        }
        int group = p->Layer >= 0 ? static_cast<int>(1u << static_cast<unsigned>(p->Layer)) : 0;
        int mask = p->Layer >= 0 ? static_cast<int>(_layerMasks[static_cast<std::size_t>(p->Layer)]) : 0;
        CallbackScope scope(this);
        if (p->OwnerBody)
            _world->addRigidBody(p->OwnerBody->Body.get(), group, mask);
        else
            _world->addCollisionObject(p->Object, group, mask);
        p->InWorld = true;
    }
    _pending.clear();
}

void Backend::FlushRefilter() {
    if (_refilter.empty() && !_refilterAll) return;
    CallbackScope scope(this);
    btCollisionObjectArray& objects = _world->getCollisionObjectArray();
    if (_refilterAll)
        for (int i = 0; i < objects.size(); ++i)
            if (Proxy* p = ProxyOf(objects[i])) SetFilterBits(*p);
    if (_refilterRemoves || _refilterAll) {
        // Pairs whose layers no longer meet are dropped (their contacts end); one pass over the pairs.
        struct Remover : btOverlapCallback {
            const Backend& Owner;
            bool All;
            Remover(const Backend& owner, bool all) : Owner(owner), All(all) {}
            bool processOverlap(btBroadphasePair& pair) override {
                const Proxy* a =
                    ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
                const Proxy* b =
                    ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
                if (!a || !b) return false;
                if (!All && a->RefilterSlot < 0 && b->RefilterSlot < 0) return false;
                return !Owner.Filter(*a, *b);
            }
        } remover(*this, _refilterAll);
        _world->getPairCache()->processAllOverlappingPairs(&remover, _dispatcher.get());
    }
    // New pairs are found by offering the boxes to the broadphase again.
    if (_refilterAll) {
        for (int i = 0; i < objects.size(); ++i)
            if (Proxy* p = ProxyOf(objects[i])) ForceAabbUpdate(*p);
    } else {
        for (Proxy* p : _refilter)
            if (p) ForceAabbUpdate(*p);
    }
    for (Proxy* p : _refilter)
        if (p) p->RefilterSlot = -1;
    _refilter.clear();
    _refilterAll = _refilterRemoves = false;
}

void Backend::Step(float dt) {
    FlushPending();
    _movedLastStep = 0;
    {
        CallbackScope scope(this);
        // No substeps: the frame loop already steps at the fixed rate, one call per step.
        _world->stepSimulation(dt, 0, dt);
    }
    SettleStatics();
    WriteBack();
    // Colliders on children of moving bodies were marked by the write-back; they follow in the same step.
    FlushDirty();
}

void Backend::WriteBack() {
    // Bodies under one parent (an island's cubes) share the parent's inverse, computed once.
    const GameObject* cachedParent = nullptr;
    Matrix4x4 cachedParentMatrix, parentInverse;
    Quaternion parentInverseRotation;
    for (std::size_t i = 0; i < _moved.size(); ++i) {
        BodyState* b = _moved[i];
        if (!b) continue;
        b->MovedSlot = -1;
        ++_movedLastStep;
        btRigidBody& body = *b->Body;
        btScalar maxW = std::max(b->Owner->_maxAngularVelocity, 0.0f);
        const btVector3 w = body.getAngularVelocity();
        if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));

        const btTransform& t = b->Motion.Transform;
        Quaternion rotation = FromBt(t.getRotation());
        Vector3 position = FromBt(t.getOrigin()) - rotation * b->Offset;
        if (!b->Triggers.empty()) {
            btTransform objectPose(t.getRotation(), ToBt(position));
            for (ColliderState* tr : b->Triggers) PlaceRider(*tr, objectPose);
        }
        GameObject* go = b->Owner->GetGameObject();
        GameObject* parent = go->Parent();
        // Game code may react to the move (OnTransformChanged) and even switch this body off: `b` is not
        // touched after the write.
        _writingBack = go;
        if (!parent) {
            go->SetPositionAndRotation(position, rotation);
        } else {
            const Matrix4x4& m = parent->LocalToWorld();
            if (parent != cachedParent || std::memcmp(m.m, cachedParentMatrix.m, sizeof m.m) != 0) {
                cachedParent = parent;
                cachedParentMatrix = m;
                parentInverse = m.Inverse();
                parentInverseRotation = parent->Rotation().Inverse();
            }
            go->SetLocalPositionAndRotation(parentInverse.MultiplyPoint(position),
                                            parentInverseRotation * rotation);
        }
        _writingBack = nullptr;
    }
    _moved.clear();
}

PhysicsStats Backend::Stats() const {
    PhysicsStats s;
    for (const BodyState* b : _bodies) {
        if (!b->Own.InWorld) continue;
        ++s.Bodies;
        if (b->Body->isActive()) ++s.AwakeBodies;
        if (b->Own.Dynamic) {
            ++s.DynamicBodies;
            if (!b->Body->isActive()) ++s.SleepingDynamicBodies;
        }
    }
    s.CollisionObjects = _world->getNumCollisionObjects();
    s.OverlappingPairs = _world->getPairCache()->getNumOverlappingPairs();
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* m = _dispatcher->getInternalManifoldPointer()[i];
        if (m->getNumContacts() == 0) continue;
        ++s.TouchingManifolds;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (_dispatcher->needsResponse(a, b) && (a->isActive() || b->isActive())) ++s.SolverManifolds;
    }
    s.MovedLastStep = _movedLastStep;
    s.TeleportedLastSync = _teleportedLastSync;
    s.TrackedContacts = static_cast<int>(_contacts.TrackedPairs());
    return s;
}

}  // namespace cubeisles::physics
