/*
 * Builds an island's cubes over several frames: Start launches the Build routine, which runs the
 * model through CreateCubes in batches, then arms the exploder with the collected bodies and
 * raises VolumeSpawned. Cubes come from a shared pool, so each is stored with its hand-out number
 * in a second list under the same index. HeldCube checks that pair, and both counting and
 * recycling go through it. CreateVolumeData works the other way, turning child objects into the
 * model that a build reads.
 */
#include "game/world/VolumeBehaviour.h"

#include <algorithm>

#include "game/world/CubeBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routines/RoutineRunner.h"
#include "runtime/QorObjectPoolManager.h"

namespace cubeisles {

RigidbodyExploder* VolumeBehaviour::Exploder() const {
    return _exploder.Get();
}
CubeBehaviour* VolumeBehaviour::CubeTemplate() const {
    return _cubeTemplate.Get();
}
void VolumeBehaviour::SetExploder(RigidbodyExploder* exploder) {
    _exploder = exploder;
}
void VolumeBehaviour::SetCubeTemplate(CubeBehaviour* cubeTemplate) {
    _cubeTemplate = cubeTemplate;
}

int VolumeBehaviour::VolumeLayerCount() {
    return s_volumeLayerCount;
}
void VolumeBehaviour::SetVolumeLayerCount(int count) {
    // Negative counts become 0, which AssignLayer takes as no wrapping of the index.
    s_volumeLayerCount = std::max(0, count);
}

MaterialId VolumeBehaviour::MaterialFor(std::uint16_t materialIndex) const {
    return materialIndex < _materials.size() ? _materials[materialIndex] : MaterialId{0};
}

void VolumeBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_exploder);
    copies.Remap(_cubeTemplate);
}

void VolumeBehaviour::Start() {
    _build = Build();
    RoutineRunner::Instance().Start(_build, this);
}

void VolumeBehaviour::OnDestroy() {
    // The routine uses this component's members after each wait, so it must not resume once they
    // are gone.
    if (_build) RoutineRunner::Instance().Stop(_build);
}

Routine VolumeBehaviour::Build() {
    const int cubeCount = static_cast<int>(_volumeModel.Cubes.size());
    int remaining = cubeCount;
    int startIndex = 0;
    std::vector<RigidBody*> bodies;
    bodies.reserve(static_cast<std::size_t>(cubeCount));
    _currentGameCubes.reserve(static_cast<std::size_t>(cubeCount));
    _cubeHandOuts.reserve(static_cast<std::size_t>(cubeCount));
    // A batch of 0 would never bring the remaining count down, and the loop would not end.
    const int batch = std::max(1, _spawnCountAtOnce);
    while (true) {
        if (remaining <= 0) {
            // An empty model gets here on the first pass, so the exploder receives an empty list
            // and the event is still raised.
            if (RigidbodyExploder* exploder = _exploder.Get()) exploder->Initialize(bodies);
            // Set before the event, so that a handler asking IsSpawned gets true.
            _spawned = true;
            VolumeSpawned.Raise();
            co_return;
        }
        // With 250 cubes and a batch of 100, three frames build 0-99, 100-199 and 200-249; the
        // exploder is armed and the event raised one frame later, after the last wait.
        const int n = std::min(remaining, batch);
        CreateCubes(startIndex, n, bodies);
        remaining -= n;
        startIndex = cubeCount - remaining;
        // The runner's NextFrame resumes at this frame's tick when the routine was started earlier in the
        // same frame (as here, from Start), which would build two batches in the first frame; waiting for
        // the frame number to move on keeps it to one batch per frame wherever the routine started.
        const std::uint64_t frame = Time::FrameCount();
        Wait nextFrame = Wait::Until([frame] { return Time::FrameCount() > frame; });
        co_yield nextFrame;
    }
}

