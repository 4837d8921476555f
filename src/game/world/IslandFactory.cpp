/*
 * Assembles an island from parsed data in one pass: BuildTemplate makes a root, hangs the bounds,
 * points, camera, ground, cube volume, obstacles and trigger volumes under it, and then calls the
 * installed launcher and key builders on empty anchor objects. What outlives a build is kept in
 * one FactoryState, reached through State(). Builders run during the build, so they must be
 * installed before it; volume actions are looked up when an event fires, so their handlers may be
 * installed or replaced later.
 */
#include "game/world/IslandFactory.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "game/world/AnimationController.h"
#include "game/world/CubeBehaviour.h"
#include "game/world/Deactivator.h"
#include "game/world/DensityVolume.h"
#include "game/world/IntervalledVibrationTriggerVolume.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/LayerChangeVolume.h"
#include "game/world/PathAnimation.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/RotateAnimation.h"
#include "game/world/ScaleAnimation.h"
#include "game/world/SplineFollower.h"
#include "game/world/TriggerVolume.h"
#include "game/world/VibrationTriggerVolume.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/CylinderRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

namespace {

// An engine reset clears the materials and the cube template only; the builders and handlers stay
// until they are replaced or ResetBuilders drops them.
struct FactoryState {
    IslandFactory::PartBuilder LauncherBuilder;
    IslandFactory::PartBuilder KeyBuilder;
    IslandFactory::ObstacleBuilder ObstacleBuilder;
    std::map<VolumeAction, IslandFactory::VolumeActionHandler> VolumeActions;
    // Weak, so the factory does not keep the template alive; once the object is gone,
    // CubeTemplate() builds another.
    WeakRef<CubeBehaviour> CubeTemplate;
    // Materials are shared by every island that asks for the same look, so batches stay few.
    std::map<std::tuple<float, float, float, float>, MaterialId> Materials;
    bool ResetHookAdded = false;
};

// The state is local to the function, so it is constructed on first use whichever caller comes
// first.
FactoryState& State() {
    static FactoryState state;
    if (!state.ResetHookAdded) {
        // Set before the hook is added, and checked on every call: the hook itself goes through
        // State(), which must not register a second one.
        state.ResetHookAdded = true;
        // An engine reset empties the renderer's material table and the scene's templates.
        Engine::AddResetHook([] {
            State().Materials.clear();
            State().CubeTemplate.Reset();
        });
    }
    return state;
}

// Looks the look up by the exact values of its four floats and creates a renderer material only on
// a miss. Callers asking for the same look get the same id, so changing that material changes
// every part that uses it.
MaterialId SharedMaterial(Color albedo, float gloss) {
    auto& materials = State().Materials;
    const auto key = std::make_tuple(albedo.r, albedo.g, albedo.b, gloss);
    if (auto it = materials.find(key); it != materials.end()) return it->second;
    Material material;
    material.Albedo = albedo;
    material.Gloss = gloss;
    const MaterialId id = Renderer::Instance().CreateMaterial(material);
    materials.emplace(key, id);
    return id;
}

/// The actions a trigger volume's events call.
struct VolumeActionSettings {
    // Each element becomes a subscription of its own, so an action listed twice runs twice.
    std::vector<VolumeAction> OnEnter, OnExit;
};

// Binds a trigger volume's events to the factory's action handlers. Events are not copied with their
// component, so each copy of an island binds its own volume when it wakes.
class VolumeActionBinder : public Component, public VolumeActionSettings {
    CUBEISLES_COMPONENT(VolumeActionBinder)

public:
    using Settings = VolumeActionSettings;

protected:
    // Binds nothing when the object has no TriggerVolume. The closures capture a weak reference
    // and the action, not this binder, so they do not depend on the binder staying alive.
    void Awake() override {
        TriggerVolume* volume = GetGameObject()->GetComponent<TriggerVolume>();
        if (!volume) return;
        WeakRef<TriggerVolume> ref = volume;
        for (VolumeAction action : OnEnter)
            volume->onEnter.SubscribeForever([ref, action] { Run(ref, action); });
        for (VolumeAction action : OnExit)
            volume->onExit.SubscribeForever([ref, action] { Run(ref, action); });
    }

private:
    // The events pass no argument, so the collider is read from the volume while the event is
    // being handled. Nothing happens when the volume is gone or has no current collider.
    static void Run(const WeakRef<TriggerVolume>& ref, VolumeAction action) {
        TriggerVolume* volume = ref.Get();
        Collider* other = volume ? volume->CurrentCollider() : nullptr;
        if (!other) return;
        auto& actions = State().VolumeActions;
        // An action without an entry is ignored, and so is one whose stored handler is empty,
        // since calling an empty std::function throws.
        if (auto it = actions.find(action); it != actions.end() && it->second) it->second(*other);
    }
};

// A negative index means the name is unknown; such a volume or collider lands on layer 0 instead
// of passing a negative layer on.
int LayerNamed(const std::string& name) {
    const int layer = PhysicsLayers::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

LoopType ToLoopType(AnimationLoopType type) {
    switch (type) {
        case AnimationLoopType::Yoyo:
            return LoopType::Yoyo;
        case AnimationLoopType::Incremental:
            return LoopType::Incremental;
        case AnimationLoopType::Restart:
            break;
    }
    return LoopType::Restart;
}

// Adds the component for the animation's kind, then copies the sequence settings that all kinds
// share. A new AnimationKind needs a case here, because the code after the switch uses the pointer
// without a check.
void AddAnimation(GameObject& object, const AnimationData& data) {
    SequenceAnimation* animation = nullptr;
    switch (data.Kind) {
        case AnimationKind::Rotate:
            animation = object.AddComponent<RotateAnimation>();
            break;
        case AnimationKind::Scale:
            animation = object.AddComponent<ScaleAnimation>();
            break;
        case AnimationKind::Path: {
            // Reuses the follower of an earlier path animation, so an object has one
            // SplineFollower however many path animations it lists.
            auto* follower = object.GetComponent<SplineFollower>();
            if (!follower) follower = object.AddComponent<SplineFollower>();
            follower->SetPoints(data.PathPoints, data.PathClosed);
            animation = object.AddComponent<PathAnimation>();
            break;
        }
    }
    // The braced values are matched by position, so their order must follow that of the
    // animation's entry type.
    for (const SequenceEntryData& e : data.Entries)
        animation->_animationEntries.push_back(
            {e.EndValue, e.Duration, e.Easing, e.IsRelative, e.Delayed, e.Delay});
    animation->_looped = data.Looped;
    animation->_loopType = ToLoopType(data.LoopType);
    animation->_loops = data.Loops;
    animation->_delayed = data.Delayed;
    animation->_delay = data.Delay;
    animation->_delayedStart = data.DelayedStart;
    animation->_startDelay = data.StartDelay;
}

// Builds the post, then its rings and animations, and calls the installed obstacle builder last,
// so that builder finds everything else in place. The index only makes the name: the first
// obstacle is "Obstacle0".
void BuildObstacle(GameObject* parent, const ObstacleData& data, const std::vector<MaterialId>& materials,
                   int index) {
    GameObject* obstacle = GameObject::Create("Obstacle" + std::to_string(index), parent);
    obstacle->SetLocalPositionAndRotation(data.LocalPosition, Quaternion::Euler(data.Rotation));
    // Obstacles block the projectile and are never pushed.
    auto* body = obstacle->AddComponent<RigidBody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* collider = obstacle->AddComponent<CylinderCollider>(data.Radius, data.Height);
    collider->SetLayer(LayerNamed("Obstacle"));
    static const Color kObstacleLook = Color::Hex(0xFFC21A);
    // A negative or out-of-range index selects no authored material, and the post takes the
    // default look, shared by all such posts.
    const MaterialId material =
        data.Material >= 0 && static_cast<std::size_t>(data.Material) < materials.size()
            ? materials[static_cast<std::size_t>(data.Material)]
            : SharedMaterial(kObstacleLook, 0.35f);
    // The collider takes a radius but the renderer a full extent, hence the doubling: radius 0.5
    // and height 3 are drawn 1 x 3 x 1.
    const Vector3 size{data.Radius * 2, data.Height, data.Radius * 2};
    obstacle->AddComponent<CylinderRenderer>(material)->SetSize(size);
    // Dark rings round the post, a hand's width proud of it, make it read as a hazard on any island:
    // they scale and move with the post, being its children.
    static const Color kRingLook = Color::Hex(0x2F3245);
    const MaterialId ring = SharedMaterial(kRingLook, 0.2f);
    // One ring for each full 1.1 of height, and at least one: height 3 gives 2.7, cut to 2 rings,
    // while height 0.8 gives 0, raised to 1.
    const int rings = std::max(1, static_cast<int>(data.Height / 1.1f));
    const float ringHeight = std::min(0.3f, data.Height * 0.12f);
    for (int i = 0; i < rings; ++i) {
        GameObject* band = GameObject::Create("Ring", obstacle);
        // Centres each ring in its equal slice of the post, as a fraction of the height measured
        // from the middle. Two rings get -0.25 and 0.25, so on a post of height 3 they sit at
        // -0.75 and 0.75.
        const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(rings) - 0.5f;
        band->SetLocalPosition({0, along * data.Height, 0});
        band->AddComponent<CylinderRenderer>(ring)->SetSize({size.x + 0.06f, ringHeight, size.z + 0.06f});
    }
    for (const AnimationData& animation : data.Animations) AddAnimation(*obstacle, animation);
    if (!data.Animations.empty())
        obstacle->AddComponent<AnimationController>()->_playOnActivate = data.PlayOnActivate;
    if (State().ObstacleBuilder) State().ObstacleBuilder(*obstacle, data);
}

/// The flash and the sparks of the blast, fired by the exploder at the point of impact; a stronger
/// blast throws its sparks further.
void AddBlastBurst(GameObject& volume, float force) {
    auto* burst = volume.AddComponent<ParticleBurst>();
    // Force 20 counts as strength 1. The clamp holds the strength at 0.6 for forces up to 12 and
    // at 1.6 from 32 up, so even force 0 throws sparks, at speeds from 3 to 10.2.
    const float strength = std::clamp(force / 20.0f, 0.6f, 1.6f);
    burst->Count = 80;
    burst->MinSpeed = 5.0f * strength;
    burst->MaxSpeed = 17.0f * strength;
    burst->UpwardBias = 0.55f;
    burst->Lifetime = 1.0f;
    burst->StartSize = 0.75f;
    burst->Gravity = 12.0f;
    burst->Drag = 2.2f;
    burst->Glow = 0.7f;
    burst->Colors = {Color::Hex(0xFFE45C), Color::Hex(0xFF9A2E), Color::Hex(0xFF5A3C), Color::Hex(0xFFFFFF)};
    // The square root makes the flash vary less than the spark speeds: over the clamped range it
    // goes from about 3.5 to 5.7.
    burst->FlashSize = 4.5f * std::sqrt(strength);
    burst->FlashDuration = 0.22f;
    burst->FlashColor = Color::Hex(0xFFF4C8);
}

/// A soft dark blob on the ground under the cube layout, a little wider than it, that sets the island
/// on the ground. It hangs under the layout's volume, whose exploder puts it out when the cubes fly.
void AddIslandShadow(GameObject& volumeObject, const VoxelVolumeModel& volume) {
    // Without cubes the extents below would keep their starting values of 1e9 and give a
    // meaningless size.
    if (volume.Cubes.empty()) return;
    const Quaternion turn = Quaternion::Euler(volume.Rotation);
    // Two extents are gathered in one pass. The one in the volume's frame gives the centre,
    // because the shadow is the volume's child and is placed locally; the turned one gives the
    // radii.
    Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};    // in the volume's frame
    Vector3 wlo{1e9f, 0, 1e9f}, whi{-1e9f, 0, -1e9f};  // turned into the island's
    for (const CubeModel& cube : volume.Cubes) {
        // Half the longest edge, used in both directions: a 1 x 2 x 1 cube reaches 1 along x and
        // z.
        const float reach = std::max({cube.Size.x, cube.Size.y, cube.Size.z}) * 0.5f;
        const Vector3 at = cube.LocalPosition, turned = turn * at;
        lo = {std::min(lo.x, at.x - reach), 0, std::min(lo.z, at.z - reach)};
        hi = {std::max(hi.x, at.x + reach), 0, std::max(hi.z, at.z + reach)};
        wlo = {std::min(wlo.x, turned.x - reach), 0, std::min(wlo.z, turned.z - reach)};
        whi = {std::max(whi.x, turned.x + reach), 0, std::max(whi.z, turned.z + reach)};
    }
    GameObject* shadow = GameObject::Create("Shadow", &volumeObject);
    // Taking off the volume's own height brings the blob to the island root's level, as long as
    // the volume is turned about Y only: a volume at height 4 puts its shadow at local height -4.
    shadow->SetLocalPosition({(lo.x + hi.x) * 0.5f, -volume.LocalPosition.y, (lo.z + hi.z) * 0.5f});
    auto* blob = shadow->AddComponent<BlobShadow>();
    // Half the width, 30 percent more, plus 1: a layout 6 wide gives 3 * 1.3 + 1 = 4.9.
    blob->Radius = {(whi.x - wlo.x) * 0.5f * 1.3f + 1.0f, (whi.z - wlo.z) * 0.5f * 1.3f + 1.0f};
    blob->Opacity = 0.34f;
}

// Each kind gets a trigger box on its authored layer, then the component for its kind, filled from
// that kind's fields alone.
void BuildVolume(GameObject* parent, const VolumeData& data) {
    GameObject* object = GameObject::Create(data.Name.empty() ? "Volume" : data.Name, parent);
    object->SetLocalPositionAndRotation(data.LocalPosition, Quaternion::Euler(data.Rotation));
    auto* box = object->AddComponent<BoxCollider>(data.Size);
    box->SetIsTrigger(true);
    box->SetLayer(LayerNamed(data.Layer));
    switch (data.Kind) {
        case VolumeKind::Trigger: {
            // VolumeActionBinder looks for this component on its own object when it wakes, and
            // binds nothing without it.
            object->AddComponent<TriggerVolume>();
            auto* binder = object->AddComponent<VolumeActionBinder>();
            binder->OnEnter = data.OnEnter;
            binder->OnExit = data.OnExit;
            break;
        }
        case VolumeKind::Density: {
            auto* v = object->AddComponent<DensityVolume>();
            v->_velocityDamping = data.VelocityDamping;
            v->_setConstraints = data.SetConstraints;
            // The bits are cast straight across, so the constants of VolumeData and
            // RigidbodyConstraints must keep the same values.
            v->_constraints = static_cast<RigidbodyConstraints>(data.Constraints);
            v->_setKinematic = data.SetKinematic;
            break;
        }
        case VolumeKind::LayerChange:
            object->AddComponent<LayerChangeVolume>()->SetLayerName(data.LayerName);
            break;
        case VolumeKind::Deactivator:
            object->AddComponent<Deactivator>()->_overrideDefaultBehaviour = data.OverrideDefaultBehaviour;
            break;
        case VolumeKind::IntervalledVibration: {
            auto* v = object->AddComponent<IntervalledVibrationTriggerVolume>();
            v->_vibrationIntensity = static_cast<VibrationIntensity>(data.VibrationIntensity);
            v->SetEnabled(false);  // on with its island
            break;
        }
        case VolumeKind::Vibration: {
            auto* v = object->AddComponent<VibrationTriggerVolume>();
            v->_vibrationIntensity = static_cast<VibrationIntensity>(data.VibrationIntensity);
            v->_isDelayed = data.IsDelayed;
            v->_delay = data.VibrationDelay;
            break;
        }
    }
}

}  // namespace

