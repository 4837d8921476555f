/*
 * Runs the play session: builds a level's islands from the stored player record, follows shots,
 * misses, cleared stages and skips, and moves on, restarts or opens the fitting screen. Awake
 * builds the game at once, but the player gets the shooter only in InitializeGame, after the
 * remote settings are ready. The level controller decides when a stage or level is cleared, and
 * the scene controller owns the islands; both are replaced on every restart. PlayerData carries
 * progress from one game to the next, so it has to be written before a restart. Static events tell
 * the rest of the program about stages and levels.
 */
#include "game/session/GameController.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "ads/AdController.h"
#include "ads/AdFormat.h"
#include "ads/QorAd.h"
#include "data/PlayerData.h"
#include "data/QorPlayerData.h"
#include "game/config/GameConfig.h"
#include "game/screens/CoinsOperationsHelper.h"
#include "game/screens/UIController.h"
#include "game/screens/VictoryPopupParams.h"
#include "game/session/BallSkin.h"
#include "game/session/EconomyModules.h"
#include "game/session/LevelController.h"
#include "game/session/SessionModules.h"
#include "game/session/StageHelper.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/IslandTransitionBehaviour.h"
#include "game/world/KeyBehaviour.h"
#include "game/world/KeyRule.h"
#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/QualitySettingsController.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/StageFieldMaterialController.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/WhileAlive.h"
#include "platform/desktop/PointerInput.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

// Weak, so a destroyed controller reads as null and Find searches the scene again.
WeakRef<GameController>& InstanceSlot() {
    static WeakRef<GameController> instance;
    return instance;
}

// The HUD does not reach up to the session: it is told what the level being played is.
UIController::HudLevel HudLevelOf(const GameController& game) {
    // Without a level controller the key and stage fields keep their defaults.
    UIController::HudLevel level;
    level.Customizable = game.HasCustomizations();
    if (const LevelController* levels = game.GetLevelController()) {
        level.HasKey = levels->LevelHasKey();
        level.Stages = levels->MaxStages();
        level.Stage = levels->Stage();
    }
    return level;
}

// Island templates are built once per design and kept for the process: every game start spawns copies.
std::map<const IslandTemplateData*, WeakRef<IslandBehaviour>>& TemplateCache() {
    // The initializer runs once, so the reset hook is registered once as well. The entries are
    // weak: a template destroyed elsewhere leaves an empty reference, which TemplateFor notices
    // and fills again.
    static std::map<const IslandTemplateData*, WeakRef<IslandBehaviour>> cache = [] {
        Engine::AddResetHook([] { TemplateCache().clear(); });
        return std::map<const IslandTemplateData*, WeakRef<IslandBehaviour>>{};
    }();
    return cache;
}

// Returns the template to copy for a design, building it on first use. The result is null when
// there is no reference, or when neither the design nor any of the pool can be read.
IslandBehaviour* TemplateFor(const IslandTemplateRef& data, const LevelsCollection& levels) {
    if (!data) return nullptr;
    // The catalogue may hold outlines only; the design is read in full when a level first needs it. One
    // whose body turns out broken then (it is named in the log) gives way to the first of the pool that
    // reads, so that the stage still has an island to play.
    const IslandTemplateData* design = CompleteIslandTemplate(*data);
    if (!design)
        for (const IslandTemplateRef& other : levels.GetCopyOfIslandsForRandomSelection())
            if (other && (design = CompleteIslandTemplate(*other))) break;
    if (!design) return nullptr;
    // Keyed by the design actually read, so several broken references that fall back to the same
    // design share one template. A new entry starts as an empty reference, which the next line
    // treats like a destroyed template.
    WeakRef<IslandBehaviour>& slot = TemplateCache()[design];
    if (!slot.Get()) slot = WeakRef<IslandBehaviour>(IslandFactory::BuildTemplate(*design));
    return slot.Get();
}

std::vector<IslandBehaviour*> InitialIslands(const LevelController& level, const LevelsCollection& levels) {
    // The current stage's entry goes in unconditionally, even when null, while a missing next
    // island is left out; the list therefore has one or two entries, with the current stage first.
    std::vector<IslandBehaviour*> islands{TemplateFor(level.GetIslandForCurrentStage(), levels)};
    if (IslandBehaviour* next = TemplateFor(level.GetIslandForNextStage(), levels)) islands.push_back(next);
    return islands;
}

}  // namespace

