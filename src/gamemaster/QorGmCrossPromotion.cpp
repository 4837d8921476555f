/*
 * Runs a loop of one promotion after another: resolve it, have its video cached, announce it as
 * ready, and ask the server for the next once it was shown. The first promotion comes from the
 * client's initialization table and later ones from GetCrossPromotion; both pass through
 * ResolveAndCachePromo and end in MarkReady. If ads are off at the start, WaitForAds keeps the
 * arguments and repeats the start when the player's switches change. The started and visible flags
 * are process-wide, while the ready promotion, the shown ids and the failure count belong to the
 * instance. Callbacks that touch the instance hold a weak reference to _life and do nothing once
 * it has expired.
 */
#include "gamemaster/QorGmCrossPromotion.h"

#include <algorithm>
#include <chrono>

#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "gamemaster/CrossPromoCacheManager.h"
#include "gamemaster/CrossPromotionWebHandler.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmHelper.h"
#include "platform/io/UrlOpener.h"
#include "platform/routines/RoutineRunner.h"

namespace cubeisles {
namespace {

/// The module's process-wide flags; a module's end (an engine reset) clears them.
struct ModuleFlags {
    bool IsInitialized = false;
    bool Visible = false;
};
// A function-local static is built on first use, so the flags can be read before a module exists
// and during the start-up of other static objects.
ModuleFlags& Flags() {
    static ModuleFlags flags;
    return flags;
}

// Counts the fetches repeated for one promotion: failures 1, 2 and 3 each fetch again, failure 4
// is dropped.
constexpr int kMaxFailedPlays = 3;

// The cast to unsigned char is required, because std::tolower has undefined behaviour for negative
// char values such as the bytes of UTF-8 text.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

QorLog& QorGmCrossPromotion::Log() {
    static QorLog log("QorGmCrossPromotion", DebugLevels::Info);
    return log;
}

QorGmCrossPromotion::QorGmCrossPromotion() {
    // The client hands back no subscription to cancel, so the action checks this weak reference
    // instead. If the client is already initialized, the start runs inside this constructor, which
    // works because the members are built before the body.
    std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life](const JsonValue& parameters, const QorGmGameSettings& settings) {
        if (life.expired()) return;
        InitializeCrossPromotion(parameters, settings);
    });
}

QorGmCrossPromotion::~QorGmCrossPromotion() {
    // The waits for a start that will not come go with the module; listeners of the other events hold
    // their own subscriptions.
    Flags() = {};
    Initialized.Clear();
}

bool QorGmCrossPromotion::IsInitialized() {
    return Flags().IsInitialized;
}

bool QorGmCrossPromotion::IsCrossPromotionVisible() {
    return Flags().Visible;
}

void QorGmCrossPromotion::SetCrossPromotionVisible(bool visible) {
    if (Flags().Visible == visible) return;
    // Stored before the event is raised, so a listener that asks IsCrossPromotionVisible already
    // gets the new value.
    Flags().Visible = visible;
    CrossPromotionVisibilityChanged.Raise(visible);
}

bool QorGmCrossPromotion::AdsActive() {
    // Without a player record there is no VIP and the "Ads" switch keeps its default, on.
    if (!PlayerStats::IsInitialized() || !PlayerStats::Stats() || !PlayerStats::Stats()->Find("Ads")) return true;
    return QorPlayerData::IsAdsActive();
}

void QorGmCrossPromotion::DoAfterInitialized(std::function<void()> action) {
    if (!action) return;
    if (IsInitialized()) {
        action();
        return;
    }
    // The handler has to end its own subscription, so the token is created first and shared with
    // it. It resets the token before running the action, so a later Initialized does not run the
    // action again.
    auto token = std::make_shared<Subscription>();
    *token = Initialized.Subscribe([token, action] {
        token->Reset();
        action();
    });
}

