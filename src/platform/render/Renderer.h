#pragma once
// The renderer: keeps what is to be drawn (registered by the render components when they are enabled
// on active objects), batches cubes, spheres and cylinders by material, and once a frame, in the frame loop's
// draw stage, evaluates the camera brain, advances particles and trails and hands one draw list to
// its backend (OpenGL ES in a window, the null backend headless). Nothing walks the scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"

namespace cubeisles {

class MeshRenderer;
class ParticleBurst;
class TrailRenderer;
class PathMarkers;
class BlobShadow;
class RenderTexture;

/// What the last frame drawn to the screen cost.
struct RenderStats {
    int DrawCalls = 0;           ///< every command: sky, batches, decals, trails, billboards
    int MeshBatches = 0;         ///< (shape, material) batches drawn
    int MeshInstances = 0;       ///< cubes and spheres drawn
    int InstancesRefreshed = 0;  ///< instances whose transform or look changed since the frame before
    int Decals = 0;
    int Trails = 0;
    int Billboards = 0;
};

class Renderer {
public:
    static Renderer& Instance();

    /// Replaces the backend (none: the null backend). Textures are given to the new backend at once;
    /// render textures remake their resources lazily.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& Backend() { return *_backend; }
    bool DrawsPixels() const { return _backend->DrawsPixels(); }

    /// The world's look (sky, fog, light); back to the defaults on an engine reset.
    RenderSettings& Settings() { return _settings; }

    /// A material id for this description; equal descriptions share one id (and one batch).
    MaterialId CreateMaterial(const Material& material);
    const Material& GetMaterial(MaterialId id) const;
    /// Changes a material in place; every renderer using it changes with it.
    void SetMaterial(MaterialId id, const Material& material);

    /// A texture id for this picture (kept by the renderer for the life of the process, so it outlives
    /// every backend); equal pictures share one id. 0 (and a log entry) for an empty picture.
    TextureId CreateTexture(const Image& image);
    /// The picture of a texture; an empty one for 0 or an unknown id.
    const Image& GetTexture(TextureId id) const;

    /// Draws one frame to the screen; the frame loop's draw stage calls this.
    void DrawFrame();
    /// Raised by DrawFrame before it builds the screen's picture: render textures drawn here (live
    /// previews) show the same moment as the screen. Nobody listening costs nothing.
    Event<> OffscreenPass;
    const RenderStats& LastFrame() const { return _stats; }
    /// The draw list of the last frame drawn to the screen (for tests and debugging overlays).
    const DrawList& LastDrawList() const { return _frame; }
    /// The view the screen is drawn with: the main camera brain's, or a default one looking along +Z.
    CameraView MainView() const;
    /// Writes the last frame drawn to the screen as a PNG; false (and a log entry) when there is none.
    bool SaveScreenshot(const std::string& path);
    /// Reads the last frame drawn to the screen.
    bool ReadScreen(Image& out);

    // --- render textures ---
    /// Draws the world into `texture`, with `settings` in place of the world's look when given.
    void RenderToTexture(RenderTexture& texture, const CameraView& view,
                         const RenderSettings* settings = nullptr);
    bool ReadPixels(RenderTexture& texture, Image& out);
    std::uint32_t NativeTexture(const RenderTexture& texture) const;
    void Release(RenderTexture& texture);

    // --- registration by the render components ---
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    /// The renderer's object moved or its look changed: refresh its instance before the next draw.
    void MarkMoved(MeshRenderer* r);
    void Add(ParticleBurst* p);
    void Remove(ParticleBurst* p);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);
    void Add(PathMarkers* m);
    void Remove(PathMarkers* m);
    void Add(BlobShadow* s);
    void Remove(BlobShadow* s);
    /// Cubes and spheres registered.
    std::size_t MeshCount() const;

private:
    Renderer();
    ~Renderer() = delete;  // lives for the whole process

    struct Batch {
        MeshKind Mesh;
        MaterialId Surface;
        std::vector<MeshRenderer*> Members;
        std::vector<InstanceData> Instances;
        std::vector<std::uint8_t> Dirty;
        std::uint32_t DirtyCount = 0;
        std::uint64_t Version = 0;
    };
    Batch& BatchFor(MeshKind mesh, MaterialId material, std::int32_t& index);
    static InstanceData MakeInstance(const MeshRenderer& r);
    /// Fills `list` for `view` and returns how many instances had to be refreshed.
    int Build(const CameraView& view, const RenderSettings& settings, DrawList& list);
    bool EnsureTarget(RenderTexture& texture);

    std::unique_ptr<RenderBackend> _backend;
    std::uint64_t _generation = 1;
    RenderSettings _settings;
    std::vector<Material> _materials;
    std::vector<Image> _textures;  ///< index = texture id; slot 0 (none) stays empty
    std::vector<Batch> _batches;
    std::vector<std::int32_t> _batchLookup;  ///< material * kMeshKinds + mesh -> batch index, -1 if none yet
    std::uint64_t _version = 0;
    std::vector<ParticleBurst*> _bursts;
    std::vector<TrailRenderer*> _trails;
    std::vector<PathMarkers*> _markers;
    std::vector<BlobShadow*> _shadows;
    DrawList _frame;
    DrawList _offscreen;
    RenderStats _stats;
    bool _drewScreen = false;
    int _refreshedOffscreen = 0;  ///< instances refreshed by pictures drawn since the last frame
};

}  // namespace cubeisles
