#pragma once
// Builds an island's cubes from its stored layout: pooled cube copies, a batch per frame, held frozen,
// then hands their bodies to the island's exploder and says so with VolumeSpawned.

#include <cstdint>
#include <vector>

#include "game/world/IslandTemplateFile.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/routines/Routine.h"

namespace cubeisles {

class CubeBehaviour;
class RigidBody;
class RigidbodyExploder;

/// The authored side of a cube volume, with its defaults: what it builds and the exploder it arms. The
/// exploder lies inside the island, so a copy of the island arms its own; the cube template is shared.
struct VolumeSettings {
    /// Cubes built per frame unless authored otherwise.
    static constexpr int kDefaultSpawnCountAtOnce = 100;

    WeakRef<RigidbodyExploder> _exploder;
    WeakRef<CubeBehaviour> _cubeTemplate;
    VoxelVolumeModel _volumeModel;
    int _spawnCountAtOnce = kDefaultSpawnCountAtOnce;
    std::vector<MaterialId> _materials;  ///< render materials by model material index
};

/// Its authored values are its VolumeSettings; a copy takes those and builds its own cubes.
class VolumeBehaviour : public Component, public VolumeSettings {
    CUBEISLES_COMPONENT(VolumeBehaviour)

public:
    using Settings = VolumeSettings;

    /// Every cube has been built and the exploder armed.
    Event<> VolumeSpawned;

    /// The authoring step: records this object's pose and every child cube (position, scale, material)
    /// into the model, then deletes the children, so the stored island holds only the model.
    void CreateVolumeData();
    /// Builds cubes [startIndex, startIndex + count) of the model from the pool under this object and
    /// appends their bodies to `rigidbodies`.
    void CreateCubes(int startIndex, int count, std::vector<RigidBody*>& rigidbodies);
    /// Puts a cube on "Voxel", "Voxel2" or "Voxel3" by its index within its batch and the quality's
    /// layer count.
    void AssignLayer(int index, CubeBehaviour& cube);

    /// Gives back to the pool every cube this island still holds (before the island is destroyed, so
    /// that the pool does not drain island by island). A cube that went back on its own (through a
    /// Deactivator) may stand in another island by now; it is left alone.
    void RecycleCubes();

    RigidbodyExploder* Exploder() const;
    CubeBehaviour* CubeTemplate() const;
    const VoxelVolumeModel& VolumeModel() const { return _volumeModel; }
    int SpawnCountAtOnce() const { return _spawnCountAtOnce; }
    /// The cubes built for this island, in build order (gone ones read as none). A cube that has gone
    /// back to the pool since is still listed and may belong to another island: see HeldCube.
    const std::vector<WeakRef<CubeBehaviour>>& CurrentGameCubes() const { return _currentGameCubes; }
    /// The cube built at `index` while this island still holds it (the pool's hand-out it was built
    /// with lasts); none once it has gone back to the pool, whoever has it now.
    CubeBehaviour* HeldCube(std::size_t index) const;
    /// How many of the cubes built for this island it still holds.
    int CountHeldCubes() const;
    /// Whether VolumeSpawned has been raised.
    bool IsSpawned() const { return _spawned; }
    /// The render material of a model material index (the plain default for an unknown one).
    MaterialId MaterialFor(std::uint16_t materialIndex) const;

    void SetExploder(RigidbodyExploder* exploder);
    void SetCubeTemplate(CubeBehaviour* cubeTemplate);
    void SetVolumeModel(VoxelVolumeModel model) { _volumeModel = std::move(model); }
    void SetSpawnCountAtOnce(int count) { _spawnCountAtOnce = count; }
    const std::vector<MaterialId>& Materials() const { return _materials; }
    /// Render materials by model material index.
    void SetMaterials(std::vector<MaterialId> materials) { _materials = std::move(materials); }

    /// Layer count the build reads from the quality setting: 1 at High, 2 at Medium, 3 at Low. The
    /// quality settings controller feeds it from live tuning; until then it stays 1.
    static int VolumeLayerCount();
    static void SetVolumeLayerCount(int count);

protected:
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Routine Build();

    std::vector<WeakRef<CubeBehaviour>> _currentGameCubes;
    std::vector<std::uint64_t> _cubeHandOuts;  ///< the pool's hand-out of each cube, by build index
    Routine _build;
    bool _spawned = false;
    static inline int s_volumeLayerCount = 1;
};

}  // namespace cubeisles
