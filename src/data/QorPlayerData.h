#pragma once
// The framework's part of the player record: attribution, advertising identity, push, rate-us, the ads
// switches and first-session handling. Its properties are typed accessors over the persisted stats
// store, one stat each; they fail (logged, passed on) before the store is initialized.

#include <cstdint>
#include <optional>
#include <string>

#include "data/ObservableList.h"
#include "data/RewardDTO.h"
#include "platform/core/Event.h"
#include "platform/io/DateTime.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorPlayerData {
public:
    /// Raised when a non-zero advertising identifier arrives.
    static inline Event<const std::string&, bool> AdvertisingIdReceived;
    /// Raised at the end of Load.
    static inline Event<> QorPlayerDataLoaded;

    static inline bool IsAdvertisingIdReceived = false;  ///< the advertising-id request has answered
    static inline bool IsTrackingEnabled = false;        ///< tracking flag of the last non-zero answer
    /// Held for the attribution side; the remote settings ("isDeeplinkModeEnabled") override it.
    static inline bool IsDeeplinkModeEnabled = true;
    static inline std::string RefSource, RefCampaign, RefAdGroup, RefCreative;  ///< attribution values
    static inline std::string CrossPromotionId, CrossPromotionSource;           ///< cross-promotion origin
    /// Whether this run is the first session; fixed by Load.
    static inline bool IsFirstSession = false;
    /// The session controller's simulate-first-session setting: every launch counts as a first session.
    static inline bool SimulateFirstSession = false;

    virtual ~QorPlayerData() = default;

    /// Device id, advertising-id request, first-session handling, then QorPlayerDataLoaded.
    virtual void Load();
    /// Starts the platform's advertising-identifier request; the answer comes to OnAdvertisingIdReceived.
    void GetAdvertisingId();
    /// Keeps a real identifier (and raises AdvertisingIdReceived); the all-zero one leaves none.
    void OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                 const std::string& error);

    /// The device id taken by Load.
    static const std::string& DeviceId();

    static std::string AdjustId();
    static void SetAdjustIdUpdated(bool value);
    static bool IsVip();
    static void SetLastActiveAt(DateTime value);
    static DateTime InitialLaunchTime();
    static void SetInitialLaunchTime(DateTime value);
    static std::int32_t TotalPlayCount();
    static void SetTotalPlayCount(std::int32_t value);
    static std::int32_t TotalInterstitialCount();
    static void SetTotalInterstitialCount(std::int32_t value);
    static bool GameStartTracked();
    static void SetGameStartTracked(bool value);
    static bool PushRegistered();
    static void SetPushRegistered(bool value);
    static void SetPushSubscribed(bool value);
    static bool PushAsked();
    static std::string PushToken();
    static void SetPushToken(const std::string& value);
    static std::string OneSignalId();
    static void SetOneSignalId(const std::string& value);
    static bool PushTokenSent();
    static void SetPushTokenSent(bool value);
    static ObservableList<RewardDTO>& UnclaimedRewards();
    static bool RateUsShown();
    static void SetRateUsShown(bool value);
    static bool IsAttributionUpdated();
    static void SetIsAttributionUpdated(bool value);
    static bool IsAdvertisingIdUpdated();
    static void SetIsAdvertisingIdUpdated(bool value);
    /// Attribution conversion data; empty when none.
    static std::string ConversionData();
    static void SetConversionData(std::optional<std::string> value);
    /// The advertising identifier; empty when none.
    static std::string AdvertisingId();
    static void SetAdvertisingId(std::optional<std::string> value);

    /// "Ads" and not "IsVip".
    static bool IsAdsActive();
    /// Whole days from "InitialLaunchTime" to now (UTC), truncated toward zero.
    static std::int64_t UserAge();
    /// RefSource, or "Organic" when it is empty.
    static std::string GetNonEmptyRefSource();

    /// Component "QorPlayerData", level Debug.
    QorLog Log{"QorPlayerData", DebugLevels::Debug};

protected:
    /// The "FirstSession" stat.
    static bool _isFirstSession();
    static void _isFirstSession(bool value);

    static inline std::string _deviceId;
};

}  // namespace cubeisles
