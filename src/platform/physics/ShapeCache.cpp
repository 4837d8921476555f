/*
 * Colliders that ask for equal kinds and sizes share one Bullet shape, found through a map keyed
 * by both. The map holds weak pointers, so callers own the shapes, and an entry can outlive its
 * shape until it is refilled, replaced or swept out. A resize in place takes two parts: Rekey
 * moves the map entry, and ResizeShape changes the shape itself.
 */
#include "platform/physics/ShapeCache.h"

#include <algorithm>
#include <bit>

#include "platform/physics/BulletBackend.h"

namespace cubeisles::physics {

ShapeKey ShapeKey::Of(const ColliderShape& want) {
    ShapeKey k;
    k.Kind = want.Type;
    if (want.Type == ColliderShape::Kind::Sphere) {
        // Y and Z stay 0 for a sphere, so equal radii give equal keys; a radius of 0 becomes 1e-4.
        k.X = std::max(want.Radius, 1e-4f);
    } else {
        k.X = std::max(want.HalfExtents.x, 1e-4f);
        k.Y = std::max(want.HalfExtents.y, 1e-4f);
        k.Z = std::max(want.HalfExtents.z, 1e-4f);
    }
    return k;
}

std::size_t ShapeCache::Hash::operator()(const ShapeKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.Kind);
    for (float f : {k.X, k.Y, k.Z}) h = (h ^ std::bit_cast<std::uint32_t>(f)) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

void ResizeShape(btConvexInternalShape& shape, const ShapeKey& key) {
    const btVector3 h(key.X, key.Y, key.Z);
    switch (key.Kind) {
        case ColliderShape::Kind::Box:
            SizeBox(static_cast<btBoxShape&>(shape), h);
            break;
        case ColliderShape::Kind::Cylinder:
            SizeCylinder(static_cast<btCylinderShape&>(shape), h);
            break;
        case ColliderShape::Kind::Sphere:
            static_cast<btSphereShape&>(shape).setUnscaledRadius(key.X);
            break;
    }
}

bool ShapeCache::Rekey(const ShapeKey& from, const ShapeKey& to, const btConvexInternalShape& shape) {
    if (from.Kind != to.Kind) return false;
    auto target = _shapes.find(to);
    if (target != _shapes.end()) {
        // A live shape under the target key refuses the move. A dead entry must go first, or the
        // insert below would keep it and drop the moved node.
        if (!target->second.expired()) return false;
        _shapes.erase(target);
    }
    auto own = _shapes.find(from);
    if (own == _shapes.end() || own->second.lock().get() != &shape)
        return true;  // not handed out: nothing to move
    // The entry's node moves to the new key: no allocation at every resize.
    auto node = _shapes.extract(own);
    node.key() = to;
    _shapes.insert(std::move(node));
    return true;
}

std::shared_ptr<btConvexInternalShape> ShapeCache::Get(const ShapeKey& key) {
    auto it = _shapes.find(key);
    if (it != _shapes.end())
        if (auto shape = it->second.lock()) return shape;
    std::shared_ptr<btConvexInternalShape> shape;
    const btVector3 h(key.X, key.Y, key.Z);
    switch (key.Kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_shared<btBoxShape>(h);
            SizeBox(*box, h);
            shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Cylinder: {
            auto cylinder = std::make_shared<btCylinderShape>(h);
            SizeCylinder(*cylinder, h);
            shape = std::move(cylinder);
            break;
        }
        case ColliderShape::Kind::Sphere:
            shape = std::make_shared<btSphereShape>(key.X);
            break;
    }
    // Nothing has changed the map since the lookup, so `it` is still valid. Refilling an expired
    // entry adds none, so only a new key can trigger a sweep.
    if (it != _shapes.end()) {
        it->second = shape;
    } else {
        if (_shapes.size() >= _dropAt) DropUnused();
        _shapes.emplace(key, shape);
    }
    return shape;
}

// If 50 entries survive, the next sweep waits for 100; if 10 survive, for 64.
void ShapeCache::DropUnused() {
    std::erase_if(_shapes, [](const auto& entry) { return entry.second.expired(); });
    // Sweeping again only after the live entries have doubled keeps the sweeps rare.
    _dropAt = std::max<std::size_t>(64, _shapes.size() * 2);
}

}  // namespace cubeisles::physics