// Builds a template only when the weak reference is empty, so callers should ask again after an
// engine reset rather than keep the pointer.
CubeBehaviour* IslandFactory::CubeTemplate() {
    FactoryState& state = State();
    if (CubeBehaviour* cube = state.CubeTemplate.Get()) return cube;
    GameObject* object = GameObject::CreateTemplate("Cube");
    auto* cube = object->AddComponent<CubeBehaviour>();
    auto* body = object->AddComponent<RigidBody>();
    // Kinematic and without gravity, the cubes hold their place in the layout instead of falling.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    object->AddComponent<BoxCollider>();
    object->AddComponent<CubeRenderer>();
    state.CubeTemplate = cube;
    return cube;
}

// The pool and each island's volume are both given the result of CubeTemplate(), so they share one
// template as long as no engine reset falls between the two calls.
void IslandFactory::CreateCubePool(int size) {
    QorObjectPoolManager::CreatePool(CubeTemplate(), size);
}

// The order matters: the volume gets its materials before the obstacles index into them, the
// anchors exist before the builders run, and the vibration volumes are collected last, when
// whatever the builders added is also under the root.
IslandBehaviour* IslandFactory::BuildTemplate(const IslandTemplateData& data) {
    GameObject* root = GameObject::CreateTemplate(data.Name.empty() ? "Island" : data.Name);
    auto* island = root->AddComponent<IslandBehaviour>();
    // Copies are made switched off; the scene controller switches on the current island only.
    island->SetEnabled(false);
    island->SetId(data.Id);
    island->SetIslandType(data.IslandType);
    island->SetDelays(data.HideDelay, data.DisposeDelay);

    GameObject* bounds = GameObject::Create("BoundingBox", root);
    bounds->SetLocalPosition(data.BoundingBox.LocalPosition);
    auto* box = bounds->AddComponent<BoxCollider>(data.BoundingBox.Size);
    box->SetIsTrigger(true);
    box->SetLayer(LayerNamed("Bounds"));
    box->SetEnabled(false);  // read for its size only; it takes no part in the simulation
    island->SetBoundingBox(box);

    GameObject* entry = GameObject::Create("EntryPoint", root);
    entry->SetLocalPosition(data.EntryPoint);
    island->SetEntryPoint(entry);
    GameObject* exit = GameObject::Create("ExitPoint", root);
    exit->SetLocalPosition(data.ExitPoint);
    island->SetExitPoint(exit);

    GameObject* cameraObject = GameObject::Create("Camera", root);
    cameraObject->SetLocalPositionAndRotation(data.Camera.LocalPosition,
                                              Quaternion::Euler(data.Camera.Rotation));
    auto* camera = cameraObject->AddComponent<VirtualCamera>();
    camera->FieldOfView = data.Camera.FieldOfView;
    camera->SetEnabled(false);  // on with its island
    island->SetVirtualCamera(camera);

    // The stage field: the ground the island stands on, tinted per level through its shared material.
    GameObject* field = GameObject::Create("StageField", root);
    // The field extends 5 past the bounds on each side in x and 3 in z: bounds of 10 x 20 give a
    // field of 20 x 26.
    const Vector3 fieldSize{data.BoundingBox.Size.x + 10.0f, 1.0f, data.BoundingBox.Size.z + 6.0f};
    // The 0.5 is half the field's thickness, which puts its underside at the height the exploder's
    // constant names.
    field->SetLocalPosition({data.BoundingBox.LocalPosition.x, RigidbodyExploder::kFieldUnderside + 0.5f,
                             data.BoundingBox.LocalPosition.z});
    field->AddComponent<BoxCollider>(fieldSize)->SetLayer(LayerNamed("Field"));
    // What is drawn of the field reaches far past what cubes land on: wide enough that its sides lie
    // deep in the fog, from behind the camera's view to past the start of the next island's field, so
    // the islands stand on one ground that melts into the sky instead of on plates over a void.
    GameObject* ground = GameObject::Create("Ground", field);
    // With bounds 20 deep, the ground is 20 + 30 + 95 = 145 long and its centre moves (95 - 30) /
    // 2 = 32.5 along Z. It then runs from -40 to 105, which is 30 before the bounds and 95 beyond
    // them.
    const float behind = 30.0f, ahead = 95.0f;
    const float halfDepth = data.BoundingBox.Size.z * 0.5f;
    ground->SetLocalPosition({0, 0, (ahead - behind) * 0.5f});
    ground->AddComponent<CubeRenderer>(StageFieldMaterial())
        ->SetSize({420.0f, 1.0f, 2 * halfDepth + behind + ahead});

    std::vector<MaterialId> materials;
    // One id per authored material, in the data's order, because cubes and obstacles refer to
    // materials by that position. Two alike materials repeat an id, but no entry may be left out.
    for (const IslandMaterialData& m : data.Materials) materials.push_back(SharedMaterial(m.Albedo, m.Gloss));

    GameObject* volumeObject = GameObject::Create("Volume", root);
    volumeObject->SetLocalPositionAndRotation(data.VoxelVolume.LocalPosition,
                                              Quaternion::Euler(data.VoxelVolume.Rotation));
    auto* exploder = volumeObject->AddComponent<RigidbodyExploder>();
    static_cast<ExploderSettings&>(*exploder) = data.Exploder;
    AddBlastBurst(*volumeObject, data.Exploder.explosionForce);
    AddIslandShadow(*volumeObject, data.VoxelVolume);
    auto* volume = volumeObject->AddComponent<VolumeBehaviour>();
    volume->SetExploder(exploder);
    volume->SetCubeTemplate(CubeTemplate());
    volume->SetVolumeModel(data.VoxelVolume);
    volume->SetMaterials(std::move(materials));
    island->SetVoxelVolume(volume);

    int index = 0;
    // The ids are read back from the volume, since the local list has been moved into it.
    for (const ObstacleData& obstacle : data.Obstacles)
        BuildObstacle(root, obstacle, volume->Materials(), index++);
    for (const VolumeData& v : data.Volumes) BuildVolume(root, v);

    IslandParts parts;
    parts.Island = island;
    parts.Root = root;
    // Points at the caller's data, so a builder that needs values after the build must copy them.
    parts.Data = &data;
    parts.Launcher = GameObject::Create("Launcher", root);
    parts.Launcher->SetLocalPosition(data.Shooter.LocalPosition);
    if (data.Key) {
        parts.Key = GameObject::Create("Key", root);
        parts.Key->SetLocalPosition(data.Key->LocalPosition);
        parts.Key->SetActive(data.Key->Active);
        island->SetKey(parts.Key);
    }
    // Without a launcher builder the anchor stays an empty object and no shooter is set here.
    if (State().LauncherBuilder) State().LauncherBuilder(parts);
    if (parts.Key && State().KeyBuilder) State().KeyBuilder(parts);

    island->CollectVibrationTriggerVolumes();
    return island;
}

