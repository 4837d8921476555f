// The file side of island templates: reading content/islands from disk, reporting every file that is
// skipped and why, and the checks that need the engine (the names of its physics layers). The text
// itself is read by IslandTemplateFile.cpp, which stays free of the engine so that it can be fuzzed alone.

#include <algorithm>
#include <map>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "game/world/IslandTemplateFile.h"
#include "platform/io/TextFile.h"
#include "platform/physics/PhysicsLayers.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

const QorLog& Log() {
    static const QorLog log("IslandTemplateFile", DebugLevels::Warning, QorLog::Errors::AlwaysWrite);
    return log;
}

void Report(std::string_view source, const std::string& reason) {
    Log().Error("Island template " + std::string(source) + " is skipped: " + reason);
}

/// The first layer name of the template that the physics layer table does not hold, as the reason to
/// refuse it; empty when all are known. A misspelt layer would otherwise become the default one, and a
/// trigger on it might never see the projectile.
std::string UnknownLayer(const IslandTemplateData& island) {
    // The field's name is spelt out only for the message: a template names layers in every volume.
    auto unknown = [](const std::string& name) { return PhysicsLayers::NameToLayer(name) < 0; };
    auto reason = [](const std::string& path, const std::string& name) {
        return "field \"" + path + "\" names no physics layer: \"" + name + "\"";
    };
    const auto& layers = island.Shooter.Projectile.CollisionLayers;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (unknown(layers[i]))
            return reason("Shooter.Projectile.CollisionLayers[" + std::to_string(i) + "]", layers[i]);
    for (std::size_t i = 0; i < island.Volumes.size(); ++i) {
        const VolumeData& volume = island.Volumes[i];
        const auto path = [i](const char* field) { return "Volumes[" + std::to_string(i) + "]." + field; };
        if (unknown(volume.Layer)) return reason(path("Layer"), volume.Layer);
        if (volume.Kind == VolumeKind::LayerChange && unknown(volume.LayerName))
            return reason(path("LayerName"), volume.LayerName);
    }
    return {};
}

}  // namespace

namespace {

std::optional<IslandTemplateData> Load(const std::filesystem::path& path, std::string* error, bool outline) {
    const std::string source = path.string();
    std::string reason;
    std::optional<IslandTemplateData> result;
    if (auto text = TextFile::Read(path, kMaxIslandFileBytes, &reason))
        result = outline ? ParseIslandOutline(*text, source, &reason)
                         : ParseIslandTemplate(*text, source, &reason);
    if (result) {
        reason = UnknownLayer(*result);
        if (!reason.empty()) result.reset();
    }
    if (!result) {
        Report(source, reason);
        if (error) *error = reason;
    }
    return result;
}

std::vector<IslandTemplateData> LoadAll(const std::filesystem::path& directory, bool outline) {
    std::vector<IslandTemplateData> templates;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Every *.json entry is taken for a template, so that one which is a folder or a pipe is named
    // rather than passed over in silence.
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        Log().Error("Island templates folder " + directory.string() + " cannot be read: " + ec.message());
        return templates;
    }
    std::sort(files.begin(), files.end());
    std::unordered_map<std::string, std::size_t> byId;  // Id -> index in templates
    for (const auto& path : files) {
        auto island = Load(path, nullptr, outline);
        if (!island) continue;
        auto [same, added] = byId.emplace(island->Id, templates.size());
        if (!added) {
            Report(path.string(), "field \"Id\" \"" + island->Id + "\" is already used by " +
                                      templates[same->second].SourcePath);
            continue;
        }
        templates.push_back(std::move(*island));
    }
    return templates;
}

}  // namespace

std::optional<IslandTemplateData> LoadIslandTemplate(const std::filesystem::path& path, std::string* error) {
    return Load(path, error, false);
}

std::vector<IslandTemplateData> LoadIslandTemplates(const std::filesystem::path& directory) {
    return LoadAll(directory, false);
}

std::vector<IslandTemplateData> LoadIslandOutlines(const std::filesystem::path& directory) {
    return LoadAll(directory, true);
}

namespace {

// Keyed by file and Id: outlines are copied about, and a design read once serves every copy.
std::map<std::pair<std::string, std::string>, std::unique_ptr<const IslandTemplateData>>& ReadDesigns() {
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<const IslandTemplateData>> read;
    return read;
}

}  // namespace

std::size_t CompletedIslandTemplateCount() {
    return ReadDesigns().size();
}

const IslandTemplateData* CompleteIslandTemplate(const IslandTemplateData& design) {
    if (!design.Outline) return &design;
    auto [slot, added] = ReadDesigns().try_emplace({design.SourcePath, design.Id});
    if (!added) return slot->second.get();
    auto full = LoadIslandTemplate(design.SourcePath);
    if (full && full->Id != design.Id) {
        Report(design.SourcePath,
               "it now holds design \"" + full->Id + "\" instead of \"" + design.Id + "\"");
        full.reset();
    }
    if (full) slot->second = std::make_unique<const IslandTemplateData>(std::move(*full));
    return slot->second.get();
}

}  // namespace cubeisles
