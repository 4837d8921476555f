/*
 * Turns registered components into draw lists and hands them to the backend. Components add and
 * remove themselves; meshes are grouped into batches by shape and material, with cached instance
 * data that is recomputed only after MarkMoved. DrawFrame moves the camera and effects first, then
 * lets listeners draw offscreen pictures, then builds and executes the screen's list. Both kinds
 * of picture go through Build and share the same batches, so a refresh made for one serves the
 * other. Materials and textures are kept here by id, and a generation number tells which backend a
 * render texture's target belongs to.
 */
#include "platform/render/Renderer.h"

#include <cstring>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/Time.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/PathMarkers.h"
#include "platform/render/QualityPresets.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"

namespace cubeisles {
namespace {

// Unordered registries with O(1) removal: each item remembers its index, and the last item fills the hole.
template <class T>
void AddTo(std::vector<T*>& list, T* item, std::int32_t& slot) {
    // A slot of 0 or more means the item is already listed, so adding it twice has no effect.
    if (slot >= 0) return;
    slot = static_cast<std::int32_t>(list.size());
    list.push_back(item);
}
// Removing A from [A, B, C] gives [C, B], and C's slot becomes 0. `slot` refers to the removed
// item's own field, so it must be set to -1 last: when the item is itself the last one, the slotOf
// line writes its old index back.
template <class T, class SlotOf>
void RemoveFrom(std::vector<T*>& list, std::int32_t& slot, SlotOf slotOf) {
    if (slot < 0) return;
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    slotOf(last) = slot;
    list.pop_back();
    slot = -1;
}

}  // namespace

Renderer& Renderer::Instance() {
    // Never destroyed, so components may still unregister while the scene is torn down at exit.
    static Renderer* instance = new Renderer();
    return *instance;
}

// Both tables start with an entry at index 0, the default material and an empty picture. The
// lookups fall back on these, so index 0 must always exist.
Renderer::Renderer() : _backend(std::make_unique<NullRenderBackend>()), _materials{Material{}}, _textures(1) {
    Engine::Loop().DrawStage.SubscribeForever([this] { DrawFrame(); });
    // A reset restores the look and the frame figures only. Registrations, materials, textures and
    // the backend stay as they are.
    Engine::AddResetHook([this] {
        _settings = RenderSettings{};
        _stats = RenderStats{};
        _drewScreen = false;
        _refreshedOffscreen = 0;
    });
}

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
    // Target ids made by the previous backend mean nothing to the new one. The new generation
    // makes every existing render texture stale, so its next Render makes a fresh target.
    ++_generation;
    _drewScreen = false;
    // Pictures are handed over under their old ids, so materials that name them need no change.
    // Slot 0 is skipped because it stands for no texture.
    for (std::size_t i = 1; i < _textures.size(); ++i)
        _backend->CreateTexture(static_cast<TextureId>(i), _textures[i]);
}

// --- materials ---

MaterialId Renderer::CreateMaterial(const Material& material) {
    // The search compares current contents, so a material edited by SetMaterial is found by its
    // new description. If two ids have become equal, the lower one is returned.
    for (std::size_t i = 0; i < _materials.size(); ++i)
        if (_materials[i] == material) return static_cast<MaterialId>(i);
    // The table stops at 65535 entries, so the highest id given out is 65534.
    if (_materials.size() >= 0xFFFF) {
        PlatformLog::Write(LogKind::Error, "Renderer: too many materials; the default material is used");
        return 0;
    }
    _materials.push_back(material);
    return static_cast<MaterialId>(_materials.size() - 1);
}

const Material& Renderer::GetMaterial(MaterialId id) const {
    return id < _materials.size() ? _materials[id] : _materials[0];
}

void Renderer::SetMaterial(MaterialId id, const Material& material) {
    // An unknown id is ignored. Id 0 is accepted, and changing it also changes the fallback that
    // GetMaterial returns for unknown ids.
    if (id < _materials.size()) _materials[id] = material;
}

// --- textures ---

