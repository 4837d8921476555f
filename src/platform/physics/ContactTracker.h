#pragma once
// Internal to src/platform/physics. Turns Bullet's contact-manifold start and end notices into trigger
// enter/exit and contact-begin callbacks, each delivered once per begin or end. Bullet reports a manifold
// when its first contact point appears and when its last one goes (also when a pair is removed because a
// collider left the simulation); a pair of colliders may own several manifolds, so the tracker counts them
// and reports the pair's transitions at the next dispatch. Only pairs with a trigger, or with a component
// that listens for contacts when they begin, are followed at all: cube-on-cube contacts cost a look at two
// objects' component lists when they begin and a failed lookup when they end.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class btPersistentManifold;

namespace cubeisles {

class Collider;
class RigidBody;

namespace physics {

struct Proxy;

class ContactTracker {
public:
    /// Bullet: the manifold got its first contact point.
    void Began(const btPersistentManifold& manifold);
    /// Bullet: the manifold lost its last contact point or was destroyed.
    void Ended(const btPersistentManifold& manifold);
    /// Delivers the transitions seen since the last dispatch, in the order they happened. Callbacks may
    /// switch objects off; the exits that causes are delivered in the same pass.
    void Dispatch();
    void Clear();
    std::size_t TrackedPairs() const { return _pairs.size(); }

private:
    struct Pair {
        WeakRef<Collider> ColliderA, ColliderB;  ///< A is the side with the lower proxy id
        WeakRef<GameObject> ObjectA, ObjectB;
        WeakRef<RigidBody> BodyA, BodyB;
        Vector3 Point;
        Vector3 NormalOnB;         ///< from B toward A
        Vector3 RelativeVelocity;  ///< A's velocity minus B's at the first point
        int Manifolds = 0;         ///< touching manifolds between the two
        bool Trigger = false;
        bool Reported = false;  ///< enter delivered, exit (for triggers) still owed
        bool Queued = false;
    };

    void Deliver(const Pair& pair, bool enter);

    using PairMap = std::unordered_map<std::uint64_t, Pair>;
    PairMap _pairs;
    std::vector<std::uint64_t> _queue;
    // Nodes of pairs that ended, kept for the next pairs to begin: contacts come and go every step of a
    // blast, and a node allocated for each would make the heap the busiest part of the dispatch.
    std::vector<PairMap::node_type> _spareNodes;
};

}  // namespace physics
}  // namespace cubeisles