// Hides the base controller's Log member, so messages written here carry this class's own name and
// level.
QorLog& GameController::Log() {
    static QorLog log("GameController", DebugLevels::Debug);
    return log;
}

GameController::GameController() = default;

GameController::~GameController() = default;

// Silent lookup: null simply means that no controller exists. A scene search that succeeds is
// remembered, so later calls do not search again.
GameController* GameController::Find() {
    if (GameController* known = InstanceSlot().Get()) return known;
    GameController* found = Engine::ActiveScene().FindObjectOfType<GameController>();
    if (found) InstanceSlot() = WeakRef<GameController>(found);
    return found;
}

// For callers that cannot do without the session: same lookup as Find, but a missing controller is
// logged as an error. Null is still returned and has to be handled.
GameController* GameController::Instance() {
    GameController* found = Find();
    if (!found)
        PlatformLog::Write(LogKind::Error, std::string("An instance of ") + StaticTypeName() +
                                               " is needed in the scene, but there is none.");
    return found;
}

void GameController::OnInitializationCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (_initializationComplete) {
        callback();
        return;
    }
    // The handler captures its own token, which keeps the subscription alive without an owner
    // until it fires.
    auto token = std::make_shared<Subscription>();
    *token = InitializationComplete.Subscribe([token, callback = std::move(callback)] {
        // Ends the subscription before the callback runs, so a further raise cannot run the
        // callback a second time.
        token->Reset();
        callback();
    });
}

// Both the customization and the roulette controller must exist; before InitializeGame has called
// Create the answer may be no, even with the feature enabled.
bool GameController::HasCustomizations() const {
    ICustomizations* customizations = SessionModules::Customizations;
    return customizations && customizations->HasCustomizationController() &&
           customizations->HasRouletteController();
}

int GameController::GetPlayerCrystalAmount() {
    return PlayerData::Instance().Crystals();
}
int GameController::GetCollectedLootBoxKeyAmount() {
    return PlayerData::Instance().LootBoxKeys();
}
void GameController::SetLootBoxKey() {
    // Overwrites the stored count with 3, whatever it was; it does not add to it.
    PlayerData::Instance().SetLootBoxKeys(3);
}

// --- creation ------------------------------------------------------------------------------------

void GameController::Awake() {
    // Set before the base controller's Awake, so services brought up there can already find the
    // session.
    InstanceSlot() = WeakRef<GameController>(this);
    UIController::Session() = WeakRef<Component>(this);
    _initializationComplete = false;
    // The economy fills its seams unless something else (a test's stand-in) already has.
    if (_skinCatalogue && !SessionModules::Customizations && !SessionModules::LootBoxes) {
        // Both slots must be free: one occupied slot keeps the whole economy out, and _economy
        // then stays null.
        _economy = std::make_unique<EconomyModules>(_skinCatalogue);
        _economy->Install();
    }
    // Must precede StartGame, which reads the configuration and player record set up here. It also
    // clears the initialized flag, so the actions registered below are queued instead of running
    // at once.
    GameBaseController::Awake();
    if (GameObject* overlay = _loadingGameOverlay.Get()) overlay->SetActive(true);
    PointerInput::Instance().SetMultiTouchEnabled(false);
    // The cube pool is filled before StartGame builds the first islands.
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    StartGame();
    // Queued after the key check that StartGame has just registered, and the queue keeps its
    // order: the key is settled first, then the game is handed to the player.
    DoAfterInitialized(WhileAlive(this, [this] { InitializeGame(); }));
    // These handlers capture this object directly, so OnDestroy has to reset their tokens.
    _launchedToken =
        ProjectileBehaviour::Launched.Subscribe([this](ProjectileBehaviour* p) { OnLaunched(p); });
    _detonatedToken =
        ProjectileBehaviour::Detonated.Subscribe([this](ProjectileBehaviour* p) { OnDetonated(p); });
    _missedToken = ProjectileBehaviour::Missed.Subscribe([this](ProjectileBehaviour* p) { OnMissed(p); });
    // The texts' language is chosen at start-up, before any screen is built by the program.
}

