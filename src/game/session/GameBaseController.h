#pragma once
// The framework's start-up controller: brings the framework services up in a fixed order, tells when the
// program is initialized (remote settings ready), relays the application's pause, focus and quit, and
// checks the minimum client version. The game's session controller derives from it.

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class EngagementModules;
class GameMasterModules;

class GameBaseController : public Component {
public:
    /// Raised when IsInitialized changes.
    static inline Event<bool> Initialized;
    /// The application was paused (true) or resumed (false); not raised during the first physics step.
    static inline Event<bool> PauseStateChanged;
    /// The application gained (true) or lost (false) focus; not raised during the first physics step.
    static inline Event<bool> FocusStateChanged;
    static inline Event<> ApplicationQuit;

    /// Debug settings: every launch a first session, a deep-link launch, the platform id reported on a
    /// desktop.
    static inline bool SimulateFirstSession = false;
    static inline bool SimulateDeeplink = false;
    static inline int SimulatePlatform = 0;

    /// The remote settings are ready.
    static bool IsInitialized() { return _isInitialized; }
    /// Runs `action` now when initialized, else once when Initialized(true) is raised; queued actions run
    /// in the order they were queued.
    static void DoAfterInitialized(std::function<void()> action);
    /// Whether the game settings' minimum client version is above this build's version.
    static bool IsUpdateRequired();

    /// The start-up controller of the scene, or none (without a message).
    static GameBaseController* Current();

    QorLog Log{"GameBaseController", DebugLevels::Info};

protected:
    GameBaseController();
    GameBaseController(const GameBaseController& other);
    ~GameBaseController() override;

    /// Creation: services in their order (the first-frame flag, frame rate, certificate check,
    /// persistence, connectivity watch, player record load, game-master client).
    void Awake() override;
    /// First frame: progress reporting, the game-master client once connected, analytics, and the
    /// initialized state once remote settings are ready.
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    /// The quality tuner's new setting: scales the screen resolution.
    virtual void OnQualitySettingsApplied(int qualitySetting);

    bool FirstFrame() const { return _firstFrame; }

private:
    static void SetInitialized(bool value);
    void InitializeServices();
    void OnInitializedContinuation();

    std::unique_ptr<GameMasterModules> _gameMasterModules;
    bool _firstFrame = true;
    std::unique_ptr<EngagementModules> _engagement;  ///< analytics, attribution, push, rate-us and consent
    int _initialWidth = 0, _initialHeight = 0;       ///< the screen at start-up, which quality scales from
    static inline bool _isInitialized = false;
};

}  // namespace cubeisles