// The ads check comes before the server's switch because it is the one condition that can change
// later, and it leaves a wait behind. The early returns never reach MarkInitialized, so actions
// given to DoAfterInitialized stay pending.
void QorGmCrossPromotion::InitializeCrossPromotion(const JsonValue& parameters,
                                                   const QorGmGameSettings& gameSettings) {
    if (!AdsActive()) {
        Log().Info("Ads are disabled for player, skipping cross promotion initialization", "QorGmCrossPromotion");
        WaitForAds(parameters, gameSettings);
        return;
    }
    if (!gameSettings.CrossPromotionEnabled()) {
        Log().Debug("CrossPromotion is disabled in Server Game Config");
        return;
    }
    CrossPromoCacheManager::Initialize();
    const JsonValue* promotion = parameters.Find("crossPromotion");
    if (!promotion) {
        Log().Debug("Server did NOT return any Cross Promotion");
        return;
    }
    ResolveAndCachePromo(promotion);
    // Reached without waiting for the video, and even if the promotion was refused. Initialized
    // therefore does not mean that there is something to show; CrossPromotionIsReady does.
    MarkInitialized();
}

void QorGmCrossPromotion::WaitForAds(const JsonValue& parameters, const QorGmGameSettings& gameSettings) {
    // Copied because the wait can outlast the call that delivered these references.
    _initializeParameters = parameters;
    _gameSettings = gameSettings;
    if (!PlayerStats::IsInitialized() || !PlayerStats::Stats()) return;
    std::weak_ptr<int> life = _life;
    // Runs on a change of either switch but asks AdsActive for the combined answer: if VIP ends
    // while "Ads" is still off, it goes on waiting. Once ads are on, both subscriptions end first,
    // so a further change does not start the module twice.
    auto changed = [this, life] {
        if (life.expired() || !AdsActive()) return;
        _vipToken.Reset();
        _adsToken.Reset();
        // Not from inside the switch's own event: the start subscribes and saves.
        const JsonValue kept = _initializeParameters;
        // Local copies are passed on because the start may enter WaitForAds again, which assigns
        // to these same members.
        const QorGmGameSettings keptSettings = _gameSettings;
        InitializeCrossPromotion(kept, keptSettings);
    };
    if (BaseStat* vip = PlayerStats::Stats()->Find("IsVip")) _vipToken = vip->Changed.Subscribe(changed);
    if (BaseStat* ads = PlayerStats::Stats()->Find("Ads")) _adsToken = ads->Changed.Subscribe(changed);
}

void QorGmCrossPromotion::MarkInitialized() {
    Log().Info("Initialized Cross Promotion Module!");
    // Set before the event, so a listener that calls DoAfterInitialized runs its action at once
    // instead of subscribing for a start that has already happened.
    Flags().IsInitialized = true;
    // Counted before raising, since the waiting handlers unsubscribe themselves while the event
    // runs and the count could be 0 afterwards.
    const bool heard = Initialized.Count() > 0;
    Initialized.Raise();
    if (heard) Log().Info("CrossPromotionModule.Initialized event fired!");
}

void QorGmCrossPromotion::ResolveAndCachePromo(const JsonValue* info) {
    std::optional<CrossPromotionData> promotion = CrossPromotionData::FromServer(info);
    if (!promotion) return;
    if (promotion->VideoFileName().empty()) {
        Log().Error("Refused cross promotion id \"" + promotion->Id + "\": it cannot name a cache file");
        return;
    }
    // The server starts a new round with a promotion shown already: whatever it did not send during
    // the round it no longer sends, and leaves the cache.
    if (std::find(_shownPromotions.begin(), _shownPromotions.end(), promotion->Id) != _shownPromotions.end()) {
        // Example: with a and b shown and a, b and c received in this run, a second a keeps a, b
        // and c, so an entry d left from an earlier run is not in the set to keep.
        std::set<std::string> keep = _receivedThisRun;
        keep.insert(promotion->Id);
        CrossPromoCacheManager::Prune(keep);
    }
    _receivedThisRun.insert(promotion->Id);
    std::weak_ptr<int> life = _life;
    RoutineRunner::Instance().Start(CrossPromoCacheManager::CacheCrossPromotion(
        std::move(*promotion), [this, life](const CrossPromotionData& cached) {
            if (life.expired()) return;
            MarkReady(cached);
        }));
}