void GameController::InitializeGame() {
    // Until now the islands were there but the player had no shooter, so nothing could be launched
    // while the settings were loading.
    GiveShooterToPlayer();
    if (GameObject* overlay = _loadingGameOverlay.Get()) overlay->SetActive(false);
    RaiseStageStarted();
    if (AdController* ads = AdController::Instance()) ads->ToggleBannerVisibility(true);
    const GameConfig& config = GameConfig::Instance();
    if (ICustomizations* customizations = SessionModules::Customizations)
        customizations->Create(config.CustomizationsEnabled, config.PrizeMachineEnabled);
    // Selection changes are followed only with the session's own economy and only if Create left
    // it with a controller; otherwise the token stays empty.
    if (Customizations* economy = _economy ? &_economy->Customizations() : nullptr;
        economy && economy->GetController()) {
        _skinSelectedToken =
            economy->GetController()->ItemSelected.Subscribe([this](const CustomizationItem*) {
                BallSkin::ApplySelected(_sceneController ? _sceneController->CurrentIsland() : nullptr);
            });
        // The stage was announced above, before Create had run, so the first ball needs its skin
        // put on once more here.
        BallSkin::ApplySelected(_sceneController ? _sceneController->CurrentIsland() : nullptr);
    }
    if (config.LootboxesEnabled && SessionModules::LootBoxes) SessionModules::LootBoxes->Initialize();
    // Asks the slot on each query instead of storing an answer, and captures nothing, so it
    // follows modules that are installed or removed later.
    KeyRule::SetPrizeMachineAvailability([] {
        ICustomizations* customizations = SessionModules::Customizations;
        return customizations && customizations->PrizeMachine() != nullptr;
    });
    // Set before the event is raised, so a callback that registers another one during the raise
    // has it run at once and not wait for a raise that has passed.
    _initializationComplete = true;
    InitializationComplete.Raise();
}

void GameController::OnDestroy() {
    // The selection event belongs to the economy's controller, so this subscription goes before
    // the economy is released further down.
    _skinSelectedToken.Reset();
    // Has to happen while the loot-box slot is still filled: releasing the economy empties it.
    if (SessionModules::LootBoxes) SessionModules::LootBoxes->Dispose();
    _launchedToken.Reset();
    _detonatedToken.Reset();
    _missedToken.Reset();
    // The game's handlers are detached before the level controller is disposed, so nothing raised
    // during disposal comes back here.
    Unsubscribe();
    if (_levelController) _levelController->Dispose();
    KeyRule::SetPrizeMachineAvailability(nullptr);
    _economy.reset();
    // Cleared only if it is still this object's: a newer controller may already have registered
    // itself. The same holds for the UI's session reference.
    if (InstanceSlot().Get() == this) InstanceSlot() = WeakRef<GameController>();
    if (UIController::Session().Get() == this) UIController::Session().Reset();
    GameBaseController::OnDestroy();
}

void GameController::RemapReferences(const ReferenceMap& copies) {
    // A copied controller has to refer to the copied objects and not the originals, so a new scene
    // reference in this class needs a line here too.
    GameBaseController::RemapReferences(copies);
    copies.Remap(_transitionBehaviour);
    copies.Remap(_loadingGameOverlay);
    copies.Remap(_playerController);
    copies.Remap(_stageFieldMaterialController);
    copies.Remap(_cubeTemplate);
}

void GameController::OnQualitySettingsApplied(int qualitySetting) {
    GameBaseController::OnQualitySettingsApplied(qualitySetting);
    // The level's own resolution table overrides the start-up controller's scale.
    QualitySettingsController::SetQualitySettings(qualitySetting);
}

// --- the game's life cycle -----------------------------------------------------------------------

