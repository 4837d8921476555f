#pragma once
// The modules the session controller starts or consults that later work fills in: customizations,
// roulette, prize machine, loot boxes, live quality tuning, progress reporting, analytics, tracking
// consent, push and rate-us. Each is an interface with no behaviour here; SessionModules holds the one
// installed for each (none by default), and the session controller calls through it, skipping a step
// whose module is absent. An absent tracking-consent prompt answers at once, so that the victory flow,
// which waits for it, still runs.

#include <functional>

namespace cubeisles {

/// Live quality tuning: frame-rate snapshots during play and the verdict after a level.
class IQualityTuner {
public:
    virtual ~IQualityTuner() = default;
    virtual void TakeSnapshot(int seconds) = 0;
    virtual void ApplyResult() = 0;
};

/// Tracking consent: tries its prompt and calls back when it is done (or was not shown).
class ITrackingConsent {
public:
    virtual ~ITrackingConsent() = default;
    virtual void TryPrompt(bool overrideInterval, bool atStart, std::function<void()> done) = 0;
};

/// Start-up of a module that needs nothing but to be told (progress reporting, analytics, push,
/// rate-us).
class IStartableModule {
public:
    virtual ~IStartableModule() = default;
    virtual void Initialize() = 0;
};

/// The prize machine: whether three keys are held and its popup can open.
class IPrizeMachine {
public:
    virtual ~IPrizeMachine() = default;
    virtual bool IsPrizeReady() const = 0;
};

/// Loot boxes: set up after initialization, offered after some levels.
class ILootBoxes {
public:
    virtual ~ILootBoxes() = default;
    virtual void Initialize() = 0;
    virtual bool IsAvailable(int clearedLevel) const = 0;
    virtual void Dispose() = 0;
};

/// Customizations: the controllers of skins and the roulette, made after initialization when switched
/// on. The HUD shows its customization button only when both exist.
class ICustomizations {
public:
    virtual ~ICustomizations() = default;
    /// Makes the repository with the default skin and the controllers the switches allow.
    virtual void Create(bool customizationsEnabled, bool prizeMachineEnabled) = 0;
    virtual bool HasCustomizationController() const = 0;
    virtual bool HasRouletteController() const = 0;
    /// The prize machine made with them, or none.
    virtual IPrizeMachine* PrizeMachine() const = 0;
};

/// The installed modules; each pointer is none until its module exists. The caller keeps them alive.
struct SessionModules {
    static inline IQualityTuner* QualityTuner = nullptr;
    static inline ITrackingConsent* TrackingConsent = nullptr;
    static inline IStartableModule* ProgressReporting = nullptr;
    static inline IStartableModule* Analytics = nullptr;
    static inline IStartableModule* RateUs = nullptr;
    static inline IStartableModule* Push = nullptr;
    static inline ICustomizations* Customizations = nullptr;
    static inline ILootBoxes* LootBoxes = nullptr;

    /// Runs `done` after the tracking-consent prompt, or at once without one.
    static void TryTrackingConsent(bool overrideInterval, bool atStart, std::function<void()> done) {
        if (TrackingConsent)
            TrackingConsent->TryPrompt(overrideInterval, atStart, std::move(done));
        else if (done)
            done();
    }
};

}  // namespace cubeisles
