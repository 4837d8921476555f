#pragma once
// The game's session controller: builds the level and the islands at every game start, listens to the
// projectile (launched, detonated, missed), to the level controller (stage cleared, level up) and to
// keys, and decides what follows: the next island, victory, game over, continue, restart or skip. One
// lives on a persistent scene object; GameController::Instance() finds it.

#include <functional>
#include <memory>
#include <string>

#include "game/session/GameBaseController.h"
#include "game/session/LevelsCollection.h"
#include "game/session/ProgressStatus.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class EconomyModules;
class GameObject;
class IslandBehaviour;
class IslandTransitionBehaviour;
class LevelController;
class PlayerControllerBehaviour;
class ProjectileBehaviour;
class SceneController;
class SkinCatalogue;
class StageFieldMaterialController;

/// What the scene gives the session controller when it is built: its levels and the scene's parts it
/// drives. A copy takes these and starts with no game.
struct GameControllerSettings {
    WeakRef<IslandTransitionBehaviour> _transitionBehaviour;
    WeakRef<GameObject> _loadingGameOverlay;  ///< shown while the level loads
    LevelsCollection _levelsCollection;
    WeakRef<PlayerControllerBehaviour> _playerController;
    WeakRef<StageFieldMaterialController> _stageFieldMaterialController;
    WeakRef<GameObject> _cubeTemplate;  ///< none: the island factory's cube template
    /// The skins and rewards of the economy; none: the economy stays out of the game.
    std::shared_ptr<const SkinCatalogue> _skinCatalogue;
};

class GameController : public GameBaseController, public GameControllerSettings {
    CUBEISLES_COMPONENT(GameController)
public:
    using Settings = GameControllerSettings;

    /// A stage has become playable.
    static inline Event<> StageStarted;
    /// A stage ended: (stage name, level, stage, status).
    static inline Event<const std::string&, int, int, ProgressStatus> StageCompleted;
    /// A level was cleared or skipped: (cleared level, current level).
    static inline Event<int, int> LevelUp;
    /// Raised once, when the game's own initialization has run.
    static inline Event<> InitializationComplete;
    static inline const std::string _timeoutRoutineName = "TimeoutRoutine";

    GameController();
    ~GameController() override;

    /// The scene's controller; none (with an error in the log) when the scene has none.
    static GameController* Instance();
    /// The scene's controller or none, without a message.
    static GameController* Find();

    /// Runs `callback` now when the game's initialization has run, else once when it has.
    static void OnInitializationCompleted(std::function<void()> callback);
    static bool IsInitializationComplete() { return _initializationComplete; }

    LevelController* GetLevelController() const { return _levelController.get(); }
    SceneController* GetSceneController() const { return _sceneController.get(); }
    /// Both the customization and the roulette controllers exist.
    bool HasCustomizations() const;
    bool IsLaunched() const { return _isLaunched; }
    bool IsTransitioning() const { return _isTransitioning; }
    bool IsGameInProgress() const { return _gameInProgress; }

    void StartGame();
    void DisposeGame();
    void RestartGame();
    /// Restarts at the stored level (victory continue, game-over restart).
    void RestartGameAtPlayerLevel();
    /// The HUD's skip action; waits for a running island transition to end.
    void SkipToNextLevel();

    void OnLaunched(ProjectileBehaviour* projectile);
    void OnDetonated(ProjectileBehaviour* projectile);
    void OnMissed(ProjectileBehaviour* projectile);
    void OnStageCleared(int level, int stage, bool levelUp);
    void OnLevelCleared(int clearedLevel, int currentLevel);
    /// The camera has finished blending to the newly enabled island.
    void OnCameraSnappedToCurrentIsland();
    void OnCollectedKey();

    static int GetPlayerCrystalAmount();
    static int GetCollectedLootBoxKeyAmount();
    static void SetLootBoxKey();

    static QorLog& Log();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnQualitySettingsApplied(int qualitySetting) override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void InitializeGame();
    void Skip();
    void RaiseStageStarted();
    void GiveShooterToPlayer();
    void DisableCurrentKeyUnlessLevelHasKey();
    void TintStageField();
    void ContinueAfterMiss(int clearedStages);
    std::string CurrentIslandName() const;
    void Subscribe();
    void Unsubscribe();

    std::unique_ptr<LevelController> _levelController;
    std::unique_ptr<SceneController> _sceneController;
    std::unique_ptr<EconomyModules> _economy;
    bool _isLaunched = false;
    bool _gameInProgress = false;
    bool _isTransitioning = false;
    int _startedStageId = -1;  ///< the stage id StageStarted was last raised for
    static inline bool _initializationComplete = false;
    Subscription _launchedToken{}, _detonatedToken{}, _missedToken{};
    Subscription _keyToken{}, _stageClearedToken{}, _levelUpToken{};
    Subscription _skinSelectedToken{};
};

}  // namespace cubeisles
