#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>
#include <new>

namespace cubeisles::physics {
namespace {

bool IsTrigger(const btCollisionObjectWrapper* w) {
    return !w->getCollisionObject()->hasContactResponse();
}

/// Whether a sphere of `radius` at `centre` (in the box's frame) lies inside the box of half extents `h`.
bool ContainsSphere(const btVector3& h, const btVector3& centre, btScalar radius) {
    return std::fabs(centre.x()) + radius <= h.x() && std::fabs(centre.y()) + radius <= h.y() &&
           std::fabs(centre.z()) + radius <= h.z();
}

bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb,
                  btScalar grow) {
    // Separating axes of two oriented boxes: the three face normals of each and their nine cross products.
    const btVector3 ha = a.getHalfExtentsWithMargin() + btVector3(grow, grow, grow),
                    hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = ta.getBasis();
    const btMatrix3x3& rb = tb.getBasis();
    const btVector3 d = ra.transpose() * (tb.getOrigin() - ta.getOrigin());  // b's centre in a's frame
    // Most pairs are a cube well inside a large volume: when one box's bounding sphere lies inside the
    // other, they overlap, and the fifteen axes need not be tried.
    if (ContainsSphere(ha, d, hb.length())) return true;
    if (ContainsSphere(hb, rb.transpose() * (ta.getOrigin() - tb.getOrigin()), ha.length())) return true;
    btScalar r[3][3], abs[3][3];
    const btScalar eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
            abs[i][j] = std::fabs(r[i][j]) + eps;
        }
    for (int i = 0; i < 3; ++i) {
        const btScalar reach = ha[i] + hb[0] * abs[i][0] + hb[1] * abs[i][1] + hb[2] * abs[i][2];
        if (std::fabs(d[i]) > reach) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar reach = ha[0] * abs[0][j] + ha[1] * abs[1][j] + ha[2] * abs[2][j] + hb[j];
        if (std::fabs(d[0] * r[0][j] + d[1] * r[1][j] + d[2] * r[2][j]) > reach) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reach =
                ha[i1] * abs[i2][j] + ha[i2] * abs[i1][j] + hb[j1] * abs[i][j2] + hb[j2] * abs[i][j1];
            if (std::fabs(d[i2] * r[i1][j] - d[i1] * r[i2][j]) > reach) return false;
        }
    }
    return true;
}

bool SphereBoxOverlap(const btSphereShape& s, const btTransform& ts, const btBoxShape& b,
                      const btTransform& tb, btScalar grow) {
    const btVector3 h = b.getHalfExtentsWithMargin();
    const btVector3 local = tb.invXform(ts.getOrigin());
    btVector3 nearest = local;
    nearest.setMax(-h);
    nearest.setMin(h);
    const btScalar r = s.getRadius() + grow;
    return (local - nearest).length2() <= r * r;
}

bool Handled(int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

/// The algorithm of one trigger pair: a manifold with one point while the shapes overlap.
class TriggerPairAlgorithm : public btCollisionAlgorithm {
public:
    explicit TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci)
        : btCollisionAlgorithm(ci) {}
    ~TriggerPairAlgorithm() override {
        // Releasing clears the manifold, which reports the end of an overlap still under way.
        if (_manifold) m_dispatcher->releaseManifold(_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!_manifold)
            _manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        result->setPersistentManifold(_manifold);
        // Shapes that overlap are held to part by Bullet's contact breaking distance, as its own
        // contacts are, so that one resting on a trigger's face does not come and go every step.
        const bool touching = _manifold->getNumContacts() > 0;
        const bool overlap = TriggerOverlap::Overlaps(
            *a->getCollisionShape(), a->getWorldTransform(), *b->getCollisionShape(), b->getWorldTransform(),
            touching ? _manifold->getContactBreakingThreshold() : 0);
        if (overlap && _manifold->getNumContacts() == 0) {
            // The point itself is never read for a trigger: the centre of the second shape will do.
            result->addContactPoint(btVector3(0, 1, 0), b->getWorldTransform().getOrigin(), -0.01f);
        } else if (!overlap && _manifold->getNumContacts() > 0) {
            _manifold->clearManifold();
        }
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold) manifolds.push_back(_manifold);
    }

private:
    btPersistentManifold* _manifold = nullptr;
};

}  // namespace

/// Makes the overlap algorithm for a pair with a trigger, and the configuration's own for any other.
class TriggerOverlap::CreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    CreateFunc(btCollisionAlgorithmCreateFunc* solid, const bool& enabled)
        : _solid(solid), _enabled(enabled) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        if (_enabled && (IsTrigger(a) || IsTrigger(b))) {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
            return new (memory) TriggerPairAlgorithm(ci);
        }
        return _solid->CreateCollisionAlgorithm(ci, a, b);
    }

private:
    btCollisionAlgorithmCreateFunc* _solid;
    const bool& _enabled;
};

TriggerOverlap::TriggerOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                               const bool& enabled) {
    const int types[2] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE};
    std::size_t n = 0;
    for (int t0 : types)
        for (int t1 : types) {
            _funcs[n] =
                std::make_unique<CreateFunc>(configuration.getCollisionAlgorithmCreateFunc(t0, t1), enabled);
            dispatcher.registerCollisionCreateFunc(t0, t1, _funcs[n].get());
            ++n;
        }
}

TriggerOverlap::~TriggerOverlap() = default;

bool TriggerOverlap::Overlaps(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                              const btTransform& tb, btScalar grow) {
    const int typeA = a.getShapeType(), typeB = b.getShapeType();
    if (!Handled(typeA) || !Handled(typeB)) return false;
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE)
        return BoxesOverlap(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb,
                            grow);
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape&>(a).getRadius() +
                           static_cast<const btSphereShape&>(b).getRadius() + grow;
        return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
    }
    if (typeA == SPHERE_SHAPE_PROXYTYPE)
        return SphereBoxOverlap(static_cast<const btSphereShape&>(a), ta, static_cast<const btBoxShape&>(b),
                                tb, grow);
    return SphereBoxOverlap(static_cast<const btSphereShape&>(b), tb, static_cast<const btBoxShape&>(a), ta,
                            grow);
}

}  // namespace cubeisles::physics