void GameController::StartGame() {
    // The test switch is passed as a function, so the level controller reads the setting when it
    // asks and not just at construction.
    _levelController = std::make_unique<LevelController>(
        _levelsCollection, [] { return GameConfig::Instance().PerformanceTestEnabled; });
    _sceneController =
        std::make_unique<SceneController>(InitialIslands(*_levelController, _levelsCollection));
    TintStageField();
    // On the first start this waits for the remote settings; on a restart they are ready and it
    // runs at once.
    DoAfterInitialized(WhileAlive(this, [this] { DisableCurrentKeyUnlessLevelHasKey(); }));
    // Needs the new level controller, because two of the subscriptions are on its own events.
    Subscribe();
    PlayerData& record = PlayerData::Instance();
    record.SetStageId(StageHelper::GetStageId(record.Level(), _levelController->Stage()));
    KeyRule::OnGameStart();
    // On the first start the HUD waits until InitializeGame has finished, so HudLevelOf already
    // sees the customizations; on a restart it opens immediately. The level is read when the
    // callback runs, not now.
    OnInitializationCompleted(WhileAlive(
        this, [this] { UIController::OpenHUDView([this] { SkipToNextLevel(); }, HudLevelOf(*this)); }));
    // Takes effect one physics step later; until then OnCameraSnappedToCurrentIsland spawns no
    // further island.
    CoroutineController::DoAfterFixedUpdate(WhileAlive(this, [this] { _gameInProgress = true; }));
    _isLaunched = false;
    // Only a start with exactly one cleared stage turns continuing on; with 0 or 2 the stored flag
    // is left as it is.
    if (record.ClearedStagesCount() == 1) record.SetCanContinue(true);
}

// One field colour serves the whole level: every island of it lies on the one shared material, and the
// next island is in sight before its stage starts, so changing it between stages would show as a jump.
// The colour has to suit all of the level's designs, which are therefore read now rather than as their
// stages come near (at most four, each once per process).
void GameController::TintStageField() {
    // Without a field in the scene, the designs are not read early either.
    StageFieldMaterialController* field = _stageFieldMaterialController.Get();
    if (!field || !_levelController) return;
    const int level = _levelController->Level();
    std::vector<const IslandTemplateData*> designs;
    if (const LevelModel* data = _levelController->GetLevelData(level))
        for (const IslandTemplateRef& island : data->Islands)
            if (island) designs.push_back(CompleteIslandTemplate(*island));
    field->SetStageFieldMaterialColor(level, designs);
}

// Assumes a level controller exists. The key event is static and outlives any game, so its token
// must be reset between games, or a collected key would be handled more than once.
void GameController::Subscribe() {
    _keyToken = KeyBehaviour::KeyCollected.Subscribe([this] { OnCollectedKey(); });
    _stageClearedToken = _levelController->StageCleared.Subscribe(
        [this](int level, int stage, bool levelUp) { OnStageCleared(level, stage, levelUp); });
    _levelUpToken = _levelController->LevelUp.Subscribe(
        [this](int cleared, int current) { OnLevelCleared(cleared, current); });
}

void GameController::Unsubscribe() {
    _keyToken.Reset();
    _stageClearedToken.Reset();
    _levelUpToken.Reset();
}

void GameController::DisposeGame() {
    // Detached first, so disposing the islands and the level cannot trigger stage or key handling
    // for a game that is ending.
    Unsubscribe();
    _gameInProgress = false;
    // A shot may still be in flight; its time-out must not carry over into the next game.
    if (CoroutineController::IsCoroutineRunning(_timeoutRoutineName))
        CoroutineController::StopCoroutine(_timeoutRoutineName);
    if (_sceneController) _sceneController->Dispose();
    if (_levelController) _levelController->Dispose();
    _sceneController.reset();
    _levelController.reset();
}

// Rebuilds the game from the player record and keeps nothing of the old one. Callers therefore
// store the level and cleared-stage count first, as Skip and ContinueAfterMiss do.
void GameController::RestartGame() {
    DisposeGame();
    // The platform's memory collection request has nothing to do on a desktop build.
    StartGame();
    // InitializeGame does this only for the first start, so a restart has to connect the player to
    // the new island's shooter itself.
    GiveShooterToPlayer();
    // The restarted stage is playable at once. The islands it replaced are gone, so the camera cuts to
    // the new one rather than blending, and no blend-complete would ever announce the stage.
    if (_initializationComplete) RaiseStageStarted();
}

// Announces the current stage. The record gets its stage id and the ball its skin before the event
// goes out, so listeners find both up to date.
void GameController::RaiseStageStarted() {
    PlayerData& record = PlayerData::Instance();
    record.SetStageId(StageHelper::GetStageId(record.Level(), _levelController->Stage()));
    // Remembered so that OnCameraSnappedToCurrentIsland can tell a newly reached stage from one
    // already announced.
    _startedStageId = record.StageId();
    BallSkin::ApplySelected(_sceneController ? _sceneController->CurrentIsland() : nullptr);
    StageStarted.Raise();
}