void QorGmCrossPromotion::MarkReady(const CrossPromotionData& cached) {
    Log().Info("Cached cross promotion with id " + cached.Id + " at " + cached.CachedVideoLocalPath +
               " (Video URL: " + cached.VideoUrl + ")");
    // State is stored before the event, so listeners can read ReadyPromotion. When two fetches
    // overlap, the one that finishes last becomes the ready promotion.
    _infoReady = true;
    _ready = cached;
    CrossPromotionIsReady.Raise(cached);
}

void QorGmCrossPromotion::GetCrossPromotion(const std::string& lastPromotionId) {
    std::weak_ptr<int> life = _life;
    CrossPromotionWebHandler::AsyncWebRequest(
        CrossPromotionWebHandler::CreateQorGetCrossPromotionRequest(lastPromotionId, _shownPromotions),
        [this, life](const HttpOperation& operation) {
            if (life.expired()) return;
            const HttpResponse& response = operation.Response();
            // A failed request changes nothing and is not repeated here, so the previously ready
            // promotion stays in place.
            if (!response.TransportSucceeded() || response.Status != 200) {
                Log().Error("GetCrossPromotion FAILED! responseCode: " + std::to_string(response.Status) +
                            " errorCode: " + response.Text());
                return;
            }
            std::optional<JsonValue> envelope;
            if (!QorGmHelper::GetServerResult(response.Text(), envelope) || !envelope) return;
            // The whole envelope is the promotion object here, whereas the initialization answer
            // nests it under "crossPromotion".
            ResolveAndCachePromo(&*envelope);
            Log().Debug("GetCrossPromotion is sent!");
        });
}

void QorGmCrossPromotion::TrackImpression(const CrossPromotionData& data) {
    if (data.ImpressionUrl.empty()) return;
    CrossPromotionWebHandler::AsyncWebRequest(CrossPromotionWebHandler::CreateImpressionTrackRequest(data), nullptr);
}

void QorGmCrossPromotion::NotifyPromotionShown(const CrossPromotionData& data) {
    TrackImpression(data);
    // The id must be in the list before the request below, which sends the list to the server. It
    // is added once, however often the promotion is shown.
    if (std::find(_shownPromotions.begin(), _shownPromotions.end(), data.Id) == _shownPromotions.end())
        _shownPromotions.push_back(data.Id);
    GetCrossPromotion(data.Id);
}

void QorGmCrossPromotion::NotifyPromotionFailed(const CrossPromotionData& data) {
    // A failure of a different promotion starts the count again at 1. Showing a promotion
    // successfully does not touch the count.
    if (!_failedPromotion || _failedPromotion->Id != data.Id) {
        _failedPromotion = data;
        _failCount = 1;
    } else {
        ++_failCount;
        if (_failCount > kMaxFailedPlays) return;
    }
    Log().Error("Failed displaying cross promotion " + data.Id + "! Retrying(" + std::to_string(_failCount) + ")...");
    CrossPromoCacheManager::DeleteCachedPromotion(data.Id);
    CrossPromotionData fresh = data;
    // The copy still names the file whose cache entry was just deleted, so the path is emptied
    // before the new fetch.
    fresh.CachedVideoLocalPath.clear();
    std::weak_ptr<int> life = _life;
    RoutineRunner::Instance().Start(CrossPromoCacheManager::CacheCrossPromotion(
        std::move(fresh), [this, life](const CrossPromotionData& cached) {
            if (life.expired()) return;
            MarkReady(cached);
        }));
}