void VolumeBehaviour::CreateCubes(int startIndex, int count, std::vector<RigidBody*>& rigidbodies) {
    CubeBehaviour* cubeTemplate = _cubeTemplate.Get();
    // Without a template no cube is made, yet Build still runs to its end and raises
    // VolumeSpawned.
    if (!cubeTemplate) return;
    const int end = std::min<int>(startIndex + count, static_cast<int>(_volumeModel.Cubes.size()));
    // The index restarts at 0 in each call because AssignLayer spreads layers within a batch, not
    // over the whole model.
    for (int i = 0; startIndex + i < end; ++i) {
        const CubeModel& model = _volumeModel.Cubes[static_cast<std::size_t>(startIndex + i)];
        CubeBehaviour* cube = QorObjectPoolManager::Spawn(cubeTemplate, GetGameObject());
        if (!cube) continue;
        cube->SetData(*this, model);
        AssignLayer(i, *cube);
        if (RigidBody* body = cube->Rigidbody()) rigidbodies.push_back(body);
        _currentGameCubes.emplace_back(cube);
        // Both lists grow together, which HeldCube relies on. A failed spawn adds to neither, so
        // later list indices then fall behind the model's cube indices.
        _cubeHandOuts.push_back(QorObjectPoolManager::HandOut(cube->GetGameObject()));
    }
}

CubeBehaviour* VolumeBehaviour::HeldCube(std::size_t index) const {
    if (index >= _currentGameCubes.size()) return nullptr;
    CubeBehaviour* cube = _currentGameCubes[index].Get();
    // A pooled cube outlives its stay here, so a live reference alone does not show that it is
    // still ours; the pool must also count it as spawned under the number stored at build time.
    return cube && QorObjectPoolManager::IsSpawned(cube->GetGameObject(), _cubeHandOuts[index]) ? cube
                                                                                                : nullptr;
}

int VolumeBehaviour::CountHeldCubes() const {
    int held = 0;
    for (std::size_t i = 0; i < _currentGameCubes.size(); ++i) held += HeldCube(i) ? 1 : 0;
    return held;
}

void VolumeBehaviour::RecycleCubes() {
    for (std::size_t i = 0; i < _currentGameCubes.size(); ++i) {
        CubeBehaviour* cube = HeldCube(i);
        if (!cube) continue;
        GameObject* object = cube->GetGameObject();
        // A cube switched off by a Deactivator is still held; it goes back switched on.
        object->SetActive(true);
        QorObjectPoolManager::Recycle(object);
    }
    // Emptying both lists keeps them aligned and makes a second call do nothing.
    _currentGameCubes.clear();
    _cubeHandOuts.clear();
}

void VolumeBehaviour::AssignLayer(int index, CubeBehaviour& cube) {
    static const int voxel = PhysicsLayers::NameToLayer("Voxel");
    static const int voxel2 = PhysicsLayers::NameToLayer("Voxel2");
    static const int voxel3 = PhysicsLayers::NameToLayer("Voxel3");
    const int k = VolumeLayerCount();
    // A count of 1 puts every cube on "Voxel", 2 alternates "Voxel" and "Voxel2", and 3 cycles
    // through all three. With 0 the index is used as it is, so from the third cube of a batch on
    // they all go to "Voxel3".
    const int j = k == 0 ? index : index % k;
    const int layer = j == 0 ? voxel : j == 1 ? voxel2 : voxel3;
    if (layer >= 0) PhysicsLayers::SetLayer(*cube.GetGameObject(), layer);
}

void VolumeBehaviour::CreateVolumeData() {
    GameObject* self = GetGameObject();
    _volumeModel.LocalPosition = self->LocalPosition();
    _volumeModel.Rotation = self->LocalRotation().EulerAngles();
    _volumeModel.Cubes.clear();
    // The children are gathered first and deleted only after the last one is recorded, so deletion
    // cannot disturb the sibling chain during the walk.
    std::vector<GameObject*> children;
    for (GameObject* child = self->FirstChild(); child; child = child->NextSibling())
        children.push_back(child);
    for (GameObject* child : children) {
        CubeModel model;
        model.LocalPosition = child->LocalPosition();
        model.Size = child->LocalScale();
        if (MeshRenderer* renderer = child->GetComponent<MeshRenderer>()) {
            const MaterialId material = renderer->GetMaterial();
            auto it = std::find(_materials.begin(), _materials.end(), material);
            // A material not seen before goes at the end, so indices already stored in cubes stay
            // valid. Cubes that share a material share its index, and a child without a renderer
            // keeps the model's default.
            if (it == _materials.end()) it = _materials.insert(_materials.end(), material);
            model.Material = static_cast<std::uint16_t>(it - _materials.begin());
        }
        _volumeModel.Cubes.push_back(model);
    }
    for (GameObject* child : children) GameObject::DestroyImmediate(child);
}

}  // namespace cubeisles
