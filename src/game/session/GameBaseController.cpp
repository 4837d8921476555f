#include "game/session/GameBaseController.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "data/TempStats.h"
#include "game/config/GameConfig.h"
#include "game/session/EngagementModules.h"
#include "game/session/GameMasterModules.h"
#include "game/session/SessionModules.h"
#include "game/world/QualitySettingsController.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmGameSettings.h"
#include "gamemaster/QorGmPlayerStats.h"
#include "gamemaster/QorRemoteSettingsProvider.h"
#include "navigation/Nav.h"
#include "navigation/NavigationType.h"
#include "navigation/PopupManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/io/DateTime.h"
#include "platform/render/Screen.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/VersionProvider.h"
#include "runtime/VibrationController.h"

namespace cubeisles {
namespace {

struct InitializedQueue {
    std::vector<std::function<void()>> Actions;
    bool Hooked = false;
};

InitializedQueue& Queue() {
    static InitializedQueue queue;
    static const bool reset = [] {
        Engine::AddResetHook([] {
            Queue().Actions.clear();
            Queue().Hooked = false;
        });
        return true;
    }();
    (void)reset;
    return queue;
}

WeakRef<GameBaseController>& CurrentSlot() {
    static WeakRef<GameBaseController> current;
    return current;
}

std::string InvariantGeneral(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

GameBaseController::GameBaseController() = default;
GameBaseController::GameBaseController(const GameBaseController& other) : Component(other) {}
GameBaseController::~GameBaseController() = default;

GameBaseController* GameBaseController::Current() {
    return CurrentSlot().Get();
}

void GameBaseController::DoAfterInitialized(std::function<void()> action) {
    if (!action) return;
    if (_isInitialized) {
        action();
        return;
    }
    InitializedQueue& queue = Queue();
    queue.Actions.push_back(std::move(action));
    if (queue.Hooked) return;
    queue.Hooked = true;
    // One handler drains the queue in order, so actions queued by earlier ones still run after them.
    auto token = std::make_shared<Subscription>();
    *token = Initialized.Subscribe([token](bool initialized) {
        if (!initialized) return;
        token->Reset();
        InitializedQueue& q = Queue();
        q.Hooked = false;
        for (std::size_t i = 0; i < q.Actions.size(); ++i) {
            std::function<void()> next = std::move(q.Actions[i]);
            if (next) next();
        }
        q.Actions.clear();
    });
}

void GameBaseController::SetInitialized(bool value) {
    if (_isInitialized == value) return;
    _isInitialized = value;
    Initialized.Raise(value);
}

bool GameBaseController::IsUpdateRequired() {
    const float minimum = GameConfig::Instance().RemoteGameSettings.minClientVersion;
    const std::optional<float> client = VersionProvider::ApplicationVersion();
    if (GameBaseController* current = Current()) {
        current->Log.Debug("ClientVersion: " + (client ? InvariantGeneral(*client) : std::string("unknown")));
        current->Log.Debug("MinClientVersion: " + InvariantGeneral(minimum));
    }
    // A build whose own version cannot be read is the build's fault, not the player's: it never blocks play.
    return client && minimum > *client;
}

void GameBaseController::Awake() {
    Log.SetComponentName(TypeName());
    CurrentSlot() = WeakRef<GameBaseController>(this);
    _isInitialized = false;
    _firstFrame = true;
    WeakRef<GameBaseController> self(this);
    CoroutineController::DoAfterFixedUpdate([self] {
        if (GameBaseController* controller = self.Get()) controller->_firstFrame = false;
        PlatformLog::Write(LogKind::Error, "First frame finished!");
    });
    _initialWidth = Screen::Width();
    _initialHeight = Screen::Height();
    QualitySettingsController::SetBaseSize(_initialWidth, _initialHeight);
    Screen::SetTargetFrameRate(60);
    QorGameConfig::InstallCertificateCheck();
    if (GameObject* owner = GetGameObject(); owner && !owner->Parent()) owner->DontDestroyOnLoad();
    InternetConnectionController::Initialize();
    // The configuration is made only now, after the watch's first reading: its remote variables make
    // the remote settings provider, which decides at once, for the whole run, whether to wait for the
    // server or to take the stored copy.
    GameConfig& config = GameConfig::Instance();
    VibrationController::SetHandHeldVibrationThreshold(
        [] { return QorGameConfig::Current().HandHeldVibrationThreshold(); });
    // The stored stage's bound is taken when the record's tables are built, which happens next.
    PlayerData::SetMaxStageCount(config.MaxStageCount);
    InitializeServices();
    QorGm::Create();
    _gameMasterModules = std::make_unique<GameMasterModules>([self](int qualitySetting) {
        if (GameBaseController* controller = self.Get()) controller->OnQualitySettingsApplied(qualitySetting);
    });
    // Made with the client they report to; the attribution SDK starts here, before the first frame.
    if (!_engagement) _engagement = std::make_unique<EngagementModules>();
}

void GameBaseController::InitializeServices() {
    // The game-master client's player-stats readiness module brings the store up with the record's
    // tables when the client is made (next); the record loads once it is ready.
    auto initializeStore = [] {
        if (PlayerStats::IsInitialized()) return;
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::SetApplicationEvents(&PauseStateChanged, &ApplicationQuit);
        PlayerStats::Initialize(PlayerData::Stats());
    };
    QorGmPlayerStats::SetStoreInitializer(initializeStore);
    // A client made before this controller announced a store it did not bring up.
    if (QorGmPlayerStats::IsInitialized()) initializeStore();
    QorGmPlayerStats::DoAfterInitialized([] { PlayerData::Instance().Load(); });
}

void GameBaseController::Start() {
    Log.Debug("Initializing");
    if (SessionModules::ProgressReporting) SessionModules::ProgressReporting->Initialize();
    WeakRef<GameBaseController> self(this);
    InternetConnectionController::DoAfterConnectionAvailable([] {
        if (!QorGameConfig::Current().IsSubscriptionModeActive()) QorGm::Initialize();
        CoroutineController::DoAfterFixedUpdate([] {
            if (SessionModules::Analytics) SessionModules::Analytics->Initialize();
        });
    });
    QorGm::RemoteSettings().DoAfterInitialized([] { SetInitialized(true); });
    DoAfterInitialized([self] {
        if (GameBaseController* controller = self.Get()) controller->OnInitializedContinuation();
    });
}

void GameBaseController::OnInitializedContinuation() {
    if (SessionModules::RateUs) SessionModules::RateUs->Initialize();
    if (SessionModules::Push) SessionModules::Push->Initialize();
    if (GameConfig::Instance().IdfaAuthenticationOnInitialize)
        SessionModules::TryTrackingConsent(true, true, nullptr);
    if (IsUpdateRequired()) {
        Log.Warning("Min Client Version requirement does NOT satisfied!");
        if (PopupManager* popups = Nav::Popup())
            popups->Register("UpdateRequiredPopup", NavigationType::Stack);
    }
}

void GameBaseController::OnQualitySettingsApplied(int qualitySetting) {
    const float multiplier = static_cast<float>(qualitySetting + 8) / 18.0f;
    Log.Debug(
        "QualitySetting: " + std::to_string(qualitySetting) + "Multiplier: " + InvariantGeneral(multiplier),
        "ApplyQualitySettings");
    // Scaled from the size the screen had at start-up, before any tuning; rounded half to even.
    const int width = static_cast<int>(std::nearbyint(multiplier * static_cast<float>(_initialWidth)));
    const int height = static_cast<int>(std::nearbyint(multiplier * static_cast<float>(_initialHeight)));
    // A phone is always full screen; a desktop window keeps the mode it is in and takes the size.
    Screen::SetResolution(width, height, Screen::FullScreen());
    Log.Debug("Resolution is set. W: " + std::to_string(width) + ", H: " + std::to_string(height));
}

void GameBaseController::OnDestroy() {
    _engagement.reset();
    _gameMasterModules.reset();
    if (CurrentSlot().Get() == this) CurrentSlot() = WeakRef<GameBaseController>();
}

void GameBaseController::OnApplicationPause(bool paused) {
    Log.Debug(std::string("OnApplicationPause: ") + (paused ? "True" : "False"));
    if (paused) QorPlayerData::SetLastActiveAt(DateTime::UtcNow());
    if (_firstFrame) {
        Log.Debug("On first frame. Will not fire Pause event.");
        return;
    }
    PauseStateChanged.Raise(paused);
}

void GameBaseController::OnApplicationFocus(bool hasFocus) {
    Log.Debug(std::string("OnApplicationFocus: ") + (hasFocus ? "True" : "False"));
    if (_firstFrame) {
        Log.Debug("On first frame. Will not fire Focus event.");
        return;
    }
    FocusStateChanged.Raise(hasFocus);
}

void GameBaseController::OnApplicationQuit() {
    QorPlayerData::SetLastActiveAt(DateTime::UtcNow());
    ApplicationQuit.Raise();
}

}  // namespace cubeisles
