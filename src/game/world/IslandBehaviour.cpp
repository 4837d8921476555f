#include "game/world/IslandBehaviour.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "game/world/IntervalledVibrationTriggerVolume.h"
#include "game/world/UnseenDebris.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/ReferenceMap.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

namespace {

bool IsBlank(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Ids only need to be unique, not repeatable, so an OS-seeded generator is right here.
std::string NewGuid() {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t a = generator(), b = generator();
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0x0fff),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffull));
    return text;
}

/// Whether the camera has finished moving from `camera` to another: from then on nothing of the island
/// it looked at is seen, and the island's debris need not be simulated.
bool CameraHasLeft(const VirtualCamera* camera) {
    const CameraBrain* brain = CameraBrain::Main();
    return UnseenDebris::Rests() && camera && brain && !brain->IsBlending() && brain->ActiveCamera() &&
           brain->ActiveCamera() != camera;
}

// A free function, not a member: the island may be destroyed (with the scene root) while it waits.
Routine DisposeIsland(WeakRef<GameObject> island, WeakRef<VolumeBehaviour> volume,
                      WeakRef<VirtualCamera> camera, float hideDelay, float disposeDelay) {
    // Hidden after its delay, or as soon as the camera has settled on the next island if that is sooner.
    constexpr float kLook = 0.1f;
    float waited = 0;
    while (waited < hideDelay && !CameraHasLeft(camera.Get())) {
        const float step = std::min(kLook, hideDelay - waited);
        Wait look = Wait::GameSeconds(step);
        co_yield look;
        waited += step;
    }
    if (GameObject* object = island.Get()) object->SetActive(false);
    Wait dispose = Wait::GameSeconds(disposeDelay);
    co_yield dispose;
    // Cubes resting on the stage field never leave the island's bounds; without this they would be
    // destroyed with it and every later island would build new ones instead of taking pooled copies.
    if (VolumeBehaviour* cubes = volume.Get()) cubes->RecycleCubes();
    if (GameObject* object = island.Get()) GameObject::Destroy(object);
}

}  // namespace

VirtualCamera* IslandBehaviour::GetVirtualCamera() const {
    return _virtualCamera.Get();
}
VolumeBehaviour* IslandBehaviour::VoxelVolume() const {
    return _voxelVolume.Get();
}
BoxCollider* IslandBehaviour::BoundingBox() const {
    return _boundingBox.Get();
}

float IslandBehaviour::SceneSpan() const {
    BoxCollider* box = _boundingBox.Get();
    return box ? box->WorldBounds().Size().z : 0.0f;
}

Vector3 IslandBehaviour::EntryPoint() const {
    GameObject* point = _islandEntryPoint.Get();
    return point ? point->Position() : GetGameObject()->Position();
}

Vector3 IslandBehaviour::ExitPoint() const {
    GameObject* point = _islandExitPoint.Get();
    return point ? point->Position() : GetGameObject()->Position();
}

bool IslandBehaviour::HasKey() const {
    GameObject* key = _key.Get();
    return key && key->ActiveSelf();
}

void IslandBehaviour::DisableKey() {
    if (GameObject* key = _key.Get(); key && key->ActiveSelf()) key->SetActive(false);
}

void IslandBehaviour::Dispose() {
    SetEnabled(false);
    CoroutineController::StartCoroutine(
        DisposeIsland(WeakRef<GameObject>(GetGameObject()), WeakRef<VolumeBehaviour>(_voxelVolume.Get()),
                      WeakRef<VirtualCamera>(_virtualCamera.Get()), _hideDelay, _disposeDelay));
}

void IslandBehaviour::OnVoxelVolumeSpawned() {
    _volumeSpawnedToken.Reset();
    if (Component* shooter = _shooter.Get()) shooter->SetEnabled(true);
}

void IslandBehaviour::SetDelays(float hideDelay, float disposeDelay) {
    _hideDelay = hideDelay;
    _disposeDelay = disposeDelay;
}

void IslandBehaviour::SetShooter(Component* shooter) {
    _shooter = shooter;
}
void IslandBehaviour::SetVirtualCamera(VirtualCamera* camera) {
    _virtualCamera = camera;
}
void IslandBehaviour::SetVoxelVolume(VolumeBehaviour* volume) {
    _voxelVolume = volume;
}
void IslandBehaviour::SetBoundingBox(BoxCollider* box) {
    _boundingBox = box;
}
void IslandBehaviour::SetEntryPoint(GameObject* point) {
    _islandEntryPoint = point;
}
void IslandBehaviour::SetExitPoint(GameObject* point) {
    _islandExitPoint = point;
}
void IslandBehaviour::SetKey(GameObject* key) {
    _key = key;
}

void IslandBehaviour::CollectVibrationTriggerVolumes() {
    std::vector<IntervalledVibrationTriggerVolume*> found;
    GetGameObject()->GetComponentsInChildren(found, true);
    _vibrationTriggerVolumes.clear();
    for (IntervalledVibrationTriggerVolume* volume : found) _vibrationTriggerVolumes.emplace_back(volume);
}

void IslandBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_shooter);
    copies.Remap(_virtualCamera);
    copies.Remap(_voxelVolume);
    copies.Remap(_boundingBox);
    copies.Remap(_islandEntryPoint);
    copies.Remap(_islandExitPoint);
    copies.Remap(_key);
    copies.Remap(_vibrationTriggerVolumes);
}

void IslandBehaviour::Awake() {
    if (IsBlank(_guid)) _guid = NewGuid();
    if (VolumeBehaviour* volume = _voxelVolume.Get())
        _volumeSpawnedToken = volume->VolumeSpawned.Subscribe([this] { OnVoxelVolumeSpawned(); });
    if (Component* shooter = _shooter.Get()) shooter->SetEnabled(false);
}

void IslandBehaviour::OnEnable() {
    if (VirtualCamera* camera = _virtualCamera.Get()) camera->SetEnabled(true);
    for (auto& ref : _vibrationTriggerVolumes)
        if (auto* volume = ref.Get()) volume->SetEnabled(true);
}

void IslandBehaviour::OnDisable() {
    if (VirtualCamera* camera = _virtualCamera.Get()) camera->SetEnabled(false);
    for (auto& ref : _vibrationTriggerVolumes)
        if (auto* volume = ref.Get()) volume->SetEnabled(false);
}

void IslandBehaviour::OnDestroy() {
    _volumeSpawnedToken.Reset();
}

}  // namespace cubeisles