void QorGmCrossPromotion::RedirectToAppPage(const CrossPromotionData& data) {
    const auto started = std::chrono::steady_clock::now();
    AppRedirectEvent.Raise(false);
    CrossPromotionWebHandler::AsyncWebRequest(
        CrossPromotionWebHandler::CreateQorAdClickRequest(data), [](const HttpOperation& operation) {
            const HttpResponse& response = operation.Response();
            if (response.TransportSucceeded() && response.Status == 200)
                Log().Warning("Qor Ad Click Request Succeeded");
            else
                Log().Warning("Qor Ad Click Request Failed: " + response.Error);
        });
    if (!data.AdjustUrl.empty())
        CrossPromotionWebHandler::AsyncWebRequest(
            CrossPromotionWebHandler::CreateAdjustTrackRequest(data), [](const HttpOperation& operation) {
                const HttpResponse& response = operation.Response();
                if (response.TransportSucceeded() && response.Status == 200)
                    Log().Warning("Adjust Track Request Succeeded");
                else
                    Log().Warning("Adjust Track Request Failed: " + response.Error);
            });
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    Log().Warning("TIME PASSED BEFORE OPENING STORE PAGE: " + std::to_string(passed.count() / 1000) + ":" +
                  std::to_string(passed.count() % 1000));
    const bool android = QorGameConfig::PlatformId() == 2;
    // The id serves purely as a check of the link: without one the link is not opened, and with
    // one the full store URL is opened, not the id.
    const std::optional<std::string> id = ParseIdFromStoreUrl(data.StoreUrl, android);
    if (!id || !IUrlOpener::Current().OpenUrl(data.StoreUrl)) {
        Log().Error("Exception: the store link cannot be opened", "RedirectToAppPage");
        Log().Error("URL: " + data.StoreUrl, "RedirectToAppPage");
    }
    // Raised on failure too, so whatever a listener suspended on false is resumed.
    AppRedirectEvent.Raise(true);
}

std::optional<std::string> QorGmCrossPromotion::ParseIdFromStoreUrl(const std::string& storeUrl, bool android) {
    if (!IUrlOpener::IsOpenable(storeUrl)) return std::nullopt;
    std::string_view rest = storeUrl;
    // Relies on IsOpenable having accepted the link, so that "://" is present to be skipped.
    rest.remove_prefix(rest.find("://") + 3);
    // The fragment goes first, so a '?' or '&' behind '#' is not taken for part of the query.
    const auto fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const auto queryAt = rest.find('?');
    const std::string_view query = queryAt == std::string_view::npos ? std::string_view() : rest.substr(queryAt + 1);
    const std::string_view beforeQuery = rest.substr(0, queryAt);
    // Searched in the part before '?', so a slash inside a query value cannot begin the path.
    const auto pathAt = beforeQuery.find('/');
    const std::string_view path = pathAt == std::string_view::npos ? std::string_view() : beforeQuery.substr(pathAt);
    if (android) {
        // A package name from the "id" parameter, wherever it stands among the others (&hl=en, ...).
        for (std::size_t start = 0; start <= query.size();) {
            // Without a further '&', find returns npos; the minimum turns that into the query's
            // length, so end + 1 ends the loop instead of wrapping to 0. For "hl=en&id=my.game"
            // the first pair ends at 5, the next starts at 6 and yields "my.game".
            const auto end = std::min(query.find('&', start), query.size());
            const std::string_view pair = query.substr(start, end - start);
            const auto equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == "id") {
                const std::string_view value = pair.substr(equals + 1);
                // The first "id" parameter decides: if its value is empty or holds a character
                // outside letters, digits, '.' and '_', the result is none and later parameters
                // are not tried.
                if (value.empty()) return std::nullopt;
                for (char c : value)
                    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return std::nullopt;
                return std::string(value);
            }
            start = end + 1;
        }
        return std::nullopt;
    }
    // The last path segment "id" followed by digits (".../app/name/id123456789").
    std::string_view segment = path;
    while (!segment.empty() && segment.back() == '/') segment.remove_suffix(1);
    // For an empty path rfind gives npos, and npos + 1 wraps to 0, so substr stays in range and
    // the length test below rejects the empty segment.
    segment = segment.substr(segment.rfind('/') + 1);
    const std::string lower = Lower(std::string(segment));
    // At least three characters are needed because all_of accepts an empty string, so a bare "id"
    // would otherwise pass. A last segment "ID123/" loses its slash, is lowered to "id123" and
    // gives "123".
    if (lower.size() < 3 || lower.compare(0, 2, "id") != 0) return std::nullopt;
    const std::string digits = lower.substr(2);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return digits;
}

}  // namespace cubeisles