void GameController::RestartGameAtPlayerLevel() {
    if (PopupManager* popups = Nav::Popup()) popups->Close();
    // The restart below does not wait for the ad's outcome; the game is rebuilt as soon as this
    // call returns.
    if (AdController* ads = AdController::Instance()) ads->StartAd(AdFormat::Interstitial, "RestartGame");
    RestartGame();
}

void GameController::GiveShooterToPlayer() {
    PlayerControllerBehaviour* player = _playerController.Get();
    IslandBehaviour* island = _sceneController ? _sceneController->CurrentIsland() : nullptr;
    // With no current island the player is given null, so it does not keep the shooter of an
    // island that is gone.
    if (player) player->SetShooter(island ? island->Shooter<ShooterBehaviour>() : nullptr);
}

void GameController::DisableCurrentKeyUnlessLevelHasKey() {
    // Affects only the current island, which is why it is called again after each move to the next
    // one.
    if (!_levelController || _levelController->LevelHasKey()) return;
    if (IslandBehaviour* island = _sceneController ? _sceneController->CurrentIsland() : nullptr)
        island->DisableKey();
}

std::string GameController::CurrentIslandName() const {
    IslandBehaviour* island = _sceneController ? _sceneController->CurrentIsland() : nullptr;
    // Gives an empty name when there is no island or no object behind it, so events can be raised
    // regardless.
    return island && island->GetGameObject() ? island->GetGameObject()->Name() : std::string();
}

// --- projectile ----------------------------------------------------------------------------------

void GameController::OnLaunched(ProjectileBehaviour* projectile) {
    // Counts launches, not games: three shots in one level add 3.
    QorPlayerData::SetTotalPlayCount(QorPlayerData::TotalPlayCount() + 1);
    WeakRef<ProjectileBehaviour> shot(projectile);
    // A shot that neither detonates nor leaves play (stopped by an obstacle, lodged somewhere) would
    // otherwise hold the stage forever: at the time-out it is reported as a miss and removed.
    Routine timeout = CoroutineController::Wait(GameConfig::Instance().GPLaunchTimeout, [shot] {
        if (ProjectileBehaviour* p = shot.Get()) p->DisposeProjectile();
    });
    // The routine is started under a name so that a detonation, a miss or DisposeGame can stop it.
    CoroutineController::StartCoroutine(std::move(timeout), _timeoutRoutineName, true);
    _isLaunched = true;
    // The tuner samples at launches; its result is applied later, on a miss or a cleared level,
    // and not in the middle of a shot.
    if (SessionModules::QualityTuner) SessionModules::QualityTuner->TakeSnapshot(4);
}

void GameController::OnDetonated(ProjectileBehaviour*) {
    // A shot that detonated has been resolved, so the time-out must not remove it afterwards.
    // Whether the stage is cleared is reported separately by the level controller.
    if (CoroutineController::IsCoroutineRunning(_timeoutRoutineName))
        CoroutineController::StopCoroutine(_timeoutRoutineName);
}

void GameController::OnMissed(ProjectileBehaviour*) {
    // A standard exception from the screens or listeners ends in the debug log and does not travel
    // back into the projectile's event; the steps after the failing one are skipped.
    try {
        Log().Debug("[DBG] Missed, gameover");
        if (CoroutineController::IsCoroutineRunning(_timeoutRoutineName))
            CoroutineController::StopCoroutine(_timeoutRoutineName);
        PlayerData& record = PlayerData::Instance();
        // Read before the record is zeroed below, because continuing has to restore it. With 2
        // stages cleared, the record drops to 0 when the view opens, and ContinueAfterMiss puts
        // the 2 back; a plain restart begins from 0.
        const int clearedStages = record.ClearedStagesCount();
        const float progress = _levelController ? _levelController->GetLevelProgress() : 0.0f;
        auto continueAction = WhileAlive(this, [this, clearedStages] { ContinueAfterMiss(clearedStages); });
        // With free continues the view gets no restart action and the cleared-stage count stays
        // untouched.
        if (GameConfig::Instance().ContinueForFreeEnabled) {
            UIController::OpenGameOverViewWithoutAd(progress, continueAction);
        } else {
            UIController::OpenGameOverView(progress, continueAction,
                                           WhileAlive(this, [this] { RestartGameAtPlayerLevel(); }));
            record.SetClearedStagesCount(0);
        }
        if (SessionModules::QualityTuner) SessionModules::QualityTuner->ApplyResult();
        StageCompleted.Raise(CurrentIslandName(), record.Level(),
                             _levelController ? _levelController->Stage() : clearedStages,
                             ProgressStatus::Failed);
    } catch (const std::exception& failure) {
        if (Log().WritesDebug()) Log().Debug(std::string("Game over could not be shown: ") + failure.what());
    }
}

