#pragma once
// The cross-promotion module of the game-master client: takes the promotion of the initialization
// answer and each next one the server picks, has its video cached, tells the screen element when one is
// ready, and reports what the player saw and tapped (impression, click, attribution) before opening the
// promoted game's store page. It runs only while ads are on for the player (the "Ads" switch set, no
// VIP) and the server's settings allow it; while a promotion is on screen the banner keeps out of its
// way through the visibility the ad pacing reads.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gamemaster/CrossPromotionData.h"
#include "gamemaster/QorGmGameSettings.h"
#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorGmCrossPromotion {
public:
    /// The module has started with a promotion.
    static inline Event<> Initialized;
    /// A promotion's video is cached and it can be shown.
    static inline Event<const CrossPromotionData&> CrossPromotionIsReady;
    /// False when a store redirect starts, true when it is done.
    static inline Event<bool> AppRedirectEvent;
    /// The promotion became visible or hidden (raised on changes only).
    static inline Event<bool> CrossPromotionVisibilityChanged;

    /// Subscribes its start to the client's initialization.
    QorGmCrossPromotion();
    ~QorGmCrossPromotion();

    static bool IsInitialized();
    static bool IsCrossPromotionVisible();
    /// Set by the screen element as its container shows and hides.
    static void SetCrossPromotionVisible(bool visible);
    /// Ads are on for the player: the stored "Ads" switch set and "IsVip" not (on, without a record).
    static bool AdsActive();
    /// Runs the action now when initialized, else once on the next Initialized.
    static void DoAfterInitialized(std::function<void()> action);

    /// The start, once the client has initialized.
    void InitializeCrossPromotion(const JsonValue& parameters, const QorGmGameSettings& gameSettings);
    /// A promotion object from the server: checked, cached, then made the ready one.
    void ResolveAndCachePromo(const JsonValue* info);
    /// Asks the server for the next promotion.
    void GetCrossPromotion(const std::string& lastPromotionId);
    /// The element showed `data`: the impression goes out and the next promotion is asked for.
    void NotifyPromotionShown(const CrossPromotionData& data);
    /// `data` could not be played: its cache entry is dropped and it is fetched afresh, at most three
    /// times in a row for the same promotion.
    void NotifyPromotionFailed(const CrossPromotionData& data);
    void TrackImpression(const CrossPromotionData& data);
    /// The player tapped `data`: click reports, then the store page.
    void RedirectToAppPage(const CrossPromotionData& data);

    /// The store id of a store link: the "id" query value on Android (a package name), elsewhere the
    /// digits after "id" in the link's last path segment; none when the link is not such a URL.
    static std::optional<std::string> ParseIdFromStoreUrl(const std::string& storeUrl, bool android);

    bool CrossPromotionInfoReady() const { return _infoReady; }
    const CrossPromotionData& ReadyPromotion() const { return _ready; }
    const std::vector<std::string>& ShownPromotions() const { return _shownPromotions; }
    int FailCount() const { return _failCount; }

    /// Component "QorGmCrossPromotion", level Info.
    static QorLog& Log();

private:
    void WaitForAds(const JsonValue& parameters, const QorGmGameSettings& gameSettings);
    void MarkReady(const CrossPromotionData& cached);
    void MarkInitialized();

    std::shared_ptr<int> _life = std::make_shared<int>(0);
    CrossPromotionData _ready;
    bool _infoReady = false;
    std::vector<std::string> _shownPromotions;
    std::set<std::string> _receivedThisRun;
    std::optional<CrossPromotionData> _failedPromotion;
    int _failCount = 0;
    JsonValue _initializeParameters;
    QorGmGameSettings _gameSettings;
    Subscription _vipToken, _adsToken;
};

}  // namespace cubeisles
