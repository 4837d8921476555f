/*
 * Keeps one process-wide table of 32 layer names and a symmetric collision matrix, one bit per
 * pair of layers, and answers queries from it. Queries with usable arguments pass through Ready,
 * which loads a layers file when the table has not been loaded yet or an engine reset has marked
 * it stale. Loading parses text into a fresh table and moves it into the shared state through
 * Install; a failure installs the built-in table instead, so a half-parsed one is never seen.
 * Installing a table or editing the matrix raises the revision.
 */
#include "platform/physics/PhysicsLayers.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/physics/Collider.h"

namespace cubeisles {
namespace {

// Masks has no initial value in a local table, so Defaults and Parse fill it with ones before
// clearing bits. Bit j of Masks[i] must equal bit i of Masks[j]; SetPair keeps it so.
struct LayerTable {
    std::array<std::string, PhysicsLayers::kCount> Names;
    std::array<std::uint32_t, PhysicsLayers::kCount> Masks;  ///< bit j of Masks[i]: layers i and j collide
};

// The built-in table; content/physics/layers.json ships the same, so a broken file changes nothing the
// game relies on.
constexpr std::pair<int, const char*> kDefaultNames[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},       {5, "UI"},
    {8, "Voxel"},   {9, "Voxel2"},        {10, "Voxel3"},        {11, "Projectile"}, {12, "Obstacle"},
    {13, "Key"},    {14, "Volume"},       {15, "Field"},         {16, "Bounds"},
};
// Names here must also be in kDefaultNames, and "*" may stand only second: Defaults does not check
// the result of Find, and a missing first name would index Masks with -1.
constexpr std::pair<const char*, const char*> kDefaultIgnores[] = {
    {"Voxel", "Voxel2"}, {"Voxel", "Voxel3"},    {"Voxel2", "Voxel3"}, {"Volume", "Volume"},
    {"Volume", "Field"}, {"Volume", "Obstacle"}, {"Bounds", "*"},      {"UI", "*"},
};

struct State {
    LayerTable Table;
    bool Loaded = false;
    bool HookAdded = false;
    std::uint64_t Revision = 1;
    std::filesystem::path Source;  ///< the last file read without fault; an engine reset reads it again
};

State& S() {
    static State s;
    return s;
}

// An empty name finds nothing, as it would otherwise match the first unnamed layer.
int Find(const LayerTable& t, std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < PhysicsLayers::kCount; ++i)
        if (t.Names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// Writes both directions. Ignoring 8 and 9 clears bit 9 of Masks[8] and bit 8 of Masks[9]; equal
// indices decide whether a layer collides with itself. Both indices must already be in range.
void SetPair(LayerTable& t, int a, int b, bool collide) {
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (collide) {
        t.Masks[ua] |= 1u << ub;
        t.Masks[ub] |= 1u << ua;
    } else {
        t.Masks[ua] &= ~(1u << ub);
        t.Masks[ub] &= ~(1u << ua);
    }
}

// `b` may be "*": every layer.
void Ignore(LayerTable& t, int a, int b) {
    if (b >= 0) {
        SetPair(t, a, b, false);
        return;
    }
    // The loop includes j == a, so the layer also stops colliding with itself and its mask ends at
    // 0.
    for (int j = 0; j < PhysicsLayers::kCount; ++j) SetPair(t, a, j, false);
}

LayerTable Defaults() {
    LayerTable t;
    t.Masks.fill(0xFFFFFFFFu);
    // Names must be stored before the ignore pairs, which Find resolves against them.
    for (auto& [index, name] : kDefaultNames) t.Names[static_cast<std::size_t>(index)] = name;
    for (auto& [a, b] : kDefaultIgnores) Ignore(t, Find(t, a), std::string_view(b) == "*" ? -1 : Find(t, b));
    return t;
}

void Install(LayerTable t) {
    State& s = S();
    s.Table = std::move(t);
    // Set for the fallback table too, so a broken file is read and logged once rather than at each
    // query.
    s.Loaded = true;
    ++s.Revision;
}

// Reads the file format; on failure returns false with `reason` set and leaves `out` unspecified.
bool Parse(std::string_view text, LayerTable& out, std::string& reason) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        reason = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!doc.is_object()) {
        reason = "the top level must be an object";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (key != "layers" && key != "ignore" && key != "comment") {
            reason = "unknown key \"" + key + "\"";
            return false;
        }
    }
    if (!doc.contains("layers") || !doc["layers"].is_object()) {
        reason = "\"layers\" must be an object from layer index to name";
        return false;
    }
    out.Names.fill(std::string());
    out.Masks.fill(0xFFFFFFFFu);
    for (auto& [key, value] : doc["layers"].items()) {
        int index = -1;
        std::istringstream in(key);
        // The whole key must be a number: "3x" reads 3 but stops short of the end, while an empty
        // or overflowing key fails to read.
        if (!(in >> index) || !in.eof() || index < 0 || index >= PhysicsLayers::kCount) {
            reason = "layer index \"" + key + "\" is not a number from 0 to 31";
            return false;
        }
        if (!value.is_string()) {
            reason = "the name of layer " + key + " must be text";
            return false;
        }
        std::string name = value.get<std::string>();
        if (name == "*") {
            reason = "\"*\" cannot be a layer name";
            return false;
        }
        // Several layers may be given an empty name, but a real name must be unique because Find
        // returns only the lowest index holding it.
        if (!name.empty() && Find(out, name) >= 0) {
            reason = "layer name \"" + name + "\" is used twice";
            return false;
        }
        out.Names[static_cast<std::size_t>(index)] = std::move(name);
    }
    // Without the list the masks stay all ones, so all layers collide.
    if (!doc.contains("ignore")) return true;
    const nlohmann::json& ignores = doc["ignore"];
    if (!ignores.is_array()) {
        reason = "\"ignore\" must be a list of layer name pairs";
        return false;
    }
    for (std::size_t i = 0; i < ignores.size(); ++i) {
        const nlohmann::json& e = ignores[i];
        if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string()) {
            reason = "\"ignore\" entry " + std::to_string(i) + " must be a pair of layer names";
            return false;
        }
        std::string a = e[0].get<std::string>(), b = e[1].get<std::string>();
        // Moves a leading "*" into b, so ["*", "UI"] means the same as ["UI", "*"]. With "*" on
        // both sides, a is still "*", which no layer can be called, and the entry is rejected.
        if (a == "*") std::swap(a, b);
        int la = Find(out, a);
        int lb = b == "*" ? -1 : Find(out, b);
        // A negative lb stands for both the wildcard and an unknown name, so b itself has to be
        // checked.
        if (la < 0 || (lb < 0 && b != "*")) {
            reason = "\"ignore\" entry " + std::to_string(i) + " names an unknown layer \"" +
                     (la < 0 ? a : b) + "\"";
            return false;
        }
        Ignore(out, la, lb);
    }
    return true;
}

