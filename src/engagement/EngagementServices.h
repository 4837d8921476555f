#pragma once
// What the engagement modules need from the layers above them, which sit on top of this one: the
// game-master client's session (when it has initialized, the player id, its initialization answer), the
// server updates that carry the install attribution and the push registration, and the ad manager's
// banner, which the tracking-consent explanation keeps out of its way. The session
// controller's wiring installs both; until then nothing that waits for the server runs, and nothing is
// sent.

#include <cstdint>
#include <functional>

#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"

namespace cubeisles {

/// The game-master client as the engagement modules see it.
class IGameMasterSession {
public:
    virtual ~IGameMasterSession() = default;
    /// Runs `action` now when initialized, else once the client has.
    virtual void DoAfterInitialized(std::function<void()> action) = 0;
    virtual bool IsInitialized() const = 0;
    virtual std::int64_t PlayerId() const = 0;
    /// The table of the last successful initialization answer.
    virtual const JsonValue& Parameters() const = 0;
};

/// The once-per-installation server updates: the stored conversion data ("/updatePlayerAppsFlyerAttributes")
/// and the stored push token ("/updatePlayerPushAttributes"). Each checks its own preconditions and
/// retries until the server has it.
class IPlayerAttributeUpdates {
public:
    virtual ~IPlayerAttributeUpdates() = default;
    virtual void UpdatePlayerAttribution() = 0;
    virtual void UpdatePushAttributes() = 0;
};

/// The ad manager's banner as the engagement screens see it.
class IBannerVisibility {
public:
    virtual ~IBannerVisibility() = default;
    virtual bool IsBannerVisible() const = 0;
    /// Shows (where the ad manager may) or hides the banner.
    virtual void SetBannerVisible(bool visible) = 0;
    /// `shown` runs whenever the banner comes on screen or a banner load fills, while the subscription
    /// lives.
    virtual Subscription WatchBannerShown(std::function<void()> shown) = 0;
};

struct EngagementServices {
    static inline IGameMasterSession* GameMaster = nullptr;
    static inline IPlayerAttributeUpdates* AttributeUpdates = nullptr;
    /// None: there is no banner to keep out of the way.
    static inline IBannerVisibility* Banner = nullptr;

    /// Runs `action` once the game-master client has initialized; never without an installed client.
    static void DoAfterGameMasterInitialized(std::function<void()> action) {
        if (GameMaster) GameMaster->DoAfterInitialized(std::move(action));
    }
};

}  // namespace cubeisles