// Kept in the same table as the shared looks, so an engine reset drops it with them and the next
// call creates a new id. Colours and gloss read from a template are not negative, so a key of -1s
// meets none of theirs.
MaterialId IslandFactory::StageFieldMaterial() {
    static const Color kDefaultField = Color::Hex(0xB8EBD0);
    auto& materials = State().Materials;
    // Its own entry, never shared with a cube colour, since the level tints it.
    const auto key = std::make_tuple(-1.0f, -1.0f, -1.0f, -1.0f);
    if (auto it = materials.find(key); it != materials.end()) return it->second;
    Material material;
    material.Albedo = kDefaultField;
    material.Gloss = 0;
    material.EdgeWidth = 0;
    const MaterialId id = Renderer::Instance().CreateMaterial(material);
    materials.emplace(key, id);
    return id;
}

// Affects templates built from now on; those already built keep what the earlier builder gave
// them. An empty builder switches the step off.
void IslandFactory::SetLauncherBuilder(PartBuilder builder) {
    State().LauncherBuilder = std::move(builder);
}
void IslandFactory::SetKeyBuilder(PartBuilder builder) {
    State().KeyBuilder = std::move(builder);
}
void IslandFactory::SetObstacleBuilder(ObstacleBuilder builder) {
    State().ObstacleBuilder = std::move(builder);
}
// Replaces an earlier handler for the action. Volumes of islands that already exist use the new
// one from their next event.
void IslandFactory::SetVolumeAction(VolumeAction action, VolumeActionHandler handler) {
    State().VolumeActions[action] = std::move(handler);
}
// Clearing the actions also silences volumes of islands already built, as they find their handler
// only when an event fires. Materials and the cube template are left alone.
void IslandFactory::ResetBuilders() {
    FactoryState& state = State();
    state.LauncherBuilder = nullptr;
    state.KeyBuilder = nullptr;
    state.ObstacleBuilder = nullptr;
    state.VolumeActions.clear();
}

}  // namespace cubeisles
