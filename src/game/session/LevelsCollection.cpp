#include "game/session/LevelsCollection.h"

#include <fstream>
#include <sstream>

#include "platform/io/Json.h"

namespace cubeisles {

namespace {

constexpr int kMaxIslandsPerLevel = 4;

const IslandTemplateRef* FindByType(const std::vector<IslandTemplateRef>& templates, IslandTypes type) {
    for (auto& t : templates)
        if (t && t->IslandType == type) return &t;
    return nullptr;
}

}  // namespace

LevelsCollection::LevelsCollection(LevelsDictionary levels, std::vector<IslandTemplateRef> randomIslands)
    : _levels(std::move(levels)), _randomIslands(std::move(randomIslands)) {}

QorLog& LevelsCollection::Log() {
    static QorLog log("LevelsCollection", DebugLevels::Info);
    return log;
}

std::optional<LevelsCollection> LevelsCollection::Load(const std::filesystem::path& file,
                                                       const std::vector<IslandTemplateRef>& templates) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log().Error("Cannot read level catalogue " + file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), templates);
}

std::optional<LevelsCollection> LevelsCollection::Parse(std::string_view text, std::string_view source,
                                                        const std::vector<IslandTemplateRef>& templates) {
    const std::string where(source);
    JsonValue root;
    std::string error;
    if (!Json::TryParse(text, root, &error) || !root.IsObject()) {
        Log().Error("Level catalogue " + where + " is not a JSON object: " + error);
        return std::nullopt;
    }
    const JsonValue* levels = root.Find("Levels");
    if (!levels || !levels->IsArray() || levels->Size() == 0) {
        Log().Error("Level catalogue " + where + " has no \"Levels\" array");
        return std::nullopt;
    }

    LevelsDictionary dictionary;
    int expected = 1;
    for (const JsonValue& entry : levels->Items()) {
        const JsonValue* islands = entry.Find("Islands");
        if (!islands || !islands->IsArray() || islands->Size() == 0 ||
            islands->Size() > static_cast<std::size_t>(kMaxIslandsPerLevel)) {
            Log().Error("Level " + std::to_string(expected) + " of " + where + " must list 1 to 4 islands");
            return std::nullopt;
        }
        LevelModel model;
        for (const JsonValue& name : islands->Items()) {
            const std::string typeName = name.AsString();
            const auto type = IslandTypeFromName(typeName);
            const IslandTemplateRef* found = type ? FindByType(templates, *type) : nullptr;
            if (!found) {
                Log().Error("Level " + std::to_string(expected) + " of " + where +
                            " names unknown island \"" + typeName + "\"");
                return std::nullopt;
            }
            model.Islands.push_back(*found);
        }
        dictionary.emplace(expected++, std::move(model));
    }

    // The pool: every loaded design, unless the file narrows it to a list of types.
    std::vector<IslandTemplateRef> pool;
    const JsonValue* poolNames = root.Find("RandomPool");
    if (poolNames && poolNames->IsArray()) {
        for (const JsonValue& name : poolNames->Items()) {
            const auto type = IslandTypeFromName(name.AsString());
            const IslandTemplateRef* found = type ? FindByType(templates, *type) : nullptr;
            if (!found) {
                Log().Error("Random pool of " + where + " names unknown island \"" + name.AsString() + "\"");
                return std::nullopt;
            }
            pool.push_back(*found);
        }
    } else {
        for (auto& t : templates)
            if (t) pool.push_back(t);
    }
    return LevelsCollection(std::move(dictionary), std::move(pool));
}

const LevelModel* LevelsCollection::GetLevelData(int level) const {
    auto it = _levels.find(level);
    return it == _levels.end() ? nullptr : &it->second;
}

int LevelsCollection::GetLevelCount() const {
    const int count = static_cast<int>(_levels.size());
    return _levels.count(-1) ? count - 1 : count;
}

std::vector<IslandTemplateRef> LevelsCollection::GetCopyOfIslandsForRandomSelection() const {
    return _randomIslands;
}

}  // namespace cubeisles
