/*
 * Counts the touching manifolds of each collider pair and turns the changes into callbacks at
 * dispatch. Began and Ended only update the count and queue the pair's key; Dispatch then compares
 * the count with what was already reported, so flicker between two dispatches cancels out. Deliver
 * passes a copy of the pair to the components on both objects through weak references, since a
 * callback may destroy objects or start and end further contacts.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/physics/BulletBackend.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

namespace cubeisles::physics {
namespace {

bool ListensForContacts(const Collider& c) {
    const GameObject* go = c.GetGameObject();
    for (auto& comp : go->Components())
        if ((comp->Hooks() & Component::kCollisionBit) && comp->IsActiveAndEnabled()) return true;
    return false;
}

// Velocity of the object's surface at a world point, spin included; zero for anything that is not
// a rigid body. Bullet wants the point relative to the centre of mass: spin (0, 0, 2) at offset
// (1, 0, 0) adds (0, 2, 0).
Vector3 VelocityAt(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b) return {};
    return FromBt(b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition()));
}

// The caller passes the lower id first, so both manifold orders give one key: ids 7 and 3 become 3
// in the high half and 7 in the low half.
std::uint64_t KeyOf(const Proxy& a, const Proxy& b) {
    return (std::uint64_t{a.Id} << 32) | b.Id;
}

// Calls `call(component)` on each live component of `target` that overrides `bit`, while both the target
// and what is passed along still exist (a callback may destroy either).
template <class Alive, class Call>
void Send(const WeakRef<GameObject>& target, HookMask bit, Alive&& alive, Call&& call) {
    // Target, component list and size are looked up again on each turn, because the previous call
    // may have changed them.
    for (std::size_t i = 0;; ++i) {
        GameObject* go = target.Get();
        if (!go || !alive()) return;
        auto& components = go->Components();
        if (i >= components.size()) return;
        Component* c = components[i].get();
        if ((c->Hooks() & bit) && c->IsActiveAndEnabled()) call(*c);
    }
}

}  // namespace

void ContactTracker::Began(const btPersistentManifold& m) {
    const Proxy* p0 = static_cast<const Proxy*>(m.getBody0()->getUserPointer());
    const Proxy* p1 = static_cast<const Proxy*>(m.getBody1()->getUserPointer());
    if (!p0 || !p1 || !p0->Reporter || !p1->Reporter) return;
    const bool swapped = p1->Id < p0->Id;
    const Proxy& a = swapped ? *p1 : *p0;
    const Proxy& b = swapped ? *p0 : *p1;
    const std::uint64_t key = KeyOf(a, b);
    auto it = _pairs.find(key);
    if (it == _pairs.end()) {
        // Listeners are checked only while the pair is untracked; once tracked, later manifolds
        // just add to the count.
        if (!a.Trigger && !b.Trigger && !ListensForContacts(*a.Reporter) && !ListensForContacts(*b.Reporter))
            return;
        if (_spareNodes.empty()) {
            it = _pairs.emplace(key, Pair{}).first;
        } else {
            PairMap::node_type node = std::move(_spareNodes.back());
            _spareNodes.pop_back();
            node.key() = key;
            node.mapped() = Pair{};
            it = _pairs.insert(std::move(node)).position;
        }
    }
    Pair& p = it->second;
    // Only the step from 0 to 1 records the contact details; further manifolds of the same pair
    // leave them alone.
    if (p.Manifolds++ > 0) return;
    p.Trigger = a.Trigger || b.Trigger;
    p.ColliderA = a.Reporter;
    p.ColliderB = b.Reporter;
    p.ObjectA = a.Reporter->GetGameObject();
    p.ObjectB = b.Reporter->GetGameObject();
    p.BodyA = a.Body;
    p.BodyB = b.Body;
    if (m.getNumContacts() > 0) {
        const btManifoldPoint& pt = m.getContactPoint(0);
        const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        p.Point = FromBt(mid);
        // Bullet's normal points from the manifold's second body toward its first.
        p.NormalOnB = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
        p.RelativeVelocity = VelocityAt(a.Object, mid) - VelocityAt(b.Object, mid);
    }
    // A pair that ended and began again before the dispatch is still queued, and one entry is
    // enough.
    if (!p.Queued) {
        p.Queued = true;
        _queue.push_back(key);
    }
}

void ContactTracker::Ended(const btPersistentManifold& m) {
    const Proxy* p0 = static_cast<const Proxy*>(m.getBody0()->getUserPointer());
    const Proxy* p1 = static_cast<const Proxy*>(m.getBody1()->getUserPointer());
    if (!p0 || !p1) return;
    const std::uint64_t key = p0->Id < p1->Id ? KeyOf(*p0, *p1) : KeyOf(*p1, *p0);
    auto it = _pairs.find(key);
    // Pairs that Began chose not to follow end up here.
    if (it == _pairs.end()) return;
    Pair& p = it->second;
    // With two manifolds, the first end takes the count from 2 to 1 and stops here; the second
    // reaches 0 and queues the pair.
    if (p.Manifolds == 0 || --p.Manifolds > 0 || p.Queued) return;
    p.Queued = true;
    _queue.push_back(key);
}

void ContactTracker::Dispatch() {
    // Callbacks can start and end contacts (by switching objects off), which appends to the queue.
    for (std::size_t i = 0; i < _queue.size(); ++i) {
        auto it = _pairs.find(_queue[i]);
        if (it == _pairs.end()) continue;
        Pair& p = it->second;
        // Cleared before any callback, so a change made during delivery can queue the pair again
        // for this same pass.
        p.Queued = false;
        if (p.Manifolds > 0) {
            if (p.Reported) continue;  // ended and began again between two dispatches: still touching
            // Set before delivery: if a callback ends the contact, the later queue entry must find
            // that an exit is owed.
            p.Reported = true;
            Pair copy = p;  // the map may change under the callbacks
            Deliver(copy, true);
        } else {
            // Copied because the extracted node may be reused by a contact that begins in a
            // callback. A pair that began and ended between dispatches was never reported, so it
            // goes without any callback.
            Pair copy = p;
            _spareNodes.push_back(_pairs.extract(it));
            if (copy.Reported && copy.Trigger) Deliver(copy, false);
        }
    }
    _queue.clear();
}

void ContactTracker::Deliver(const Pair& p, bool enter) {
    if (p.Trigger) {
        auto trigger = [enter](const WeakRef<Collider>& other) {
            return [enter, other](Component& c) {
                if (enter)
                    c.CallTriggerEnter(*other.Get());
                else
                    c.CallTriggerExit(*other.Get());
            };
        };
        // The liveness test before each call makes the dereference in the lambda valid, and drops
        // the exit once the other collider is destroyed.
        Send(
            p.ObjectA, Component::kTriggerBit, [&] { return bool(p.ColliderB); }, trigger(p.ColliderB));
        Send(
            p.ObjectB, Component::kTriggerBit, [&] { return bool(p.ColliderA); }, trigger(p.ColliderA));
        return;
    }
    if (!enter) return;
    auto contact = [&p](bool forA) {
        return [&p, forA](Component& c) {
            Collision collision;
            collision.OtherCollider = (forA ? p.ColliderB : p.ColliderA).Get();
            collision.OtherBody = (forA ? p.BodyB : p.BodyA).Get();
            collision.OtherObject = (forA ? p.ObjectB : p.ObjectA).Get();
            collision.Point = p.Point;
            // Stored as seen from A, so B gets both vectors negated: a normal of (0, 1, 0) for A
            // is (0, -1, 0) for B.
            collision.Normal = forA ? p.NormalOnB : -p.NormalOnB;
            collision.RelativeVelocity = forA ? p.RelativeVelocity : -p.RelativeVelocity;
            c.CallCollisionEnter(collision);
        };
    };
    Send(
        p.ObjectA, Component::kCollisionBit, [&] { return bool(p.ColliderB) && bool(p.ObjectB); },
        contact(true));
    Send(
        p.ObjectB, Component::kCollisionBit, [&] { return bool(p.ColliderA) && bool(p.ObjectA); },
        contact(false));
}

// Forgets the pairs without delivering owed exits; the spare nodes stay for reuse.
void ContactTracker::Clear() {
    _pairs.clear();
    _queue.clear();
}

}  // namespace cubeisles::physics
