#pragma once
// Which level the player is on, which islands make it and which stage is being played. A fixed wait
// after every detonation it moves to the next stage, or after the last one raises the player's level.
// Levels past the catalogue are generated from the pool, seeded by the level number. One is made per
// game (start or restart) and disposed with it; the persistent progress lives in the player record.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/session/LevelModel.h"
#include "game/session/LevelsCollection.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class ProjectileBehaviour;

/// An Object only for its handle: the advance it queues after a detonation is guarded by it.
class LevelController : public Object {
public:
    /// A stage has been cleared: (level, cleared stage, whether the level went up).
    Event<int, int, bool> StageCleared;
    /// The level has been raised: (previous level, current level).
    Event<int, int> LevelUp;

    /// Key of a routine nothing starts; Dispose stops it should one exist.
    static inline const std::string _generationRoutineKey = "GenerationRoutine";
    /// Highest level a game starts on: far past anything reached in play, and low enough that the running
    /// stage numbers of the progress reports (up to four a level) stay inside a 32-bit integer.
    static constexpr int kMaxLevel = 100'000'000;

    /// Reads the stored progress as it is; a level or stage that cannot be played (below 1, past kMaxLevel,
    /// a stage the level does not have) is moved to the nearest one that can, stored, and said once.
    LevelController(LevelsCollection levels, std::function<bool()> testStateGetter);
    ~LevelController();
    LevelController(const LevelController&) = delete;
    LevelController& operator=(const LevelController&) = delete;

    /// The player record's Level.
    int Level() const;
    /// The current stage, from 1.
    int Stage() const { return _stage; }
    /// Number of islands of the current level.
    int MaxStages() const;

    /// The level to play: the generated one past the catalogue, else the catalogue's entry (or none).
    const LevelModel* GetLevelData(int level) const;
    /// Island of a stage counted from 1; none (logged) outside 1..MaxStages.
    IslandTemplateRef GetIslandForStage(int stage) const;
    IslandTemplateRef GetIslandForCurrentStage() const { return GetIslandForStage(_stage); }
    /// None on the final stage.
    IslandTemplateRef GetIslandForNextStage() const;
    bool IsFinalStage() const;
    /// (Stage - 1) / islands; 0 on stage 1.
    float GetLevelProgress() const;
    /// Whether a key may still be collected in this level.
    bool LevelHasKey() const;
    /// The generated level of the current level number, if one was built.
    const std::optional<LevelModel>& RandomLevel() const { return _randomLevel; }
    /// The catalogue this controller plays.
    const LevelsCollection& Levels() const { return _levels; }

    /// Schedules one stage advance ITWaitDuration real seconds later.
    void OnDetonated(ProjectileBehaviour* projectile);
    /// Stops listening for detonations. An advance already waiting still runs while this lives.
    void Dispose();

    static QorLog& Log();

private:
    void RepairStoredLevel() const;
    void RepairStoredStage();
    bool ShouldGenerateRandomLevel() const;
    void GenerateRandomLevel();
    void AdvanceStage();
    void PersistGeneratedIslands();

    LevelsCollection _levels;
    std::optional<LevelModel> _randomLevel;
    int _stage = 1;
    std::function<bool()> _testStateGetter;  // kept for the session controller; never consulted
    Subscription _detonatedToken{};
};

}  // namespace cubeisles
