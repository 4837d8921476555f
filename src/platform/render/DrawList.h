#pragma once
// One frame's drawing, built by the renderer from what is registered and carried out by a backend.
// Each command is exactly one draw call, so a backend that draws nothing still reports true counts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/CameraView.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace cubeisles {

enum class MeshKind : std::uint8_t { Cube, Sphere, Cylinder };
inline constexpr std::size_t kMeshKinds = 3;

/// One cube, sphere or cylinder: the rows of its world matrix (size included) and its tint.
struct InstanceData {
    float Row0[4];
    float Row1[4];
    float Row2[4];
    float Tint[4];
};

/// A disc: camera-facing for particles and markers, lying flat for shadows.
struct BillboardData {
    float Center[3];
    float Size[2];   ///< half extents along the two axes
    float Color[4];  ///< straight (not premultiplied) alpha
    float Softness;  ///< 0: crisp rim, 1: fades from the centre out
    float Glow;      ///< whitens the centre
    float Additive;  ///< 0: blends over, 1: adds light
};

struct TrailVertex {
    float Position[3];
    float Color[4];
    float Across;  ///< -1 .. 1 from one side of the ribbon to the other
};

/// The instances of one (mesh, material) pair, kept by the renderer between frames.
struct MeshBatchView {
    std::uint32_t Id = 0;  ///< stable for the life of the process; backends key their buffers on it
    MeshKind Mesh = MeshKind::Cube;
    Material Surface;
    const InstanceData* Instances = nullptr;
    std::uint32_t Count = 0;
    std::uint64_t Version = 0;  ///< changes whenever an instance changed; equal: the upload can be skipped
};

enum class DrawKind : std::uint8_t { Sky, Meshes, Decals, Trail, Billboards };

struct DrawCommand {
    DrawKind Kind;
    std::uint32_t Batch = 0;  ///< index into Batches (Meshes)
    std::uint32_t First = 0;  ///< first element (Decals, Trail, Billboards)
    std::uint32_t Count = 0;
};

struct DrawList {
    CameraView View;
    RenderSettings Settings;
    std::vector<MeshBatchView> Batches;
    std::vector<BillboardData> Decals;
    std::vector<TrailVertex> TrailVertices;
    std::vector<BillboardData> Billboards;
    std::vector<DrawCommand> Commands;

    /// Empties the lists but keeps their memory, so a steady frame allocates nothing.
    void Clear() {
        Batches.clear();
        Decals.clear();
        TrailVertices.clear();
        Billboards.clear();
        Commands.clear();
    }
};

}  // namespace cubeisles
