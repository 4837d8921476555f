#pragma once
// The 32 physics layers: their names and which of them collide, read from content/physics/layers.json.
// Colliders carry a layer; two colliders can touch only when their layers collide. Authored content
// switches whole groups of bodies off against each other this way (cubes of different "Voxel" layers pass
// through each other, so fewer contacts are solved on slow devices).

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace cubeisles {

class GameObject;

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    /// The layer with that name; -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// Bit mask of the named layers (bit i for layer i); unknown names are left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    /// Whether colliders on layers `a` and `b` touch; false for out-of-range layers.
    static bool LayersCollide(int a, int b);
    /// Changes the matrix at run time (both directions); bodies already touching are separated at the next
    /// step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// Bit mask of the layers that collide with `layer`.
    static std::uint32_t CollisionMask(int layer);

    /// Replaces names and matrix with those of a layers file. A missing or malformed file is logged with
    /// its path and the reason, and the built-in defaults are used; returns whether the file was used.
    static bool LoadFile(const std::filesystem::path& path);
    /// The same for text already read; `origin` names it in messages.
    static bool LoadText(std::string_view text, const std::string& origin);
    /// The built-in names and matrix (the same as the shipped file).
    static void UseDefaults();
    /// content/physics/layers.json of the build's content folder: what is loaded on first use.
    static std::filesystem::path DefaultFile();
    /// Goes up whenever names or matrix change; the physics world refilters its pairs when it sees a new one.
    static std::uint64_t Revision();

    /// The layer of an object: that of its first collider, 0 when it has none.
    static int LayerOf(const GameObject& object);
    /// Puts every collider of the object on `layer`; an out-of-range layer is logged and ignored.
    static void SetLayer(GameObject& object, int layer);
};

}  // namespace cubeisles