void GameController::ContinueAfterMiss(int clearedStages) {
    PlayerData& record = PlayerData::Instance();
    // Restored before RestartGame, which builds the new game from the record.
    record.SetClearedStagesCount(clearedStages);
    // Marks the continue as used; StartGame turns it on again when it finds exactly one cleared
    // stage.
    record.SetCanContinue(false);
    if (PopupManager* popups = Nav::Popup()) popups->Close();
    RestartGame();
    GiveShooterToPlayer();
}

// --- level controller ----------------------------------------------------------------------------

void GameController::OnStageCleared(int level, int stage, bool levelUp) {
    // Closes the panel on show; unless the level is finished, a HUD for the new stage is opened
    // further down.
    if (PanelManager* panels = Nav::Panel()) panels->Close();
    // Raised before the scene moves on, so the name is that of the island just cleared.
    StageCompleted.Raise(CurrentIslandName(), level, stage, ProgressStatus::Succeeded);
    PlayerData& record = PlayerData::Instance();
    // After the last stage there is no next island to move to: the count starts over and
    // OnLevelCleared takes care of ads, rewards and the victory view.
    if (levelUp) {
        record.SetClearedStagesCount(0);
        return;
    }
    record.SetClearedStagesCount(record.ClearedStagesCount() + 1);
    UIController::OpenHUDView([this] { SkipToNextLevel(); }, HudLevelOf(*this));
    _sceneController->MoveToNextIsland([this](IslandBehaviour* current, IslandBehaviour* next) {
        // The next island is already in sight, so its ball is dressed before the camera sets off
        // and not on arrival.
        BallSkin::ApplySelected(next);
        IslandTransitionBehaviour* transition = _transitionBehaviour.Get();
        if (!transition || !current || !next) return;
        // Set only when a blend really starts. If the transition or an island is missing, the flag
        // stays as it was, and a skip does not wait for an end that never comes.
        _isTransitioning = true;
        transition->Transition(current->ExitPoint(), next->EntryPoint(),
                               WhileAlive(this, [this] { _isTransitioning = false; }));
    });
    // Comes after the move, so it acts on the island that has just become current.
    DisableCurrentKeyUnlessLevelHasKey();
    _isLaunched = false;
}

void GameController::OnLevelCleared(int clearedLevel, int currentLevel) {
    if (SessionModules::QualityTuner) SessionModules::QualityTuner->ApplyResult();
    Log().Debug("[DBG] Level Cleared: " + std::to_string(clearedLevel) +
                ", Current: " + std::to_string(currentLevel));
    // Ads, rewards and the victory view wait until the consent step calls back, and are dropped if
    // this controller is destroyed first. The LevelUp event at the end of the method does not wait
    // for them.
    SessionModules::TryTrackingConsent(
        false, false, WhileAlive(this, [this, clearedLevel] {
            if (AdController* ads = AdController::Instance()) ads->StartAd(AdFormat::Interstitial, "LevelUp");
            // Computed once and captured, so the loot-box popup, the credit and the victory view
            // all use the same amount.
            const int earned = CoinsOperationsHelper::CalculateEarnedMoney(clearedLevel);
            ICustomizations* customizations = SessionModules::Customizations;
            if (IPrizeMachine* machine = customizations ? customizations->PrizeMachine() : nullptr;
                machine && machine->IsPrizeReady())
                UIController::OpenPrizeMachinePopup();
            const GameConfig& config = GameConfig::Instance();
            if (config.LootboxesEnabled && SessionModules::LootBoxes &&
                SessionModules::LootBoxes->IsAvailable(clearedLevel))
                UIController::OpenLootboxPopup(earned);
            PlayerData& record = PlayerData::Instance();
            // The basic reward is credited before the victory view opens, so it does not depend on
            // how the player leaves that view.
            record.SetCrystals(record.Crystals() + earned);
            auto victory = std::make_shared<VictoryPopupParams>(
                clearedLevel, WhileAlive(this, [this] { RestartGameAtPlayerLevel(); }),
                [earned] {
                    PlayerData& r = PlayerData::Instance();
                    // Adds twice the earnings on top of what was already credited: with 50 earned,
                    // the record first gains 50 and this adds 100, making 150 in all. The balance
                    // is read afresh, since it may have changed in the meantime.
                    r.SetCrystals(r.Crystals() + 2 * earned);
                },
                [] { return GetPlayerCrystalAmount(); }, earned, config.RewardAdCoinMultiplier,
                static_cast<bool>(config.CustomizationsEnabled));
            UIController::OpenVictoryView(victory);
        }));
    LevelUp.Raise(clearedLevel, currentLevel);
}

