/*
 * Supplies the island factory with the functions that furnish a launcher, a key and an obstacle,
 * and with the action for balls that leave play. Install only registers them, so it has to run
 * before islands that need these parts are built. Each builder adds components to an object it is
 * given, creates child objects where needed, then connects them and copies in the authored data.
 * The launcher builder also hands its finished shooter to the island.
 */
#include "game/world/ShooterParts.h"

#include "game/world/CubeBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/VirtualCamera.h"
// IslandBehaviour.h needs its partners complete.
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/KeyBehaviour.h"
#include "game/world/ObstacleBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/TrailBehaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace cubeisles {
namespace {

MaterialId MakeMaterial(unsigned rgb, float gloss) {
    Material m;
    m.Albedo = Color::Hex(rgb);
    m.Gloss = gloss;
    return Renderer::Instance().CreateMaterial(m);
}

// Sets one bit for each known layer name, so layers 3 and 5 give 8 + 32 = 40. Unknown names add
// nothing, and an empty list gives 0.
std::uint32_t LayerMask(const std::vector<std::string>& names) {
    std::uint32_t mask = 0;
    for (const std::string& name : names)
        if (int layer = PhysicsLayers::NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

// Needs both the launcher object and the island data, and does nothing without them; the island
// itself is optional.
void BuildLauncher(IslandParts& parts) {
    if (!parts.Launcher || !parts.Data) return;
    const ShooterData& data = parts.Data->Shooter;
    const int projectileLayer = PhysicsLayers::NameToLayer("Projectile");

    GameObject* ball = GameObject::Create("Projectile", parts.Launcher);
    auto* body = ball->AddComponent<RigidBody>();
    body->SetMass(data.Projectile.Mass);
    // Held at the launcher until fired; the flight is steered, gravity comes only after an obstacle hit.
    body->SetUseGravity(false);
    auto* solid = ball->AddComponent<SphereCollider>(data.Projectile.Radius);
    solid->SetLayer(projectileLayer);
    // The trigger reaches a little beyond the ball, so the island is found before the ball bounces off it.
    auto* trigger = ball->AddComponent<SphereCollider>(data.Projectile.Radius * 1.25f);
    // This collider, not the solid one, is handed to the projectile below. A ball of radius 0.4
    // gets a trigger of radius 0.5.
    trigger->SetIsTrigger(true);
    trigger->SetLayer(projectileLayer);
    auto* look = ball->AddComponent<SphereRenderer>(MakeMaterial(0xFF3D7F, 0.85f));
    const float d = data.Projectile.Radius * 2.0f;
    look->SetSize({d, d, d});

    GameObject* trailObject = GameObject::Create("Trail", ball);
    auto* trail = trailObject->AddComponent<TrailRenderer>();
    trail->StartWidth = d * 0.75f;
    trail->StartColor = Color{1.0f, 0.55f, 0.75f, 0.85f};
    trail->EndColor = Color{1.0f, 0.85f, 0.9f, 0.0f};
    trailObject->AddComponent<GPUTrailBehavoiur>();

    auto* projectile = ball->AddComponent<ProjectileBehaviour>();
    projectile->rigid = body;
    projectile->projectileCollider = trigger;
    projectile->trailObject = trailObject;
    // The cast assigns only the settings part, so the references connected just above survive.
    static_cast<ProjectileSettings&>(*projectile) = data.Projectile;
    projectile->collisionLayers = LayerMask(data.Projectile.CollisionLayers);

    auto* shooter = parts.Launcher->AddComponent<ShooterBehaviour>();
    static_cast<ShooterSettings&>(*shooter) = data;
    shooter->projectile = projectile;
    // Off until the island's cubes are built.
    shooter->SetEnabled(false);
    if (parts.Island) parts.Island->SetShooter(shooter);
}

// A key is optional: without a key object or key data nothing is added.
void BuildKey(IslandParts& parts) {
    if (!parts.Key || !parts.Data || !parts.Data->Key) return;
    const KeyData& data = *parts.Data->Key;
    GameObject* key = parts.Key;
    auto* trigger = key->AddComponent<SphereCollider>(data.TriggerRadius);
    trigger->SetIsTrigger(true);
    trigger->SetLayer(PhysicsLayers::NameToLayer("Key"));

    // The glow hangs from the root and the key's pieces from the spin object, so turning the spin
    // object leaves the glow still.
    GameObject* root = GameObject::Create(KeyBehaviour::kRootName, key);
    GameObject* spin = GameObject::Create(KeyBehaviour::kSpinName, root);
    // A chunky golden key: a square bow, a shaft and two bits.
    const MaterialId gold = MakeMaterial(0xFFC83D, 0.7f);
    struct Part {
        Vector3 At, Size;
    };
    // Centres and sizes in the spin object's frame. The bow's uprights sit at 0.29 with half-width
    // 0.06, so their outer faces meet the ends of the 0.7 wide bars at 0.35. The shaft runs from 0
    // down to -1, its top just inside the lower bar.
    const Part shape[] = {{{0, 0.55f, 0}, {0.7f, 0.12f, 0.12f}},     {{0, 0.05f, 0}, {0.7f, 0.12f, 0.12f}},
                          {{-0.29f, 0.3f, 0}, {0.12f, 0.5f, 0.12f}}, {{0.29f, 0.3f, 0}, {0.12f, 0.5f, 0.12f}},
                          {{0, -0.5f, 0}, {0.14f, 1.0f, 0.14f}},     {{0.16f, -0.8f, 0}, {0.2f, 0.1f, 0.12f}},
                          {{0.16f, -0.96f, 0}, {0.26f, 0.1f, 0.12f}}};
    for (const Part& p : shape) {
        GameObject* piece = GameObject::Create("KeyPart", spin);
        piece->SetLocalPosition(p.At);
        piece->AddComponent<CubeRenderer>(gold)->SetSize(p.Size);
    }
    GameObject* glow = GameObject::Create(KeyBehaviour::kGlowName, root);
    auto* halo = glow->AddComponent<SphereRenderer>(MakeMaterial(0xFFF2B0, 0.0f), Color{1, 1, 1, 0.35f});
    halo->SetSize({0.5f, 0.5f, 0.5f});

    auto* behaviour = key->AddComponent<KeyBehaviour>();
    behaviour->_trigger = trigger;
    behaviour->_keyRoot = root;
    behaviour->_keyTransform = spin;
    behaviour->_keyParticle = glow;
    static_cast<KeySettings&>(*behaviour) = data;
}

void BuildObstacle(GameObject& obstacle, const ObstacleData& data) {
    // Only the moving cylinder takes timing and distance from the data; every other kind gets the
    // plain behaviour.
    if (data.Kind == ObstacleKind::MovingCylinder) {
        auto* moving = obstacle.AddComponent<MovableCylinderObstacleBehaviour>();
        moving->_delay = data.Delay;
        moving->_moveTime = data.MoveTime;
        moving->_moveAmount = data.MoveAmount;
    } else {
        obstacle.AddComponent<ObstacleBehaviour>();
    }
}

}  // namespace

void ShooterParts::Install() {
    IslandFactory::SetLauncherBuilder(BuildLauncher);
    IslandFactory::SetKeyBuilder(BuildKey);
    IslandFactory::SetObstacleBuilder(BuildObstacle);
    // Out of play: the trigger volumes authored below and around each island (the "fell off" floor and
    // the far wall past the island) carry this action, so a ball that leaves without detonating reports
    // its miss there.
    IslandFactory::SetVolumeAction(VolumeAction::DisposeProjectile, [](Collider& other) {
        // The search starts at the collider's object and goes up through its parents. Anything
        // that is not part of a projectile, such as a falling cube, finds none and is ignored.
        if (auto* projectile = other.GetGameObject()->GetComponentInParent<ProjectileBehaviour>())
            projectile->DisposeProjectile();
    });
}

}  // namespace cubeisles
