#pragma once
// What must hold for any input to the readers of outside text: the island template reader, the level
// catalogue and the settings reader. Shared by the fuzz targets (tools/fuzz, which stop at the first
// problem) and by the test that replays their corpus in every test build. Each check feeds one input and
// returns what went wrong, or an empty text.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/session/LevelsCollection.h"
#include "game/world/IslandTemplateFile.h"
#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"
#include "platform/io/Settings.h"

namespace cubeisles::fuzz {

/// Longest line a reader may write about one input: whatever the input holds, the line names the fault
/// and stays readable.
inline constexpr std::size_t kMaxLine = 1000;

/// Counts what the readers log instead of writing it (and keeps the fuzzer's output readable).
class QuietLog {
public:
    QuietLog() {
        PlatformLog::SetSink([this](LogKind kind, std::string_view text) {
            Errors += kind == LogKind::Error;
            Longest = std::max(Longest, text.size());
            Broken = Broken || !IsOneLine(text);
        });
    }
    ~QuietLog() { PlatformLog::SetSink(nullptr); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    int Errors = 0;
    std::size_t Longest = 0;
    bool Broken = false;  ///< a line held a control character (it could break the line or forge one)

    static bool IsOneLine(std::string_view text) {
        return std::none_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    }
};

inline bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// An accepted template is one the game can build and clear: an id, a positive span, cubes that name
/// materials it has, and no animation that loops without taking time.
inline std::string CheckIslandTemplate(std::string_view text) {
    std::string error;
    const auto island = ParseIslandTemplate(text, "fuzz", &error);
    if (error.size() > kMaxLine) return "a reason of " + std::to_string(error.size()) + " characters";
    if (!QuietLog::IsOneLine(error)) return "a reason with a control character in it";
    // The catalogue reads outlines: one must place every design the whole reading takes, as it does,
    // and refuse nothing the whole reading accepts (a broken body is found when the design is needed).
    std::string outlineError;
    const auto outline = ParseIslandOutline(text, "fuzz", &outlineError);
    if (!outline && !outlineError.empty() && outlineError.size() > kMaxLine)
        return "an outline reason of " + std::to_string(outlineError.size()) + " characters";
    if (island && !outline) return "the outline refused a design read whole: " + outlineError;
    if (island && outline &&
        (outline->Id != island->Id || outline->IslandType != island->IslandType ||
         outline->SceneSpan() != island->SceneSpan() || outline->HasKey() != island->HasKey()))
        return "the outline places the design otherwise than the whole reading";
    if (!island) return error.empty() ? "refused without a reason" : std::string();
    const auto& cubes = island->VoxelVolume.Cubes;
    if (island->Id.size() != 36) return "accepted an id that is not a GUID";
    if (!(island->SceneSpan() > 0) || !std::isfinite(island->SceneSpan()))
        return "accepted a span that is not positive";
    if (cubes.empty() || cubes.size() > kMaxIslandCubes)
        return "accepted " + std::to_string(cubes.size()) + " cubes";
    if (island->Materials.empty() || island->Materials.size() > 0xFFFF)
        return "accepted a bad material table";
    for (const auto& cube : cubes) {
        if (cube.Material >= island->Materials.size()) return "a cube names a material that is not there";
        if (!Finite(cube.LocalPosition) || !(cube.Size.x > 0 && cube.Size.y > 0 && cube.Size.z > 0) ||
            !Finite(cube.Size))
            return "accepted a cube that is not a finite, positive box";
    }
    for (const auto& obstacle : island->Obstacles) {
        if (obstacle.Material >= static_cast<int>(island->Materials.size()) || obstacle.Material < -1)
            return "an obstacle names a material that is not there";
        if (obstacle.Kind == ObstacleKind::MovingCylinder && !(obstacle.MoveTime > 0))
            return "accepted a moving cylinder that takes no time";
        for (const auto& animation : obstacle.Animations) {
            float length = 0;
            for (const auto& entry : animation.Entries)
                length += entry.Duration + (entry.Delayed ? entry.Delay : 0);
            if (animation.Looped && animation.Loops != 0 && !(length > 0))
                return "accepted an endless empty loop";
            if (animation.Kind == AnimationKind::Path && animation.PathPoints.size() < 2)
                return "accepted a path of fewer than 2 points";
        }
    }
    if (island->Key && !(island->Key->_idleAnimationDuration > 0))
        return "accepted a key that spins in no time";
    return {};
}

/// The designs a fuzzed catalogue can name: five, two with keys, and a second Tower that must never be
/// the one taken.
inline const std::vector<IslandTemplateRef>& FuzzTemplates() {
    static const std::vector<IslandTemplateRef> templates = [] {
        std::vector<IslandTemplateRef> list;
        const struct {
            IslandTypes Type;
            bool Key;
        } designs[] = {{IslandTypes::Tower, true},  {IslandTypes::Pyramid, false},
                       {IslandTypes::Castle, true}, {IslandTypes::House, false},
                       {IslandTypes::Igloo, false}, {IslandTypes::Tower, false}};
        int n = 0;
        for (const auto& d : designs) {
            auto island = std::make_shared<IslandTemplateData>();
            island->IslandType = d.Type;
            island->Id = "00000000-0000-0000-0000-00000000000" + std::to_string(n++);
            if (d.Key) island->Key = KeyData{};
            list.push_back(std::move(island));
        }
        return list;
    }();
    return templates;
}

/// An accepted catalogue holds every level from 1 to its count, each of 1 to 4 loaded designs, and a
/// pool to generate from; a refused one says why in exactly one line.
inline std::string CheckLevels(std::string_view text) {
    QuietLog log;
    const auto& templates = FuzzTemplates();
    const auto levels = LevelsCollection::Parse(text, "fuzz", templates);
    if (log.Longest > kMaxLine) return "a line of " + std::to_string(log.Longest) + " characters";
    if (log.Broken) return "a line with a control character in it";
    if (!levels)
        return log.Errors == 1 ? std::string() : "refused with " + std::to_string(log.Errors) + " errors";
    if (log.Errors != 0) return "accepted with errors";
    const int count = levels->GetLevelCount();
    if (count < 1) return "accepted a catalogue without levels";
    for (int level = 1; level <= count; ++level) {
        const LevelModel* data = levels->GetLevelData(level);
        if (!data) return "level " + std::to_string(level) + " is missing";
        if (data->Islands.empty() || data->Islands.size() > 4)
            return "level " + std::to_string(level) + " has a bad size";
        for (const auto& island : data->Islands)
            if (!island || island == templates[5])
                return "level " + std::to_string(level) + " holds a wrong design";
    }
    if (levels->GetLevelData(count + 1)) return "a level past the count";
    const auto pool = levels->GetCopyOfIslandsForRandomSelection();
    if (pool.empty()) return "accepted an empty pool";
    for (const auto& island : pool)
        if (!island) return "the pool holds none";
    return {};
}

inline bool HasNonFiniteNumber(const JsonValue& value) {
    if (value.GetKind() == JsonValue::Kind::Number) return !std::isfinite(value.AsNumber());
    for (const auto& item : value.Items())
        if (HasNonFiniteNumber(item)) return true;
    for (const auto& member : value.Members())
        if (HasNonFiniteNumber(member.Value)) return true;
    return false;
}

/// Settings read from any text give typed reads that never fail, addresses that are http(s) or empty,
/// and JSON that writes back to what was read.
inline std::string CheckSettings(std::string_view text) {
    QuietLog log;
    const Settings settings = Settings::Parse(text, "fuzz");
    for (const auto& member : settings.Values().Members()) {
        (void)settings.GetInt(member.Key);
        (void)settings.GetNumber(member.Key);
        (void)settings.GetBool(member.Key);
        const std::string value = settings.GetString(member.Key, "");
        if (member.Key.ends_with("Url") && !value.empty() && !Settings::IsServerAddress(value))
            return "an address that is not http(s) was kept: " + value;
    }
    if (log.Longest > kMaxLine) return "a line of " + std::to_string(log.Longest) + " characters";
    if (log.Broken) return "a line with a control character in it";
    JsonValue parsed, again;
    if (Json::TryParse(text, parsed)) {
        const std::string written = Json::Write(parsed);
        if (!Json::TryParse(written, again)) return "written JSON does not read back: " + written;
        // Numbers too large for a double read as infinite and are written as null.
        if (!(again == parsed) && !HasNonFiniteNumber(parsed))
            return "JSON changed on its way back: " + written;
    }
    return {};
}

}  // namespace cubeisles::fuzz
