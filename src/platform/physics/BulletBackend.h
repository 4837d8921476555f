#pragma once
// Internal to src/platform/physics: the Bullet world behind PhysicsWorld and the Bullet objects behind each
// RigidBody and Collider. Game code never includes this header; it includes Bullet.
//
// Every Bullet collision object carries a Proxy as its user pointer. A body's proxy is its btRigidBody,
// whose shape is the object's solid colliders (one shape directly, several as a compound). A collider that
// is not part of a body's shape has its own collision object: static when its object has no body, or a
// trigger riding along with the body of its object. Objects are added to the Bullet world lazily (at the
// next sync), so the enable/disable churn of pooled objects inside one frame costs no world updates.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerOverlap.h"

namespace cubeisles {

class GameObject;
class RigidBody;

namespace physics {

// Settings the benchmark's Bullet-only baseline shares, so that both run the same simulation.
inline constexpr float kMaxMargin = 0.04f;  ///< Bullet's default collision margin
inline constexpr float kMinMass = 1e-6f;
/// Steps a moved static collider stays awake (1 s): long enough to meet sleeping bodies where it went.
inline constexpr int kStaticWakeSteps = 50;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
/// The pose (position, rotation) moved by `offset` in its own frame.
inline btTransform PoseWithOffset(Vector3 position, Quaternion rotation, Vector3 offset) {
    return btTransform(ToBt(rotation), ToBt(position + rotation * offset));
}

struct BodyState;
struct ColliderState;

/// What the world knows of one Bullet collision object; set as its user pointer.
struct Proxy {
    btCollisionObject* Object = nullptr;     ///< none while a standalone collider waits to be added
    BodyState* OwnerBody = nullptr;          ///< set when this proxy is a body
    ColliderState* OwnerCollider = nullptr;  ///< set when this proxy is a collider's own object
    Collider* Reporter = nullptr;  ///< the collider named in callbacks; none: the object never pairs
    RigidBody* Body = nullptr;     ///< the body it is or rides with; none for a static collider
    std::uint32_t Id = 0;          ///< unique per proxy; orders the two sides of a contact pair
    int Layer = -1;                ///< -1: pairs with nothing
    bool Trigger = false;
    bool Dynamic = false;      ///< a body that is not kinematic
    bool PassThrough = false;  ///< a body that pairs with triggers only (RigidBody::SolidContacts off)
    bool InWorld = false;
    std::int32_t PendingSlot = -1;   ///< in the add queue
    std::int32_t DirtySlot = -1;     ///< in the transform sync queue
    std::int32_t RefilterSlot = -1;  ///< in the refilter queue
};

/// Receives the body's new pose from Bullet after a step; only moving bodies get the call.
class BodyMotionState : public btMotionState {
public:
    explicit BodyMotionState(BodyState& owner) : _owner(owner) {}
    void getWorldTransform(btTransform& t) const override { t = Transform; }
    void setWorldTransform(const btTransform& t) override;

    btTransform Transform = btTransform::getIdentity();

private:
    BodyState& _owner;
};

struct ColliderState {
    explicit ColliderState(Collider& owner) : Owner(&owner) {}
    Collider* Owner;
    std::unique_ptr<btConvexInternalShape> Shape;  ///< box, sphere or cylinder, sized for Scale
    Vector3 Scale{1, 1, 1};                        ///< the lossy scale Shape was sized for
    Vector3 Offset;                                ///< the centre in the object's frame, scaled
    bool Registered = false;                       ///< between ColliderEnabled and ColliderDisabled
    RigidBody* Host = nullptr;  ///< the body whose shape it is part of, or which it rides with (triggers)
    Proxy Own;                  ///< its own collision object, unless it is part of a body's shape
    std::unique_ptr<btCollisionObject> Object;
    std::int32_t AwakeSlot = -1;  ///< a static collider that game code moved lately
    int IdleSteps = 0;            ///< steps since it was last moved
};

struct BodyState {
    explicit BodyState(RigidBody& owner) : Owner(&owner), Motion(*this) {}
    RigidBody* Owner;
    BodyMotionState Motion;
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;  ///< with two or more solid colliders
    Proxy Own;
    std::vector<ColliderState*> Solids;    ///< its shape, in the order they joined
    std::vector<ColliderState*> Triggers;  ///< riding along
    Vector3 Offset;  ///< body frame (centre of mass) in the object's frame: the single collider's centre
    Vector3 Scale{1, 1, 1};
    bool ShapeDirty = false;  ///< a collider's size changed; resize at the next sync
    std::int32_t MovedSlot = -1;
    std::int32_t BodySlot = -1;

    /// As a new state for `owner`, keeping its lists' room and its Bullet body's memory (which the next
    /// enable builds afresh in place): a pooled body goes in and out of play without the heap.
    void Reuse(RigidBody& owner) {
        Owner = &owner;
        Motion.Transform = btTransform::getIdentity();
        Compound.reset();
        Own = Proxy{};
        Solids.clear();
        Triggers.clear();
        Offset = Vector3{};
        Scale = Vector3{1, 1, 1};
        ShapeDirty = false;
        MovedSlot = -1;
        BodySlot = -1;
    }
};

class Backend {
public:
    Backend();
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    /// The backend of PhysicsWorld::Instance().
    static Backend& Get();

