#pragma once
// Base of the components that draw one instanced shape (a cube, a sphere or a cylinder) on their object.
// While enabled on an active object it sits in the renderer's batch for its (shape, material) pair; when its
// object moves only its own instance is refreshed, so a still island costs nothing per frame.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

namespace cubeisles {

/// The authored look of a drawn mesh, with its defaults; the mesh itself is fixed by the renderer's class.
/// A copy (a pooled or instantiated clone) takes this and starts outside every batch.
struct MeshRendererSettings {
    MaterialId _material = 0;
    Vector3 _size = Vector3::One();
    Color _tint;
};

class MeshRenderer : public Component, public MeshRendererSettings {
public:
    using Settings = MeshRendererSettings;

    /// Extent in the object's local units (1: a unit cube, a sphere of diameter 1, or a cylinder of
    /// diameter 1 and height 1 standing on its local Y axis).
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);
    /// Colour multiplied with the material's albedo.
    Color Tint() const { return _tint; }
    void SetTint(Color tint);
    MaterialId GetMaterial() const { return _material; }
    /// Moves the renderer to the batch of another material.
    void SetMaterial(MaterialId material);
    MeshKind Mesh() const { return _mesh; }
    /// In a batch now (enabled on an active object).
    bool IsRegistered() const { return _batch >= 0; }

protected:
    explicit MeshRenderer(MeshKind mesh) : _mesh(mesh) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

private:
    friend class Renderer;

    MeshKind _mesh;
    std::int32_t _batch = -1;  ///< index of the renderer's batch, -1 when not drawn
    std::int32_t _slot = -1;   ///< index inside that batch
};

}  // namespace cubeisles
