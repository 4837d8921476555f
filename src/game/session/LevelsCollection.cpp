/*
 * Builds an immutable set of levels numbered from 1, plus a pool of island templates, out of JSON
 * text, and answers lookups on it. Load reads the file and passes its text to Parse, which indexes
 * the templates by type and resolves each island name through that index. The first problem ends
 * parsing with a logged message and an empty result, so no half-read catalogue gets out. A
 * default-constructed collection has no catalogue at all, which is why the lookups test for one
 * before using it.
 */
#include "game/session/LevelsCollection.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"
#include "platform/io/TextFile.h"

namespace cubeisles {

namespace {

// Parse's refusal message spells this limit out as "1 to 4", so the two change together.
// LevelController::kMaxLevel also relies on at most four stages a level.
constexpr int kMaxIslandsPerLevel = 4;

/// The loaded templates by design, the first of each type (lookups stay constant-time however long
/// the catalogue is).
class TemplatesByType {
public:
    explicit TemplatesByType(const std::vector<IslandTemplateRef>& templates) {
        for (const auto& t : templates) {
            // A null template becomes type -1, which the range test below rejects before the array
            // is indexed.
            const int type = t ? static_cast<int>(t->IslandType) : -1;
            if (type >= 0 && type < IslandTypesCount && !_byType[type]) _byType[type] = t;
        }
    }