// First use loads the shipped file; an engine reset forgets run-time changes by loading it again.
State& Ready() {
    State& s = S();
    if (!s.HookAdded) {
        s.HookAdded = true;
        // The hook only marks the table stale; the reload waits for the next call to Ready.
        Engine::AddResetHook([] { S().Loaded = false; });
    }
    // LoadFile and what it calls must use S(), not Ready(), or the first load would recurse.
    if (!s.Loaded) PhysicsLayers::LoadFile(s.Source.empty() ? PhysicsLayers::DefaultFile() : s.Source);
    return s;
}

bool InRange(int layer) {
    return layer >= 0 && layer < PhysicsLayers::kCount;
}

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
    return Find(Ready().Table, name);
}

std::string PhysicsLayers::LayerToName(int layer) {
    return InRange(layer) ? Ready().Table.Names[static_cast<std::size_t>(layer)] : std::string();
}

// Under the built-in names, "Voxel" and "Key" give bits 8 and 13, which is 0x2100.
std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << static_cast<unsigned>(l);
    return mask;
}

bool PhysicsLayers::LayersCollide(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    return (Ready().Table.Masks[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1u;
}

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!InRange(a) || !InRange(b)) {
        PlatformLog::Write(LogKind::Error, "PhysicsLayers: IgnoreLayerCollision(" + std::to_string(a) + ", " +
                                               std::to_string(b) + ") names a layer outside 0..31");
        return;
    }
    // Loading has to come before the edit, or a pending first load would overwrite it.
    State& s = Ready();
    SetPair(s.Table, a, b, !ignore);
    ++s.Revision;
}

// With the built-in table, layer 8 ignores 5, 9, 10 and 16, so its mask is 0xFFFEF9DF.
std::uint32_t PhysicsLayers::CollisionMask(int layer) {
    return InRange(layer) ? Ready().Table.Masks[static_cast<std::size_t>(layer)] : 0u;
}

bool PhysicsLayers::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Saved before the message is built, since those calls may change errno.
        int err = errno;
        PlatformLog::Write(LogKind::Error, "PhysicsLayers: cannot read " + path.string() + ": " +
                                               (err ? std::strerror(err) : "unknown error") +
                                               "; using the default layers");
        Install(Defaults());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!LoadText(text.str(), path.string())) return false;
    // Remembered only after success, so a reset goes back to the last good file.
    S().Source = path;
    return true;
}

// Leaves Source alone, so a reset that marks the table stale replaces this text with the file's
// table.
bool PhysicsLayers::LoadText(std::string_view text, const std::string& origin) {
    LayerTable t;
    std::string reason;
    if (!Parse(text, t, reason)) {
        PlatformLog::Write(LogKind::Error,
                           "PhysicsLayers: " + origin + ": " + reason + "; using the default layers");
        Install(Defaults());
        return false;
    }
    Install(std::move(t));
    return true;
}

void PhysicsLayers::UseDefaults() {
    Install(Defaults());
}

std::filesystem::path PhysicsLayers::DefaultFile() {
    return std::filesystem::path(CUBEISLES_CONTENT_DIR) / "physics" / "layers.json";
}

std::uint64_t PhysicsLayers::Revision() {
    // Going through Ready makes a pending reload count before the number is returned.
    return Ready().Revision;
}

int PhysicsLayers::LayerOf(const GameObject& object) {
    if (auto* c = object.GetComponent<Collider>()) return c->Layer();
    return 0;
}

void PhysicsLayers::SetLayer(GameObject& object, int layer) {
    if (!InRange(layer)) {
        PlatformLog::Write(LogKind::Error, "PhysicsLayers: layer " + std::to_string(layer) + " for " +
                                               object.Name() + " is outside 0..31");
        return;
    }
    // An object can hold several colliders, so all its components are tested.
    for (auto& c : object.Components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) col->SetLayer(layer);
}

}  // namespace cubeisles