    // --- from the components ---
    void BodyEnabled(RigidBody& body);
    void BodyDisabled(RigidBody& body);
    /// Mass, kinematic, gravity, constraints or damping changed.
    void BodyTypeChanged(RigidBody& body, bool wake);
    void BodyContactsChanged(RigidBody& body);
    void ColliderEnabled(Collider& collider);
    void ColliderDisabled(Collider& collider);
    void ColliderGeometryChanged(Collider& collider);
    void ColliderLayerChanged(Collider& collider);
    void ColliderMaterialChanged(Collider& collider);
    void TransformChanged(RigidBody& body);
    void TransformChanged(Collider& collider);
    /// True while the world writes a body's motion to `object`, whose own physics components ignore it.
    bool WritingBack(const GameObject* object) const { return _writingBack == object; }
    /// Sets the body's angular velocity, kept under its maximum and off frozen axes.
    void SetAngularVelocity(BodyState& body, const btVector3& omega);
    void SetSleeping(BodyState& body, bool asleep);
    /// After game code set a body's motion: wakes it when it sleeps, or when it is about to and the
    /// motion is above the thresholds (any motion wakes it, and restarts its count, under AnyMotionWakes). An
    /// awake body keeps counting towards sleep: the step restarts the count only if the motion is above the
    /// thresholds, so that code which scales a velocity every step (damping) does not hold resting bodies
    /// awake.
    void Stir(BodyState& body);

    // --- the step ---
    void SyncTransforms();
    void Step(float dt);
    void DispatchCallbacks() { _contacts.Dispatch(); }

    Vector3 Gravity() const { return _gravity; }
    bool ExactTriggerOverlap() const { return _exactTriggerOverlap; }
    const PhysicsSleepSettings& SleepSettings() const { return _sleep; }
    void SetSleepSettings(const PhysicsSleepSettings& settings);
    void SetExactTriggerOverlap(bool exact) { _exactTriggerOverlap = exact; }
    void SetGravity(Vector3 gravity);
    PhysicsStats Stats() const;
    /// Drops every body and starts an empty Bullet world (engine reset).
    void Reset();

    /// Whether two proxies may form a pair: layers collide, not parts of one body, and something can come
    /// of it (a trigger with a body on either side, or a solid pair with a dynamic body).
    bool Filter(const Proxy& a, const Proxy& b) const;
    void Moved(BodyState& body);
    ContactTracker& Contacts() { return _contacts; }

private:
    class PairFilter;
    class CallbackScope;

    void CreateWorld();
    void DestroyWorld();
    void RefreshLayers();
    int FlushDirty();  ///< returns how many were moved
    void FlushPending();
    void FlushRefilter();
    void WriteBack();

    void QueueAdd(Proxy& proxy);
    void QueueRefilter(Proxy& proxy, bool mayLosePairs);
    void MarkDirty(Proxy& proxy);
    void RemoveFromWorld(Proxy& proxy);
    void Forget(Proxy& proxy);  ///< out of the world and out of every queue
    void ForceAabbUpdate(Proxy& proxy);
    void SetFilterBits(Proxy& proxy);

    void SizeShape(ColliderState& collider, Vector3 scale);
    void RebuildBodyShape(BodyState& body);
    void ApplyBodyType(BodyState& body);
    void PlaceBody(BodyState& body);
    void PlaceRider(ColliderState& collider, const btTransform& objectPose);
    void PlaceStatic(ColliderState& collider);
    void TeleportBody(BodyState& body);
    void MakeStandalone(ColliderState& collider, RigidBody* rider);
    void WakeStatic(ColliderState& collider);
    void DropAwake(ColliderState& collider);
    void SettleStatics();

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<TriggerOverlap> _triggerOverlap;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<PairFilter> _filter;
    btEmptyShape _emptyShape;

    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    PhysicsSleepSettings _sleep;
    bool _exactTriggerOverlap = true;  ///< read by _triggerOverlap; kept over resets
    std::array<std::uint32_t, 32> _layerMasks{};
    std::uint64_t _layerRevision = 0;
    bool _refilterAll = false;
    bool _refilterRemoves = false;
    std::uint32_t _nextId = 0;
    GameObject* _writingBack = nullptr;
    int _movedLastStep = 0;
    int _teleportedLastSync = 0;

    std::vector<BodyState*> _bodies;
    /// States of bodies taken out of play, for the next ones that come in (cubes leave and rejoin the
    /// pool by the thousand).
    std::vector<std::unique_ptr<BodyState>> _spareBodies;
    std::vector<Proxy*> _pending;
    std::vector<Proxy*> _dirty;
    std::vector<Proxy*> _refilter;
    std::vector<BodyState*> _moved;
    std::vector<ColliderState*> _awakeStatics;
    ContactTracker _contacts;
};

}  // namespace physics
}  // namespace cubeisles

namespace cubeisles::physics {

/// Sizes a box for half extents `h`. Bullet rounds box corners by the margin and keeps the outer size, so
/// the margin must stay well under the smallest half extent or small cubes collide as balls.
inline void SizeBox(btBoxShape& box, btVector3 h) {
    h.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
    btScalar margin = std::min<btScalar>(kMaxMargin, 0.2f * h[h.minAxis()]);
    box.setMargin(margin);
    box.setImplicitShapeDimensions(h - btVector3(margin, margin, margin));
}

/// Sizes an upright cylinder (axis along local Y) for half extents (radius, half height, radius), the
/// same way: Bullet keeps the outer size and rounds the rims by the margin.
inline void SizeCylinder(btCylinderShape& cylinder, btVector3 h) {
    h.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
    btScalar margin = std::min<btScalar>(kMaxMargin, 0.2f * std::min(h[0], h[1]));
    cylinder.setMargin(margin);
    cylinder.setImplicitShapeDimensions(h - btVector3(margin, margin, margin));
}

}  // namespace cubeisles::physics
