#pragma once
// Internal to src/platform/physics: the Bullet shapes of colliders, one per kind and size. An island's
// cubes all have the same size, so they share one shape: the narrowphase then reads one shape instead of
// one per cube, which keeps a large heap of cubes in the cache.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/physics/Collider.h"

namespace cubeisles::physics {

/// A shape's kind and its sizes as Bullet is given them (box and cylinder half extents, sphere radius).
struct ShapeKey;
/// Gives `shape` (of the kind `key` names) the sizes of `key`, where it is.
void ResizeShape(btConvexInternalShape& shape, const ShapeKey& key);

struct ShapeKey {
    ColliderShape::Kind Kind = ColliderShape::Kind::Box;
    float X = 0, Y = 0, Z = 0;
    bool operator==(const ShapeKey& o) const { return Kind == o.Kind && X == o.X && Y == o.Y && Z == o.Z; }
    /// The key of the shape that `want` asks for.
    static ShapeKey Of(const ColliderShape& want);
};

class ShapeCache {
public:
    /// The shape for `key`, made when no collider holds one; it lives while a collider holds it.
    std::shared_ptr<btConvexInternalShape> Get(const ShapeKey& key);
    std::size_t Size() const { return _shapes.size(); }
    /// Lets `shape`, held by one collider only, be resized to `to` where it is, handed out from now on
    /// for `to`; false (nothing changed) when another shape already has that size, to be shared instead.
    bool Rekey(const ShapeKey& from, const ShapeKey& to, const btConvexInternalShape& shape);

private:
    struct Hash {
        std::size_t operator()(const ShapeKey& k) const;
    };
    void DropUnused();

    std::unordered_map<ShapeKey, std::weak_ptr<btConvexInternalShape>, Hash> _shapes;
    std::size_t _dropAt = 64;  ///< entries at which unused ones are swept out
};

}  // namespace cubeisles::physics
