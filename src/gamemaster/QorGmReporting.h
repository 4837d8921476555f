#pragma once
// Tells the game-master server about the player's sessions and what surrounds the game: each session's
// length with the ads shown in it and their estimated revenue (/updateSession, fire and forget), the
// advertising id (/updatePlayerAdvertiserId), the install attribution (/updatePlayerAppsFlyerAttributes)
// and the push registration (/updatePlayerPushAttributes). Each once-only update is remembered by a flag
// of the player record and retried every 10 seconds of real time until it succeeds. Built by QorGm; the
// game feeds it the application's pause state, its own initialization and the ad manager's events.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Stopwatch.h"
#include "platform/io/JsonValue.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorGmReporting {
public:
    static constexpr float kRetryDelay = 10;
    static constexpr float kRequestTimeout = 10;

    QorGmReporting();
    ~QorGmReporting();
    QorGmReporting(const QorGmReporting&) = delete;
    QorGmReporting& operator=(const QorGmReporting&) = delete;

    /// Sends the session report (and resets the counters), unless the client is not initialized or the
    /// session lasted less than a second; the counters then carry over.
    void ReportSession(int duration);
    /// An impression's revenue (times 10,000) by its format text: "Interstitial", "Rewarded Video" and
    /// "Banner" count, others not.
    void UpdateEstimatedAdRevenue(float revenue, const std::string& adUnitFormat);
    void UpdatePlayerAttribution();
    void UpdatePushAttributes();
    void UpdatePlayerAdvertisingId(bool skipAdvertisingIdUpdated);

    // What the game tells it.
    /// The game controller has initialized: the first session starts.
    void OnGameInitialized();
    void OnPauseStateChanged(bool paused);
    /// Ad manager events, by format number (Banner 1, Interstitial 2, RewardedVideo 3) and result
    /// number (Fill 0).
    void OnAdStarted(int adFormat, const std::string& key);
    void QorAdOnAdRequestResult(int adFormat, const std::string& key, int result);
    void OnAdvertisingIdReceived(const std::string& id, bool trackingEnabled);
    /// The tracking-consent status changed (Authorized 3 sends the advertising id again).
    void OnAuthorizationStatusChanged(int status);
    void OnPushAttributesAvailable(const std::string& oneSignalId, const std::string& pushToken);

    int RewardedCount() const { return _rewardedCountInCurrentSession; }
    int InterstitialCount() const { return _interstitialCountInCurrentSession; }
    int BannerCount() const { return _bannerCountInCurrentSession; }
    float EstimatedRewardedRevenue() const { return _estRewardedRevenue; }
    float EstimatedInterstitialRevenue() const { return _estInterstitialRevenue; }
    float EstimatedBannerRevenue() const { return _estBannerRevenue; }
    /// The last parsed answer to the attribution update.
    static const JsonValue& AppsFlyerAttributionParameters();

    /// Component "QorGm", level Debug.
    static QorLog& Log();

private:
    Routine ReportAdvertisingIdCoroutine(bool skip);
    Routine UpdatePlayerAdjustAttributionRoutine();
    Routine UpdatePushAttributesRoutine(std::string pushToken);
    /// Runs the action once the game controller has initialized.
    void AfterGameInitialized(std::function<void()> action);

    Stopwatch _stopwatch;
    int _rewardedCountInCurrentSession = 0;
    int _interstitialCountInCurrentSession = 0;
    int _bannerCountInCurrentSession = 0;
    float _estRewardedRevenue = 0, _estInterstitialRevenue = 0, _estBannerRevenue = 0;
    bool _gameInitialized = false;
    std::vector<std::function<void()>> _afterGameInitialized;
    Subscription _advertisingIdToken;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace cubeisles
