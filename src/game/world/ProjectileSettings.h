#pragma once
// The authored flight of a launcher's projectile, with its defaults: read from island content and held by
// the projectile component, so each value has one default in one place.

namespace cubeisles {

struct ProjectileSettings {
    float travelTime = 1.1f;  ///< seconds from the path's start to its end
};

}  // namespace cubeisles