    /// The template `name` asks for, or none with the reason in `why`.
    const IslandTemplateRef* Find(const JsonValue& name, std::string& why) const {
        if (!name.IsString()) {
            why = "lists " + PlatformLog::Excerpt(Json::Write(name)) + ", which is not an island name";
            return nullptr;
        }
        const auto type = IslandTypeFromName(name.AsString());
        if (!type) {
            why = "names unknown island \"" + PlatformLog::Excerpt(name.AsString()) + "\"";
            return nullptr;
        }
        // The result points into this index, not into the caller's list, so it is good only while
        // the index lives. Parse copies the shared template out at once.
        const IslandTemplateRef& found = _byType[static_cast<int>(*type)];
        if (!found) why = "names island \"" + name.AsString() + "\", whose template was not loaded";
        return found ? &found : nullptr;
    }

private:
    std::array<IslandTemplateRef, IslandTypesCount> _byType;
};

/// The first member of `object` that is not one of `known` (nor a "Comment"), or none.
const JsonMember* UnknownMember(const JsonValue& object, std::initializer_list<std::string_view> known) {
    for (const auto& member : object.Members())
        if (member.Key != "Comment" && std::find(known.begin(), known.end(), member.Key) == known.end())
            return &member;
    return nullptr;
}

}  // namespace

LevelsCollection::LevelsCollection(LevelsDictionary levels, std::vector<IslandTemplateRef> randomIslands)
    : _catalogue(std::make_shared<const Catalogue>(Catalogue{std::move(levels), std::move(randomIslands)})) {}

// A function-local static is built on first use, so the log is ready even if it is needed during
// another file's static initialization.
QorLog& LevelsCollection::Log() {
    static QorLog log("LevelsCollection", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    return log;
}

std::optional<LevelsCollection> LevelsCollection::Load(const std::filesystem::path& file,
                                                       const std::vector<IslandTemplateRef>& templates) {
    std::string error;
    const auto text = TextFile::Read(file, kMaxFileBytes, &error);
    if (!text) {
        Log().Error("Cannot read level catalogue " + file.string() + ": " + error);
        return std::nullopt;
    }
    return Parse(*text, file.string(), templates);
}

std::optional<LevelsCollection> LevelsCollection::Parse(std::string_view text, std::string_view source,
                                                        const std::vector<IslandTemplateRef>& templates) {
    const std::string where(source);
    // Logs and yields the empty result in one expression, so each check in Parse can leave with a
    // single return.
    auto refuse = [&](const std::string& what) -> std::optional<LevelsCollection> {
        Log().Error(what);
        return std::nullopt;
    };
    JsonValue root;
    std::string error;
    if (!Json::TryParse(text, root, &error))
        return refuse("Level catalogue " + where + " is not valid JSON: " + error);
    if (!root.IsObject()) return refuse("Level catalogue " + where + " is not a JSON object");
    // A misspelt "RandomPool" would otherwise quietly become the whole pool.
    if (const JsonMember* unknown = UnknownMember(root, {"Levels", "RandomPool"}))
        return refuse("Level catalogue " + where + " has an unknown field \"" +
                      PlatformLog::Excerpt(unknown->Key) + "\"");
    const JsonValue* levels = root.Find("Levels");
    if (!levels || !levels->IsArray() || levels->Size() == 0)
        return refuse("Level catalogue " + where + " has no \"Levels\" array");

    const TemplatesByType byType(templates);
    LevelsDictionary dictionary;
    // Level numbers come from array position, not from the file: the first entry is level 1. A bad
    // entry ends the whole parse, so the keys have no gaps.
    int expected = 1;
    for (const JsonValue& entry : levels->Items()) {
        const std::string level = "Level " + std::to_string(expected) + " of " + where;
        if (const JsonMember* unknown = entry.IsObject() ? UnknownMember(entry, {"Islands"}) : nullptr)
            return refuse(level + " has an unknown field \"" + PlatformLog::Excerpt(unknown->Key) + "\"");
        const JsonValue* islands = entry.Find("Islands");
        if (!islands || !islands->IsArray() || islands->Size() == 0 ||
            islands->Size() > static_cast<std::size_t>(kMaxIslandsPerLevel))
            return refuse(level + " must list 1 to 4 islands");
        LevelModel model;
        for (const JsonValue& name : islands->Items()) {
            const IslandTemplateRef* found = byType.Find(name, error);
            // Find leaves only the reason in `error`, and the prefix says where, giving for
            // example: Level 3 of levels.json names unknown island "X".
            if (!found) return refuse(level + " " + error);
            model.Islands.push_back(*found);
        }
        dictionary.emplace(expected++, std::move(model));
    }

    // The pool: every loaded design, unless the file narrows it to a list of types.
    std::vector<IslandTemplateRef> pool;
    if (const JsonValue* poolNames = root.Find("RandomPool")) {
        if (!poolNames->IsArray() || poolNames->Size() == 0)
            return refuse("Random pool of " + where + " must be a non-empty array of island names");
        // Names are not checked for repeats: an island listed twice enters the pool twice, in file
        // order.
        for (const JsonValue& name : poolNames->Items()) {
            const IslandTemplateRef* found = byType.Find(name, error);
            if (!found) return refuse("Random pool of " + where + " " + error);
            pool.push_back(*found);
        }
    } else {
        // This walks the full template list rather than the index, so several designs of one type
        // all enter the pool, while a named pool gets only the first of each type. The pool cannot
        // end up empty here, because the levels above have already resolved at least one template
        // from the same list.
        for (auto& t : templates)
            if (t) pool.push_back(t);
    }
    return LevelsCollection(std::move(dictionary), std::move(pool));
}

// The pointer leads into the shared catalogue and stays valid as long as some copy of this
// collection is alive.
const LevelModel* LevelsCollection::GetLevelData(int level) const {
    if (!_catalogue) return nullptr;
    auto it = _catalogue->Levels.find(level);
    return it == _catalogue->Levels.end() ? nullptr : &it->second;
}

int LevelsCollection::GetLevelCount() const {
    if (!_catalogue) return 0;
    const int count = static_cast<int>(_catalogue->Levels.size());
    // Parse numbers from 1, so an entry under -1 can only come through the public constructor.
    // Keys -1, 1 and 2 give a count of 2.
    return _catalogue->Levels.count(-1) ? count - 1 : count;
}

// Callers get their own vector, so they may reorder it or remove entries without disturbing the
// pool; the templates in it are still shared.
std::vector<IslandTemplateRef> LevelsCollection::GetCopyOfIslandsForRandomSelection() const {
    return _catalogue ? _catalogue->RandomIslands : std::vector<IslandTemplateRef>{};
}

}  // namespace cubeisles
