#pragma once
// The launcher, key and obstacle parts of an island template, and the out-of-play action: installs
// into IslandFactory the builders that add the shooter with its loaded projectile, the key, and the
// obstacle behaviours, and binds "DisposeProjectile" volume actions to the projectile that entered.

namespace cubeisles {

class ShooterParts {
public:
    /// Installs the builders (again after IslandFactory::ResetBuilders).
    static void Install();
};

}  // namespace cubeisles