// Called when the camera has reached the current island; the work is put off by one physics step
// and skipped if the game has been disposed by then.
void GameController::OnCameraSnappedToCurrentIsland() {
    CoroutineController::DoAfterFixedUpdate(WhileAlive(this, [this] {
        if (!_sceneController) return;
        const Vector3 offset = _sceneController->SnapSceneToOrigin();
        if (IslandTransitionBehaviour* transition = _transitionBehaviour.Get()) {
            GameObject* object = transition->GetGameObject();
            // The whole scene was shifted back to the origin, so the transition's object moves by
            // the same offset to keep its place relative to the islands. With an offset of 30
            // along z, an object at z = 32 ends at z = 2.
            object->SetPosition(object->Position() - offset);
        }
        // Only now does the player switch to the new island's shooter, after the blend has settled
        // and the scene has been shifted.
        GiveShooterToPlayer();
        // A blend that settles after a restart (which announced its stage itself) starts nothing new.
        const PlayerData& record = PlayerData::Instance();
        if (StageHelper::GetStageId(record.Level(), _levelController->Stage()) != _startedStageId)
            RaiseStageStarted();
        // At stage 1 StartGame has already placed the islands of stages 1 and 2. Arriving at stage
        // 2 spawns the one for stage 3, so the following island is there before it is needed.
        if (_gameInProgress && _levelController->Stage() != 1)
            _sceneController->SpawnIsland(
                TemplateFor(_levelController->GetIslandForNextStage(), _levelsCollection));
    }));
}

void GameController::OnCollectedKey() {
    KeyRule::OnKeyCollected();
}

// --- skip ----------------------------------------------------------------------------------------

void GameController::SkipToNextLevel() {
    // Skipping restarts the game and disposes the islands, so during a blend it is held back until
    // the camera has finished moving between them.
    if (!_isTransitioning) {
        Skip();
        return;
    }
    // A controller destroyed during the wait ends it; the skip itself is then dropped.
    CoroutineController::DoAfterCondition(
        [self = WeakRef<GameController>(this)] {
            GameController* game = self.Get();
            return !game || !game->_isTransitioning;
        },
        WhileAlive(this, [this] { Skip(); }));
}

void GameController::Skip() {
    // Ends the level at once but still reports a complete sequence to listeners: the current stage
    // as skipped, then a start and a skipped completion for each one left, then the level-up.
    if (!_levelController) return;
    PlayerData& record = PlayerData::Instance();
    const int level = record.Level();
    const int stage = _levelController->Stage();
    StageCompleted.Raise(CurrentIslandName(), level, stage, ProgressStatus::Skipped);
    // With 4 stages and the player on stage 2, i runs over 1 and 2 and reports stages 3 and 4; on
    // the last stage the loop does not run.
    for (int i = 1; i <= _levelController->MaxStages() - stage; ++i) {
        record.SetStageId(StageHelper::GetStageId(level, stage + i));
        StageStarted.Raise();
        StageCompleted.Raise("[SKIPPED]", level, stage + i, ProgressStatus::Skipped);
    }
    // Raised directly and not through the level controller, so OnLevelCleared does not run: a
    // skipped level brings no coins and no victory view. Listeners still find the old level in the
    // record, which changes on the next line.
    LevelUp.Raise(level, level + 1);
    record.SetLevel(level + 1);
    // Must be 1 before the restart: StartGame then turns continuing on for the new level.
    record.SetClearedStagesCount(1);
    RestartGameAtPlayerLevel();
}

}  // namespace cubeisles
