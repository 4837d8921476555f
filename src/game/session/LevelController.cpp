#include "game/session/LevelController.h"

#include <algorithm>

#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/session/SeededRandom.h"
#include "game/world/KeyRule.h"
#include "game/world/ProjectileBehaviour.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/WhileAlive.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

namespace {
constexpr std::size_t kGeneratedIslandCount = 4;
}

QorLog& LevelController::Log() {
    static QorLog log("LevelController", DebugLevels::Info);
    return log;
}

LevelController::LevelController(LevelsCollection levels, std::function<bool()> testStateGetter)
    : _levels(std::move(levels)), _testStateGetter(std::move(testStateGetter)) {
    RepairStoredLevel();
    if (ShouldGenerateRandomLevel()) GenerateRandomLevel();
    RepairStoredStage();
    _detonatedToken = ProjectileBehaviour::Detonated.Subscribe(
        [this](ProjectileBehaviour* projectile) { OnDetonated(projectile); });
}

LevelController::~LevelController() {
    Dispose();
}

// The store loads what it holds as it is, so a damaged or edited file can hand over a level or stage with
// no island; the game would then sit there for good. Such a value gives way to the nearest playable one,
// which is written back so that every reader of the record agrees, and the warning (shown by default)
// tells why the player is where they are.
void LevelController::RepairStoredLevel() const {
    PlayerData& record = PlayerData::Instance();
    const int stored = record.Level();
    if (stored >= 1 && stored <= kMaxLevel) return;
    const int level = stored < 1 ? 1 : kMaxLevel;
    PlatformLog::Write(LogKind::Warning, Log().Compose("Stored Level " + std::to_string(stored) +
                                                           " cannot be played; the game goes on from level " +
                                                           std::to_string(level) + ".",
                                                       {}));
    record.SetLevel(level);
}

void LevelController::RepairStoredStage() {
    PlayerData& record = PlayerData::Instance();
    _stage = record.ClearedStagesCount();
    const int stages = MaxStages();
    // Without islands at all there is nothing to fit; the stage is still at least 1.
    if (_stage >= 1 && (_stage <= stages || stages == 0)) return;
    // Past the end, the stored stage no longer names an island of this level (its content may have
    // changed); the level is played again from its first island.
    PlatformLog::Write(
        LogKind::Warning,
        Log().Compose("Stored ClearedStagesCount " + std::to_string(_stage) + " does not fit level " +
                          std::to_string(Level()) + ", which has " + std::to_string(stages) +
                          (stages == 1 ? " stage" : " stages") + "; the level is played from stage 1.",
                      {}));
    _stage = 1;
    record.SetClearedStagesCount(1);
}

int LevelController::Level() const {
    return PlayerData::Instance().Level();
}

int LevelController::MaxStages() const {
    const LevelModel* data = GetLevelData(Level());
    return data ? static_cast<int>(data->Islands.size()) : 0;
}

const LevelModel* LevelController::GetLevelData(int level) const {
    if (Level() > _levels.GetLevelCount() && _randomLevel) return &*_randomLevel;
    return _levels.GetLevelData(level);
}

IslandTemplateRef LevelController::GetIslandForStage(int stage) const {
    const LevelModel* data = GetLevelData(Level());
    if (!data || stage < 1 || stage > static_cast<int>(data->Islands.size())) {
        Log().Error("No island for stage " + std::to_string(stage) + " of level " + std::to_string(Level()));
        return nullptr;
    }
    return data->Islands[static_cast<std::size_t>(stage - 1)];
}

IslandTemplateRef LevelController::GetIslandForNextStage() const {
    return IsFinalStage() ? nullptr : GetIslandForStage(_stage + 1);
}

bool LevelController::IsFinalStage() const {
    return _stage == MaxStages();
}

float LevelController::GetLevelProgress() const {
    const int count = MaxStages();
    return count > 0 ? static_cast<float>(_stage - 1) / static_cast<float>(count) : 0.0f;
}

bool LevelController::LevelHasKey() const {
    return KeyRule::LevelHasKey();
}

bool LevelController::ShouldGenerateRandomLevel() const {
    return _levels.GetLevelCount() - Level() < 2;
}

void LevelController::GenerateRandomLevel() {
    const int level = Level();
    SeededRandom random(static_cast<std::uint64_t>(static_cast<std::int64_t>(level)));
    std::vector<IslandTemplateRef> candidates = _levels.GetCopyOfIslandsForRandomSelection();
    std::vector<IslandTemplateRef> selected;
    const auto& excluded = PlayerData::Instance().RandomGeneratedLevelIds();

    while (selected.size() < kGeneratedIslandCount && !candidates.empty()) {
        // The upper bound is exclusive, so the last candidate is drawn only when it is the only one left.
        const int index = random.Range(0, static_cast<int>(candidates.size()) - 1);
        const IslandTemplateRef candidate = candidates[static_cast<std::size_t>(index)];
        const bool keyWanted = std::none_of(selected.begin(), selected.end(),
                                            [](const IslandTemplateRef& s) { return s->HasKey(); });
        const bool accepted =
            candidate && std::find(selected.begin(), selected.end(), candidate) == selected.end() &&
            !excluded.Contains(candidate->Id) && candidate->HasKey() == keyWanted &&
            std::none_of(selected.begin(), selected.end(),
                         [&](const IslandTemplateRef& s) { return s->IslandType == candidate->IslandType; });
        if (accepted) selected.push_back(candidate);
        candidates.erase(candidates.begin() + index);
    }

    if (selected.size() < kGeneratedIslandCount)
        Log().Warning("Island pool ran out: level " + std::to_string(level) + " generated with " +
                      std::to_string(selected.size()) + " islands");
    if (selected.empty()) {
        _randomLevel.reset();
        return;
    }
    _randomLevel = LevelModel(std::move(selected));
}

void LevelController::OnDetonated(ProjectileBehaviour*) {
    // One that fires after the controller is gone (the game was restarted meanwhile) is dropped.
    Action advance = WhileAlive(this, [this] { AdvanceStage(); });
    CoroutineController::DoAfterGivenTime(GameConfig::Instance().ITWaitDuration, std::move(advance),
                                          std::nullopt, false, true);
}

void LevelController::AdvanceStage() {
    const int cleared = _stage;
    if (!IsFinalStage()) {
        ++_stage;
        StageCleared.Raise(Level(), cleared, false);
        return;
    }
    PlayerData& record = PlayerData::Instance();
    const int previousLevel = record.Level();
    _stage = 1;
    record.SetLevel(previousLevel + 1);
    PersistGeneratedIslands();
    LevelUp.Raise(previousLevel, record.Level());
    StageCleared.Raise(previousLevel, cleared, true);
}

void LevelController::PersistGeneratedIslands() {
    if (!_randomLevel) return;
    auto& ids = PlayerData::Instance().RandomGeneratedLevelIds();
    ids.Clear();
    for (auto& island : _randomLevel->Islands) ids.Add(island->Id);
}

void LevelController::Dispose() {
    _detonatedToken.Reset();
    if (CoroutineController::IsCoroutineRunning(_generationRoutineKey))
        CoroutineController::StopCoroutine(_generationRoutineKey);
}

}  // namespace cubeisles
