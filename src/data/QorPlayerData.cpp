/*
 * Starts the player record for a run and exposes its persisted fields as typed accessors. The
 * accessors hold no values of their own: each passes a fixed key to PlayerStats, which logs and
 * throws a StatException when the key is missing or the type is wrong. PlayerStats must therefore
 * have adopted its table before Load runs, since Load reads and writes entries at once. The device
 * id, the first-session flag and the tracking flags are members instead, set anew by Load and by
 * the advertising id's answer.
 */
#include "data/QorPlayerData.h"

#include "data/PlayerStats.h"
#include "platform/io/AdvertisingId.h"
#include "runtime/DeviceUtility.h"

namespace cubeisles {

void QorPlayerData::Load() {
    _deviceId = DeviceUtility::GetDeviceUniqueId();
    GetAdvertisingId();
    // Taken before the stored flag is cleared below, so the member stays true for the rest of this
    // run while the next launch reads false. A second Load in the same run would also turn it
    // false, unless SimulateFirstSession is set.
    IsFirstSession = _isFirstSession() || SimulateFirstSession;
    if (IsFirstSession) {
        _isFirstSession(false);
        // The starting point for UserAge; a simulated first session overwrites it too, so the age
        // restarts from zero.
        SetInitialLaunchTime(DateTime::UtcNow());
        SetAdjustIdUpdated(false);
    }
    // Raised last, so handlers can rely on the device id and the first-session values. The
    // advertising id may still be on its way; AdvertisingIdReceived announces it.
    QorPlayerDataLoaded.Raise();
}

void QorPlayerData::GetAdvertisingId() {
    // The record lives until the program ends; an engine reset drops answers still on their way.
    ::cubeisles::AdvertisingId::Request(
        [this](const std::string& id, bool trackingEnabled, const std::string& error) {
            OnAdvertisingIdReceived(id, trackingEnabled, error);
        });
}

void QorPlayerData::OnAdvertisingIdReceived(const std::string& advertisingId, bool trackingEnabled,
                                            const std::string&) {
    Log.Debug("Advertising Id Received. Id: " + advertisingId +
              ", TrackingEnabled: " + QorLog::Bool(trackingEnabled));
    // Set before the id is looked at: true means that an answer came, not that an id is stored.
    IsAdvertisingIdReceived = true;
    if (advertisingId == ::cubeisles::AdvertisingId::kZeroId) {
        // Tracking is limited: no identifier is kept and nobody is told.
        SetAdvertisingId(std::nullopt);
        // Leaves IsTrackingEnabled as it was and skips the event, so a listener must not wait for
        // AdvertisingIdReceived as a sure signal.
        return;
    }
    // The id and the tracking flag are in place before the event, so a handler that reads the
    // record sees the same values as its arguments.
    SetAdvertisingId(advertisingId);
    IsTrackingEnabled = trackingEnabled;
    AdvertisingIdReceived.Raise(advertisingId, trackingEnabled);
}

const std::string& QorPlayerData::DeviceId() {
    return _deviceId;
}

bool QorPlayerData::_isFirstSession() {
    return PlayerStats::Get<bool>("FirstSession");
}
void QorPlayerData::_isFirstSession(bool value) {
    PlayerStats::Set<bool>("FirstSession", value);
}

std::string QorPlayerData::AdjustId() {
    return PlayerStats::Get<std::string>("AdjustId");
}
void QorPlayerData::SetAdjustIdUpdated(bool value) {
    PlayerStats::Set<bool>("AdjustIdUpdated", value);
}
bool QorPlayerData::IsVip() {
    return PlayerStats::Get<bool>("IsVip");
}
void QorPlayerData::SetLastActiveAt(DateTime value) {
    PlayerStats::Set<DateTime>("LastActiveAt", value);
}
DateTime QorPlayerData::InitialLaunchTime() {
    // A key kept as a string: the game-master client asks for the player's age at every retry.
    static const std::string key = "InitialLaunchTime";
    return PlayerStats::Get<DateTime>(key);
}
void QorPlayerData::SetInitialLaunchTime(DateTime value) {
    PlayerStats::Set<DateTime>("InitialLaunchTime", value);
}
std::int32_t QorPlayerData::TotalPlayCount() {
    return PlayerStats::Get<std::int32_t>("TotalPlayCount");
}
void QorPlayerData::SetTotalPlayCount(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("TotalPlayCount", value);
}
std::int32_t QorPlayerData::TotalInterstitialCount() {
    return PlayerStats::Get<std::int32_t>("TotalInterstitialCount");
}
void QorPlayerData::SetTotalInterstitialCount(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("TotalInterstitialCount", value);
}
bool QorPlayerData::GameStartTracked() {
    // The key is "GameStart", unlike the method's name; getter and setter must keep using the same
    // one, or the flag would never read back as set.
    return PlayerStats::Get<bool>("GameStart");
}
void QorPlayerData::SetGameStartTracked(bool value) {
    PlayerStats::Set<bool>("GameStart", value);
}
bool QorPlayerData::PushRegistered() {
    return PlayerStats::Get<bool>("PushRegistered");
}
void QorPlayerData::SetPushRegistered(bool value) {
    PlayerStats::Set<bool>("PushRegistered", value);
}
void QorPlayerData::SetPushSubscribed(bool value) {
    PlayerStats::Set<bool>("PushSubscribed", value);
}
bool QorPlayerData::PushAsked() {
    return PlayerStats::Get<bool>("PushAsked");
}
std::string QorPlayerData::PushToken() {
    return PlayerStats::Get<std::string>("PushToken");
}
void QorPlayerData::SetPushToken(const std::string& value) {
    PlayerStats::Set<std::string>("PushToken", value);
}
std::string QorPlayerData::OneSignalId() {
    return PlayerStats::Get<std::string>("OneSignalId");
}
void QorPlayerData::SetOneSignalId(const std::string& value) {
    PlayerStats::Set<std::string>("OneSignalId", value);
}
bool QorPlayerData::PushTokenSent() {
    return PlayerStats::Get<bool>("PushTokenSent");
}
void QorPlayerData::SetPushTokenSent(bool value) {
    PlayerStats::Set<bool>("PushTokenSent", value);
}
ObservableList<RewardDTO>& QorPlayerData::UnclaimedRewards() {
    // Hands out the live list by reference, so changes made through it reach the stats entry
    // without a setter.
    return PlayerStats::Get<ObservableList<RewardDTO>>("UnclaimedRewards");
}
bool QorPlayerData::RateUsShown() {
    return PlayerStats::Get<bool>("RateUsShown");
}
void QorPlayerData::SetRateUsShown(bool value) {
    PlayerStats::Set<bool>("RateUsShown", value);
}
bool QorPlayerData::IsAttributionUpdated() {
    return PlayerStats::Get<bool>("IsAttributionUpdated");
}
void QorPlayerData::SetIsAttributionUpdated(bool value) {
    PlayerStats::Set<bool>("IsAttributionUpdated", value);
}
bool QorPlayerData::IsAdvertisingIdUpdated() {
    return PlayerStats::Get<bool>("IsAdvertisingIdUpdated");
}
void QorPlayerData::SetIsAdvertisingIdUpdated(bool value) {
    PlayerStats::Set<bool>("IsAdvertisingIdUpdated", value);
}
std::string QorPlayerData::ConversionData() {
    return PlayerStats::Get<std::string>("ConversionData");
}
void QorPlayerData::SetConversionData(std::optional<std::string> value) {
    // An absent value is saved as the empty text, so after a restart it can't be told from an
    // empty one.
    PlayerStats::Set<std::optional<std::string>>("ConversionData", value);
}
std::string QorPlayerData::AdvertisingId() {
    return PlayerStats::Get<std::string>("AdvertisingId");
}
void QorPlayerData::SetAdvertisingId(std::optional<std::string> value) {
    PlayerStats::Set<std::optional<std::string>>("AdvertisingId", value);
}

bool QorPlayerData::IsAdsActive() {
    // VIP status overrides the "Ads" switch without changing it, so the switch's own value counts
    // again if the status ends.
    return PlayerStats::Get<bool>("Ads") && !IsVip();
}

std::int64_t QorPlayerData::UserAge() {
    // Counts elapsed time, not calendar dates: 42 hours after the first launch gives 1, even if
    // midnight has passed twice.
    return (DateTime::UtcNow() - InitialLaunchTime()).Days();
}

std::string QorPlayerData::GetNonEmptyRefSource() {
    // The fallback is only returned, never stored, so RefSource itself stays empty.
    return RefSource.empty() ? "Organic" : RefSource;
}

}  // namespace cubeisles
