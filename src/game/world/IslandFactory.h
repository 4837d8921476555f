#pragma once
// Turns an authored island template into a scene template: the island root with its IslandBehaviour,
// bounds, entry and exit points, camera, cube volume and exploder, obstacles, trigger volumes, and the
// anchors the launcher and key code fill in. The scene controller then copies that template per stage.
// Also owns the one cube template that the pool keeps 1000 copies of.

#include <functional>
#include <string>
#include <vector>

#include "game/world/IslandTemplateFile.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace cubeisles {

class Collider;
class CubeBehaviour;
class IslandBehaviour;

/// What a part builder gets: the island being built and its data.
struct IslandParts {
    IslandBehaviour* Island = nullptr;  ///< on the template's root
    GameObject* Root = nullptr;         ///< the template root
    GameObject* Launcher = nullptr;     ///< "Launcher", at the shooter's local position
    GameObject* Key = nullptr;          ///< "Key", at the key's position; none without a key
    const IslandTemplateData* Data = nullptr;
};

class IslandFactory {
public:
    /// Adds the launcher's components (shooter, projectile) to IslandParts::Launcher and calls
    /// Island->SetShooter. Installed by the launcher code; without one the island has no launcher.
    using PartBuilder = std::function<void(IslandParts&)>;
    /// What a trigger volume's authored action does with the collider that entered or left it.
    using VolumeActionHandler = std::function<void(Collider& other)>;

    /// Cubes the game pools at start-up.
    static constexpr int kCubePoolSize = 1000;

    /// The island template (inert, outside the scene) built from `data`.
    static IslandBehaviour* BuildTemplate(const IslandTemplateData& data);
    /// The cube template: CubeBehaviour, RigidBody, BoxCollider, CubeRenderer. Made on first use (again
    /// after an engine reset).
    static CubeBehaviour* CubeTemplate();
    /// The material shared by every island's stage field (StageFieldMaterialController tints it).
    static MaterialId StageFieldMaterial();
    /// Fills the pool with `size` cube copies.
    static void CreateCubePool(int size = kCubePoolSize);

    static void SetLauncherBuilder(PartBuilder builder);
    static void SetKeyBuilder(PartBuilder builder);
    /// Called for every obstacle object after its body, collider and renderer (for behaviour the
    /// obstacle code adds, such as the moving cylinder's tween).
    using ObstacleBuilder = std::function<void(GameObject& obstacle, const ObstacleData& data)>;
    static void SetObstacleBuilder(ObstacleBuilder builder);
    static void SetVolumeAction(VolumeAction action, VolumeActionHandler handler);
    /// Forgets every installed builder and handler.
    static void ResetBuilders();
};

}  // namespace cubeisles
