#pragma once
// The authored level catalogue (content/levels/levels.json) and the pool generated levels draw from.
// Levels name islands by design (island type); the templates themselves are shared with the loader.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/session/LevelModel.h"
#include "runtime/QorLog.h"

namespace cubeisles {

using LevelsDictionary = std::map<int, LevelModel>;

class LevelsCollection {
public:
    LevelsCollection() = default;
    LevelsCollection(LevelsDictionary levels, std::vector<IslandTemplateRef> randomIslands);

    /// Longest catalogue file read.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    /// Reads a catalogue file against loaded templates. A file that cannot be read or is not valid
    /// JSON, an unknown field, a level outside 1..4 islands, an island that is unknown or was not
    /// loaded, or an empty random pool is logged (whatever the debug switch says) and gives none.
    static std::optional<LevelsCollection> Load(const std::filesystem::path& file,
                                                const std::vector<IslandTemplateRef>& templates);
    /// Same as Load, from text; `source` names it in messages.
    static std::optional<LevelsCollection> Parse(std::string_view text, std::string_view source,
                                                 const std::vector<IslandTemplateRef>& templates);

    /// The level under that key, or none.
    const LevelModel* GetLevelData(int level) const;
    /// Number of authored levels (an entry under -1 does not count).
    int GetLevelCount() const;
    /// A new list of the pool's templates in pool order.
    std::vector<IslandTemplateRef> GetCopyOfIslandsForRandomSelection() const;

    static QorLog& Log();

private:
    struct Catalogue {
        LevelsDictionary Levels;
        std::vector<IslandTemplateRef> RandomIslands;
    };
    // Never changed once read, so copies share it: the game hands a copy to each level it starts.
    std::shared_ptr<const Catalogue> _catalogue;
};

}  // namespace cubeisles