TextureId Renderer::CreateTexture(const Image& image) {
    if (image.Empty()) {
        PlatformLog::Write(LogKind::Error, "Renderer: an empty picture makes no texture");
        return 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(image.Width()) * image.Height() * 4;
    for (std::size_t i = 1; i < _textures.size(); ++i) {
        const Image& t = _textures[i];
        // The sizes must match before memcmp runs, because `bytes` is computed from the new
        // picture and has to fit the stored one too.
        if (t.Width() == image.Width() && t.Height() == image.Height() &&
            std::memcmp(t.Data(), image.Data(), bytes) == 0)
            return static_cast<TextureId>(i);
    }
    if (_textures.size() >= 0xFFFF) {
        PlatformLog::Write(LogKind::Error, "Renderer: too many textures; the picture is not used");
        return 0;
    }
    _textures.push_back(image);
    const auto id = static_cast<TextureId>(_textures.size() - 1);
    // The current backend gets the picture now; later ones get it in SetBackend.
    _backend->CreateTexture(id, _textures.back());
    return id;
}

const Image& Renderer::GetTexture(TextureId id) const {
    return id < _textures.size() ? _textures[id] : _textures[0];
}

// --- meshes ---

Renderer::Batch& Renderer::BatchFor(MeshKind mesh, MaterialId material, std::int32_t& index) {
    // Each pair of material and shape has its own key: material 2 with shape 1 gives 2 *
    // kMeshKinds + 1. The table grows to the highest key used, with -1 in the gaps.
    std::size_t key = static_cast<std::size_t>(material) * kMeshKinds + static_cast<std::size_t>(mesh);
    if (key >= _batchLookup.size()) _batchLookup.resize(key + 1, -1);
    if (_batchLookup[key] < 0) {
        _batchLookup[key] = static_cast<std::int32_t>(_batches.size());
        _batches.push_back(Batch{mesh, material, {}, {}, {}, 0, 0});
    }
    index = _batchLookup[key];
    // Batches are never removed, so a renderer may keep the index. The reference is good only
    // until another batch is added, which can move the vector's storage.
    return _batches[static_cast<std::size_t>(index)];
}

InstanceData Renderer::MakeInstance(const MeshRenderer& r) {
    const Matrix4x4& m = r.GetGameObject()->LocalToWorld();
    const Vector3 s = r._size;
    const float scale[3] = {s.x, s.y, s.z};
    InstanceData d;
    float* rows[3] = {d.Row0, d.Row1, d.Row2};
    for (int i = 0; i < 3; ++i) {
        // The size scales the matrix columns, so it acts along the object's own axes and leaves
        // the position in column 3 alone. An unrotated, unscaled object at x = 5 with size (2, 1,
        // 1) gets Row0 = {2, 0, 0, 5}.
        for (int j = 0; j < 3; ++j) rows[i][j] = m(i, j) * scale[j];
        rows[i][3] = m(i, 3);
    }
    d.Tint[0] = r._tint.r;
    d.Tint[1] = r._tint.g;
    d.Tint[2] = r._tint.b;
    d.Tint[3] = r._tint.a;
    return d;
}

// The batch is chosen from the mesh and material held at this moment; a later change of either
// moves the renderer to another batch only through Remove and Add. Members, Instances and Dirty
// are parallel arrays and must grow and shrink together.
void Renderer::Add(MeshRenderer* r) {
    if (r->_batch >= 0) return;
    std::int32_t index = -1;
    Batch& b = BatchFor(r->_mesh, r->_material, index);
    r->_batch = index;
    r->_slot = static_cast<std::int32_t>(b.Members.size());
    b.Members.push_back(r);
    b.Instances.push_back(MakeInstance(*r));
    b.Dirty.push_back(0);
    b.Version = ++_version;
}

void Renderer::Remove(MeshRenderer* r) {
    if (r->_batch < 0) return;
    Batch& b = _batches[static_cast<std::size_t>(r->_batch)];
    const std::size_t slot = static_cast<std::size_t>(r->_slot);
    const std::size_t last = b.Members.size() - 1;
    // The count must drop before the flag is overwritten below, or DirtyCount would no longer
    // equal the number of set flags.
    if (b.Dirty[slot]) --b.DirtyCount;
    // The last member fills the hole and brings its dirty flag along, so a pending refresh is not
    // lost. Removing slot 1 of 4 moves member 3 to slot 1.
    if (slot != last) {
        b.Members[slot] = b.Members[last];
        b.Instances[slot] = b.Instances[last];
        b.Dirty[slot] = b.Dirty[last];
        b.Members[slot]->_slot = static_cast<std::int32_t>(slot);
    }
    b.Members.pop_back();
    b.Instances.pop_back();
    b.Dirty.pop_back();
    // Versions come from one counter shared by all batches, so a changed batch gets a number that
    // no batch has had before.
    b.Version = ++_version;
    r->_batch = -1;
    r->_slot = -1;
}

void Renderer::MarkMoved(MeshRenderer* r) {
    if (r->_batch < 0) return;
    Batch& b = _batches[static_cast<std::size_t>(r->_batch)];
    std::uint8_t& d = b.Dirty[static_cast<std::size_t>(r->_slot)];
    // An object that moves three times before a draw is counted once. Its matrix is not read until
    // Build, which then takes the final position.
    if (!d) {
        d = 1;
        ++b.DirtyCount;
    }
}

std::size_t Renderer::MeshCount() const {
    std::size_t n = 0;
    for (const Batch& b : _batches) n += b.Members.size();
    return n;
}

// --- the other components ---

void Renderer::Add(ParticleBurst* p) {
    AddTo(_bursts, p, p->_state->RenderSlot);
}
void Renderer::Remove(ParticleBurst* p) {
    RemoveFrom(_bursts, p->_state->RenderSlot,
               [](ParticleBurst* x) -> std::int32_t& { return x->_state->RenderSlot; });
}
void Renderer::Add(TrailRenderer* t) {
    AddTo(_trails, t, t->_state->RenderSlot);
}
void Renderer::Remove(TrailRenderer* t) {
    RemoveFrom(_trails, t->_state->RenderSlot,
               [](TrailRenderer* x) -> std::int32_t& { return x->_state->RenderSlot; });
}
void Renderer::Add(PathMarkers* m) {
    AddTo(_markers, m, m->_state->RenderSlot);
}
void Renderer::Remove(PathMarkers* m) {
    RemoveFrom(_markers, m->_state->RenderSlot,
               [](PathMarkers* x) -> std::int32_t& { return x->_state->RenderSlot; });
}
void Renderer::Add(BlobShadow* s) {
    AddTo(_shadows, s, s->_state->RenderSlot);
}
void Renderer::Remove(BlobShadow* s) {
    RemoveFrom(_shadows, s->_state->RenderSlot,
               [](BlobShadow* x) -> std::int32_t& { return x->_state->RenderSlot; });
}

// --- drawing ---

CameraView Renderer::MainView() const {
    if (CameraBrain* brain = CameraBrain::Main()) return brain->View();
    CameraView v;
    v.Pose.Position = {0, 0, -10};
    v.ScreenSize = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    v.LensShiftY = Screen::BottomInsetShare();
    return v;
}

// Commands are listed in a fixed order: sky, meshes, decals, trails, billboards. The list is
// emptied first, so the same one can be reused for each picture.
int Renderer::Build(const CameraView& view, const RenderSettings& settings, DrawList& list) {
    list.Clear();
    list.View = view;
    list.Settings = settings;
    if (!settings.Transparent) list.Commands.push_back({DrawKind::Sky});

    int refreshed = 0;
    for (std::size_t i = 0; i < _batches.size(); ++i) {
        Batch& b = _batches[i];
        if (b.Members.empty()) continue;
        // A batch with nothing dirty skips the scan and keeps its version. Clearing the flags here
        // means a second Build in the same frame finds no work left unless something moves in
        // between.
        if (b.DirtyCount > 0) {
            for (std::size_t k = 0; k < b.Members.size(); ++k) {
                if (!b.Dirty[k]) continue;
                b.Instances[k] = MakeInstance(*b.Members[k]);
                b.Dirty[k] = 0;
                ++refreshed;
            }
            b.DirtyCount = 0;
            b.Version = ++_version;
        }
        list.Commands.push_back({DrawKind::Meshes, static_cast<std::uint32_t>(list.Batches.size())});
        // The instance data is borrowed from the batch, not copied, so the list should be executed
        // before members are added or removed. The material is looked up at each build, which is
        // how a SetMaterial change reaches the picture.
        list.Batches.push_back({static_cast<std::uint32_t>(i), b.Mesh, GetMaterial(b.Surface),
                                b.Instances.data(), static_cast<std::uint32_t>(b.Instances.size()),
                                b.Version});
    }

    if (QualityPresets::DrawsBlobShadows())
        for (BlobShadow* s : _shadows) list.Decals.push_back(s->Decal());
    if (!list.Decals.empty())
        list.Commands.push_back({DrawKind::Decals, 0, 0, static_cast<std::uint32_t>(list.Decals.size())});

    const double now = Time::GameTime();
    for (TrailRenderer* t : _trails) {
        // The strip is appended first and judged afterwards. One of 6 vertices starting at index
        // 10 becomes a command with first 10 and count 6; fewer than 4 cannot form a quad, so
        // those vertices are cut off again.
        auto first = static_cast<std::uint32_t>(list.TrailVertices.size());
        std::uint32_t n = t->AppendStrip(list.TrailVertices, view.Pose.Position, now);
        if (n >= 4)
            list.Commands.push_back({DrawKind::Trail, 0, first, n});
        else
            list.TrailVertices.resize(first);
    }

    // Markers and particles share one list and one draw command, with all markers ahead of the
    // particles.
    for (PathMarkers* m : _markers) m->AppendBillboards(list.Billboards);
    for (ParticleBurst* p : _bursts) p->AppendBillboards(list.Billboards);
    if (!list.Billboards.empty())
        list.Commands.push_back(
            {DrawKind::Billboards, 0, 0, static_cast<std::uint32_t>(list.Billboards.size())});
    return refreshed;
}

void Renderer::DrawFrame() {
    // The camera must be evaluated before MainView is read below, or the picture would show the
    // previous pose. A brain that ignores the time scale keeps moving while the game is slowed or
    // paused.
    if (CameraBrain* brain = CameraBrain::Main())
        brain->Evaluate(brain->IgnoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    const float dt = Time::DeltaTime();
    for (ParticleBurst* p : _bursts)
        if (p->IsPlaying()) p->Advance(dt);
    const double now = Time::GameTime();
    for (TrailRenderer* t : _trails) t->Expire(now);

    // Pictures drawn here show this frame's world, after the cameras and effects have moved.
    OffscreenPass.Raise();
    // If offscreen pictures refreshed 5 instances and the screen then needs 2 more, the figure is
    // 7. The exchange also zeroes the counter for the next frame.
    int refreshed = Build(MainView(), _settings, _frame) + std::exchange(_refreshedOffscreen, 0);
    _backend->Execute(_frame, 0);
    _drewScreen = true;

    // These figures come from the screen's list, so offscreen pictures show up only in
    // InstancesRefreshed.
    RenderStats s;
    s.DrawCalls = static_cast<int>(_frame.Commands.size());
    s.MeshBatches = static_cast<int>(_frame.Batches.size());
    for (const MeshBatchView& b : _frame.Batches) s.MeshInstances += static_cast<int>(b.Count);
    s.InstancesRefreshed = refreshed;
    s.Decals = static_cast<int>(_frame.Decals.size());
    // Counted from the commands rather than the registered trails, because trails too short to
    // draw have no command.
    for (const DrawCommand& c : _frame.Commands) s.Trails += c.Kind == DrawKind::Trail ? 1 : 0;
    s.Billboards = static_cast<int>(_frame.Billboards.size());
    _stats = s;
}

bool Renderer::ReadScreen(Image& out) {
    // The flag is cleared by a new backend and by an engine reset, so a frame must be drawn after
    // either before it can be read.
    if (!_drewScreen) {
        PlatformLog::Write(LogKind::Error, "Renderer: no frame has been drawn yet");
        return false;
    }
    return _backend->ReadPixels(0, out);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    if (!DrawsPixels()) {
        PlatformLog::Write(LogKind::Error, "Renderer: no screenshot written to " + path +
                                               ": the null renderer draws no pixels (run with a window)");
        return false;
    }
    Image img;
    if (!ReadScreen(img)) return false;
    return img.SavePng(path);
}

// --- render textures ---

bool Renderer::EnsureTarget(RenderTexture& texture) {
    // A target is reused only if the current backend made it. After a failure the id is not
    // positive, so the next Render tries again.
    if (texture._target > 0 && texture._generation == _generation) return true;
    texture._target = _backend->CreateTarget(texture._width, texture._height);
    texture._generation = _generation;
    if (texture._target <= 0) {
        PlatformLog::Write(LogKind::Error, "Renderer: could not make a render texture of " +
                                               std::to_string(texture._width) + " x " +
                                               std::to_string(texture._height));
        return false;
    }
    return true;
}

void Renderer::RenderToTexture(RenderTexture& texture, const CameraView& view,
                               const RenderSettings* settings) {
    if (!EnsureTarget(texture)) return;
    CameraView v = view;
    v.ScreenSize = {static_cast<float>(texture._width), static_cast<float>(texture._height)};
    // Instances refreshed for this picture are not refreshed again for the screen; the frame's
    // figures still count them.
    _refreshedOffscreen += Build(v, settings ? *settings : _settings, _offscreen);
    // Offscreen pictures have a list of their own, so LastDrawList still describes the screen.
    _backend->Execute(_offscreen, texture._target);
    ++texture._renders;
}

bool Renderer::ReadPixels(RenderTexture& texture, Image& out) {
    if (texture._target <= 0 || texture._generation != _generation) {
        PlatformLog::Write(LogKind::Error, "Renderer: the render texture has not been rendered yet");
        return false;
    }
    return _backend->ReadPixels(texture._target, out);
}

std::uint32_t Renderer::NativeTexture(const RenderTexture& texture) const {
    // Reading never makes a target: a texture left over from an earlier backend gives 0 until it
    // is rendered again.
    if (texture._target <= 0 || texture._generation != _generation) return 0;
    return _backend->NativeTexture(texture._target);
}

void Renderer::Release(RenderTexture& texture) {
    // A stale id is dropped without telling the backend, since the same number may now belong to
    // another texture's target. Zeroing it makes a second Release harmless.
    if (texture._target > 0 && texture._generation == _generation) _backend->ReleaseTarget(texture._target);
    texture._target = 0;
}

}  // namespace cubeisles
