/*
 * Simulates an ad-mediation SDK on the desktop, with random load results and views of its own.
 * StartLoad decides a request's outcome at once; a timer later calls FinishLoad, which records it
 * in the unit and raises the events. Tick drives everything: due timers, then the full-screen ad,
 * then the banners. Loads requested before InitializeSdk's delay has passed end as failures. One
 * full-screen ad is shown at a time, and its opening and closing are reported through zero-delay
 * timers instead of inside the call that caused them.
 */
#include "platform/sdk/DesktopAdNetwork.h"

#include <cmath>
#include <cstdio>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/io/Json.h"
#include "platform/sdk/DesktopBannerAd.h"
#include "platform/sdk/DesktopFullScreenAd.h"

namespace cubeisles {
namespace {

// What a failed load reports; one is drawn per failure.
constexpr const char* kFailures[] = {"Network connection timed out.", "Ad server error (HTTP 503).",
                                     "Mediated network adapter failed to load an ad."};
constexpr const char* kNotInitialized = "The SDK is not initialized.";
// A rewarded viewer that watches to the end closes the video this long after the reward.
constexpr double kCloseAfterRewardSeconds = 0.5;

const char* FormatName(MediationFormat f) {
    switch (f) {
        case MediationFormat::Banner:
            return "banner";
        case MediationFormat::Interstitial:
            return "interstitial";
        case MediationFormat::RewardedVideo:
            return "rewarded video";
    }
    // Reached only for a value outside the enumeration.
    return "ad";
}

}  // namespace

// The seed is read from _settings because the parameter has been moved from by then; this needs
// _settings to be declared before _random.
DesktopAdNetwork::DesktopAdNetwork(DesktopAdNetworkSettings settings)
    : _settings(std::move(settings)), _random(_settings.Seed) {
    _tickToken = Engine::Loop().NetworkStage.Subscribe([this] { Tick(); });
}

DesktopAdNetwork::~DesktopAdNetwork() {
    // The token is given up before any member is destroyed, as the tick callback captures this and
    // uses the timers and units.
    _tickToken.Reset();
}

void DesktopAdNetwork::Log(LogKind kind, const std::string& text) {
    PlatformLog::Write(kind, "[DesktopAdNetwork]: " + text);
}

// --- time ---

void DesktopAdNetwork::After(double seconds, std::function<void()> action) {
    _timers.After(seconds, std::move(action));
}

void DesktopAdNetwork::Tick() {
    const double now = Time::RealTime();
    // Timers run first, so an ad whose close is due is gone before TickShownAd looks at it, and a
    // banner that finishes loading here earns its impression in the same tick unless a handler
    // hides it.
    _timers.RunDue();
    TickShownAd(now);
    TickBanners(now);
}

// --- the SDK ---

void DesktopAdNetwork::InitializeSdk(const AdMediationConfiguration& configuration) {
    // The first call wins: a later one, even with another configuration, is only logged.
    if (_initializing || _initialized) {
        Log(LogKind::Warning, "InitializeSdk called again; the SDK is already coming up");
        return;
    }
    _configuration = configuration;
    _initializing = true;
    After(_settings.InitializationSeconds, [this] {
        // Both flags change before the event is raised, so a handler that requests an ad at once
        // finds the SDK ready.
        _initializing = false;
        _initialized = true;
        SdkInitialized.Raise(_configuration.AdUnitId);
    });
}

void DesktopAdNetwork::LoadBannerPluginsForAdUnits(const std::vector<std::string>& ids) {
    auto& list = _plugins[MediationFormat::Banner];
    list.insert(list.end(), ids.begin(), ids.end());
}
void DesktopAdNetwork::LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& ids) {
    auto& list = _plugins[MediationFormat::Interstitial];
    list.insert(list.end(), ids.begin(), ids.end());
}
void DesktopAdNetwork::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& ids) {
    auto& list = _plugins[MediationFormat::RewardedVideo];
    list.insert(list.end(), ids.begin(), ids.end());
}

const std::vector<std::string>& DesktopAdNetwork::PluginUnits(MediationFormat format) const {
    // The method returns a reference, so a format without plugins needs an empty list that
    // outlives the call.
    static const std::vector<std::string> none;
    auto it = _plugins.find(format);
    return it == _plugins.end() ? none : it->second;
}

// Creates the unit on first use and sets its format on each call, so an id belongs to the format
// it was last asked for.
DesktopAdNetwork::Unit& DesktopAdNetwork::UnitOf(const std::string& adUnitId, MediationFormat format) {
    Unit& unit = _units[adUnitId];
    unit.Format = format;
    return unit;
}

bool DesktopAdNetwork::IsLoaded(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it != _units.end() && it->second.Loaded;
}

bool DesktopAdNetwork::IsLoading(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it != _units.end() && it->second.Loading;
}

// --- loading ---

void DesktopAdNetwork::StartLoad(const std::string& adUnitId, MediationFormat format,
                                 const std::string& keywords) {
    // Recorded before the checks below, so requests that are refused as duplicates or come before
    // initialization are listed too.
    _requests.push_back({format, adUnitId, keywords, Time::RealTime()});
    Unit& unit = UnitOf(adUnitId, format);
    if (unit.Loading) {
        Log(LogKind::Warning, std::string(FormatName(format)) + " " + adUnitId + " is already loading");
        return;
    }
    unit.Loading = true;
    // Ties the delayed callbacks to this load. It matters for the expiry timer, which can still be
    // pending when the unit is loaded again and must then leave the newer ad alone.
    const std::uint64_t generation = ++unit.Generation;

    // Two draws per request whatever happens, so that one request's path never shifts the next one's.
    const float roll = _random.NextFloat();
    double latency = _settings.LoadLatencySeconds + _settings.LoadJitterSeconds * _random.NextFloat();
    // The roll is compared with bands laid end to end. With a fill rate of 0.7 and a no-fill rate
    // of 0.2, a roll of 0.5 fills, 0.8 is a no-fill and 0.95 fails. Limiting the no-fill rate to 1
    // - fill keeps the bands from passing 1.
    const float fill = std::clamp(_settings.FillRate, 0.0f, 1.0f);
    const float noFill = std::clamp(_settings.NoFillRate, 0.0f, 1.0f - fill);
    Outcome outcome = roll < fill ? Outcome::Fill : (roll < fill + noFill ? Outcome::NoFill : Outcome::Fail);
    std::string error;
    if (outcome == Outcome::NoFill) error = kNoFillError;
    if (outcome == Outcome::Fail) error = kFailures[_random.NextBelow(3)];
    if (format == MediationFormat::RewardedVideo && _settings.SlowFirstRewardedLoadSeconds >= 0) {
        // A bad connection: the first rewarded video arrives, but late.
        latency = _settings.SlowFirstRewardedLoadSeconds;
        // A negative value means off, so only this one load is slowed; ApplySimulation can set a
        // delay again.
        _settings.SlowFirstRewardedLoadSeconds = -1;
        outcome = Outcome::Fill;
        error.clear();
    }
    // Comes last so that it overrides both the roll and the slow first load. The flag is read at
    // the request, so a load asked for too early fails even if the SDK comes up before the latency
    // has passed.
    if (!_initialized) {
        outcome = Outcome::Fail;
        error = kNotInitialized;
    }
    // The callback holds its own copies of the strings, as the caller's may be gone when the timer
    // runs.
    After(latency,
          [this, adUnitId, generation, outcome, error] { FinishLoad(adUnitId, generation, outcome, error); });
}

void DesktopAdNetwork::FinishLoad(const std::string& adUnitId, std::uint64_t generation, Outcome outcome,
                                  std::string error) {
    Unit& unit = _units[adUnitId];
    if (unit.Generation != generation) return;
    // Cleared before any event is raised, so a handler can request the unit again straight away
    // without being refused as already loading.
    unit.Loading = false;
    const MediationFormat format = unit.Format;
    // A failure leaves Loaded as it was, so an ad from an earlier load of the unit, such as a
    // banner on screen, stays usable.
    if (outcome != Outcome::Fill) {
        switch (format) {
            case MediationFormat::Banner:
                BannerFailed.Raise(adUnitId, error);
                break;
            case MediationFormat::Interstitial:
                InterstitialFailed.Raise(adUnitId, error);
                break;
            case MediationFormat::RewardedVideo:
                RewardedVideoFailed.Raise(adUnitId, error);
                break;
        }
        return;
    }
    unit.Loaded = true;
    // One counter serves all units and banner refreshes, so successive ads step through the
    // creatives.
    unit.Creative = _nextCreative++;
    if (format == MediationFormat::Banner) {
        // A banner goes on screen as soon as it has loaded; whoever does not want it hides it.
        unit.Shown = true;
        unit.ImpressionCounted = false;
        unit.NextRefresh = Time::RealTime() + _settings.BannerRefreshSeconds;
        if (unit.View) {
            unit.View->SetCreative(unit.Creative);
            unit.View->SetVisible(true);
        }
        BannerLoaded.Raise(adUnitId, 50.0f);
        return;
    }
    if (_settings.ExpireAfterSeconds > 0) {
        // The period counts from the end of the load. Showing the ad clears Loaded and a newer
        // load raises the generation; in either case the timer finds nothing to do.
        After(_settings.ExpireAfterSeconds, [this, adUnitId, generation] {
            Unit& u = _units[adUnitId];
            if (u.Generation != generation || !u.Loaded) return;
            u.Loaded = false;
            if (u.Format == MediationFormat::Interstitial)
                InterstitialExpired.Raise(adUnitId);
            else
                RewardedVideoExpired.Raise(adUnitId);
        });
    }
    if (format == MediationFormat::Interstitial)
        InterstitialLoaded.Raise(adUnitId);
    else
        RewardedVideoLoaded.Raise(adUnitId);
}

void DesktopAdNetwork::RequestBanner(const std::string& adUnitId, BannerPosition position,
                                     BannerMaxSize maxSize, const std::string& keywords) {
    Unit& unit = UnitOf(adUnitId, MediationFormat::Banner);
    // The view is made at the first request and kept, so the position and size given with later
    // requests for the same unit have no effect.
    if (!unit.View) {
        unit.View = std::make_unique<DesktopBannerAd>(
            position, maxSize, [adUnitId] { Log(LogKind::Info, "banner " + adUnitId + " pressed"); });
    }
    StartLoad(adUnitId, MediationFormat::Banner, keywords);
}

void DesktopAdNetwork::ShowBanner(const std::string& adUnitId, bool show) {
    auto it = _units.find(adUnitId);
    // Until the unit has loaded once, the call only logs. A hide asked for that early is not
    // remembered, and FinishLoad still puts the banner on screen.
    if (it == _units.end() || !it->second.Loaded) {
        Log(LogKind::Warning, "banner " + adUnitId + " is not loaded");
        return;
    }
    Unit& unit = it->second;
    // Only a change from hidden to shown restarts the refresh period. Repeated show calls
    // therefore do not put a refresh off, and a banner that was hidden for long is not refreshed
    // the moment it returns.
    if (show && !unit.Shown) unit.NextRefresh = Time::RealTime() + _settings.BannerRefreshSeconds;
    unit.Shown = show;
    if (unit.View) unit.View->SetVisible(show);
}

void DesktopAdNetwork::SetAutorefresh(const std::string& adUnitId, bool enabled) {
    // May come before the first request: UnitOf creates the unit, and the later request finds the
    // flag set.
    UnitOf(adUnitId, MediationFormat::Banner).Autorefresh = enabled;
}

DesktopBannerAd* DesktopAdNetwork::Banner(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it == _units.end() ? nullptr : it->second.View.get();
}

bool DesktopAdNetwork::IsBannerShown(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it != _units.end() && it->second.Loaded && it->second.Shown;
}

void DesktopAdNetwork::TickBanners(double now) {
    for (auto& [id, unit] : _units) {
        if (unit.Format != MediationFormat::Banner || !unit.Loaded || !unit.Shown) continue;
        // Hidden banners were skipped above, so they neither refresh nor earn. The small slack
        // absorbs rounding in summed frame times. The next period counts from now, so one long
        // frame causes a single refresh and not several in a row.
        if (unit.Autorefresh && _settings.BannerRefreshSeconds > 0 && now + 1e-6 >= unit.NextRefresh) {
            unit.Creative = _nextCreative++;
            unit.ImpressionCounted = false;
            unit.NextRefresh = now + _settings.BannerRefreshSeconds;
            if (unit.View) unit.View->SetCreative(unit.Creative);
        }
        // A banner earns its impression once it has stayed on screen to the end of a tick.
        if (!unit.ImpressionCounted) {
            unit.ImpressionCounted = true;
            Impression(id, "Banner", _settings.BannerRevenue);
        }
    }
}

void DesktopAdNetwork::RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords) {
    StartLoad(adUnitId, MediationFormat::Interstitial, keywords);
}

void DesktopAdNetwork::RequestRewardedVideo(const std::string& adUnitId,
                                            const RewardedVideoRequest& request) {
    StartLoad(adUnitId, MediationFormat::RewardedVideo, request.Keywords);
}

// --- full-screen ads ---

void DesktopAdNetwork::ShowInterstitialAd(const std::string& adUnitId) {
    if (_shown) {
        Log(LogKind::Error, "interstitial " + adUnitId + " not shown: another ad is on screen");
        return;
    }
    if (!IsLoaded(adUnitId)) {
        Log(LogKind::Error, "interstitial " + adUnitId + " is not loaded");
        return;
    }
    ShowFullScreen(adUnitId, false);
}

void DesktopAdNetwork::ShowRewardedVideo(const std::string& adUnitId, const std::string& /*customData*/) {
    // A refused interstitial is only logged, but a refused rewarded video raises an event. It goes
    // through a timer, so the handler does not run inside the caller's own call.
    if (_shown) {
        After(0, [this, adUnitId] {
            RewardedVideoFailedToPlay.Raise(adUnitId, "Another ad is already on screen.");
        });
        return;
    }
    if (!IsLoaded(adUnitId)) {
        After(0, [this, adUnitId] {
            RewardedVideoFailedToPlay.Raise(adUnitId, "The rewarded video is not ready.");
        });
        return;
    }
    ShowFullScreen(adUnitId, true);
}

void DesktopAdNetwork::ShowFullScreen(const std::string& adUnitId, bool rewarded) {
    Unit& unit = _units[adUnitId];
    unit.Loaded = false;  // a shown ad is used up
    _shownUnit = adUnitId;
    _shownRewarded = rewarded;
    _shownGranted = false;
    _closing = false;
    _shownSince = Time::RealTime();
    _shown = std::make_unique<DesktopFullScreenAd>(
        rewarded, unit.Creative, [this] { CloseShownAd(); },
        [this, adUnitId, rewarded] {
            // Only a rewarded video reports the press; for an interstitial the callback does
            // nothing.
            if (rewarded) After(0, [this, adUnitId] { RewardedVideoClicked.Raise(adUnitId); });
        });
    // Gives the view its first countdown without waiting for a tick. A rewarded video can be
    // closed from the start, while an interstitial can be closed only when its wait is zero or
    // over.
    if (rewarded)
        _shown->SetProgress(_settings.RewardedVideoSeconds, 0, true, false);
    else
        _shown->SetProgress(_settings.InterstitialCloseAfterSeconds, 0,
                            _settings.InterstitialCloseAfterSeconds <= 0, false);
    After(0, [this, adUnitId, rewarded] {
        if (rewarded) {
            RewardedVideoShown.Raise(adUnitId);
            Impression(adUnitId, "Rewarded Video", _settings.RewardedVideoRevenue);
        } else {
            InterstitialShown.Raise(adUnitId);
            Impression(adUnitId, "Fullscreen", _settings.InterstitialRevenue);
        }
    });
}

double DesktopAdNetwork::ShownSeconds() const {
    return _shown ? Time::RealTime() - _shownSince : 0;
}

void DesktopAdNetwork::TickShownAd(double now) {
    // Once a close is queued the ad stands still: no more progress, and no reward if it had not
    // been granted yet.
    if (!_shown || _closing) return;
    const double elapsed = now - _shownSince + 1e-6;
    if (_shownRewarded) {
        const double length = std::max(0.0f, _settings.RewardedVideoSeconds);
        if (!_shownGranted && elapsed >= length) {
            // Set before the event so that the reward is granted once per showing. Handlers run
            // inside the raise and may take the ad down, hence the check of _shown before the view
            // is used again.
            _shownGranted = true;
            RewardedVideoReceivedReward.Raise(_shownUnit, _settings.RewardLabel, _settings.RewardAmount);
            if (!_shown) return;
        }
        // For a 30 s video at 12 s this passes 18 s left and a fraction of 0.4. A length of zero
        // passes 1, which avoids a division by zero.
        _shown->SetProgress(static_cast<float>(length - elapsed),
                            length > 0 ? static_cast<float>(elapsed / length) : 1, true, _shownGranted);
        if (_settings.SimulatedViewer) {
            // With a 30 s video, a viewer who watches to the end leaves at 30.5 s and only after
            // the reward; the other leaves at SimulatedEarlyCloseSeconds.
            const bool leave = _settings.SimulatedViewerWatchesToEnd
                                   ? _shownGranted && elapsed >= length + kCloseAfterRewardSeconds
                                   : elapsed >= _settings.SimulatedEarlyCloseSeconds;
            if (leave) CloseShownAd();
        }
    } else {
        const double wait = std::max(0.0f, _settings.InterstitialCloseAfterSeconds);
        const bool closable = elapsed >= wait;
        _shown->SetProgress(static_cast<float>(wait - elapsed), 0, closable, false);
        if (_settings.SimulatedViewer && closable) CloseShownAd();
    }
}

void DesktopAdNetwork::CloseShownAd() {
    if (!_shown || _closing) return;
    // The view's close callback also lands here, so the wait is checked again and a press that
    // comes too early is ignored.
    if (!_shownRewarded && ShownSeconds() + 1e-6 < _settings.InterstitialCloseAfterSeconds) return;
    _closing = true;
    const std::string id = _shownUnit;
    const bool rewarded = _shownRewarded;
    // The view is destroyed from a timer because this method may be running inside the view's own
    // close callback, which would be destroyed while it executes. Until then _closing turns
    // further close calls away.
    After(0, [this, id, rewarded] {
        // The state is cleared before the event, so a handler can show the next ad at once. The id
        // was copied earlier because _shownUnit is emptied here.
        _shown.reset();
        _shownUnit.clear();
        _closing = false;
        if (rewarded)
            RewardedVideoClosed.Raise(id);
        else
            InterstitialDismissed.Raise(id);
    });
}

// --- impressions ---

void DesktopAdNetwork::Impression(const std::string& adUnitId, const char* format, double revenue) {
    // Written into kept text, member by member as Json::Write spells an object: a banner reports an
    // impression at every refresh.
    if (!_impression.JsonRepresentation) _impression.JsonRepresentation.emplace();
    std::string& out = *_impression.JsonRepresentation;
    out.clear();
    auto member = [&out](std::string_view name) {
        // The first member finds the text empty and opens the object; later ones add a comma. This
        // works only because the kept text is cleared first.
        out += out.empty() ? '{' : ',';
        Json::AppendString(out, name);
        out += ':';
    };
    member("adunit_id");
    Json::AppendString(out, adUnitId);
    member("adunit_name");
    // One string of the two parts: the text escaping must see them as one (a split UTF-8 sequence).
    _impressionName.assign(format).append(" ").append(adUnitId);
    Json::AppendString(out, _impressionName);
    member("adunit_format");
    Json::AppendString(out, format);
    member("id");
    // The prefix takes 8 characters, a 64-bit number at most 20 and the terminator 1, so 29 of the
    // 32 are used at most.
    char digits[32];
    const int length =
        std::snprintf(digits, sizeof digits, "desktop-%llu", static_cast<unsigned long long>(++_impressions));
    Json::AppendString(out, std::string_view(digits, static_cast<std::size_t>(length)));
    member("currency");
    const std::size_t currencyAt = out.size();
    Json::AppendString(out, _settings.Currency);
    // Text that needed no escaping reads back as it is; other text takes the reader's path.
    _lastImpression.reset();
    // Text without escapes grows by its two quotes only: USD takes 5 characters. If it grew by
    // more, or if the revenue is infinite or not a number, which JSON cannot express,
    // _lastImpression stays empty and ParseImpression reads the text itself.
    if (out.size() - currencyAt == _settings.Currency.size() + 2 && std::isfinite(revenue))
        _lastImpression = ParsedImpression{format, _settings.Currency, revenue};
    member("publisher_revenue");
    Json::Append(out, JsonValue(revenue));
    member("network_name");
    Json::AppendString(out, "desktop");
    member("precision");
    Json::AppendString(out, "estimated");
    out += '}';
    // Raised last, when the text and _lastImpression agree, so a handler that passes the text
    // straight to ParseImpression gets the kept fields.
    ImpressionTracked.Raise(adUnitId, _impression);
}

std::optional<ParsedImpression> DesktopAdNetwork::ParseImpression(const std::string& json) const {
    // The text of this network's own last impression holds the fields it was written from; reading it
    // back gives them unchanged (numbers are written to read back exactly), without building a tree.
    if (_lastImpression && _impression.JsonRepresentation && json == *_impression.JsonRepresentation)
        return _lastImpression;
    JsonValue value;
    if (!Json::TryParse(json, value) || !value.IsObject()) return std::nullopt;
    // A field that is missing or of another type keeps its default, so an absent revenue stays
    // absent and does not turn into 0.
    ParsedImpression parsed;
    if (const JsonValue* f = value.Find("adunit_format"); f && f->IsString())
        parsed.AdUnitFormat = f->AsString();
    if (const JsonValue* c = value.Find("currency"); c && c->IsString()) parsed.Currency = c->AsString();
    if (const JsonValue* r = value.Find("publisher_revenue"); r && r->IsNumber())
        parsed.PublisherRevenue = r->AsNumber();
    return parsed;
}

void DesktopAdNetwork::ApplySimulation(const AdSimulationOptions& options) {
    _settings.SimulatedViewerWatchesToEnd = options.RewardedVideoEndsWatched;
    // A negative value does not cancel a delay that is already set and not yet used.
    if (options.SlowFirstRewardedLoadSeconds >= 0)
        _settings.SlowFirstRewardedLoadSeconds = options.SlowFirstRewardedLoadSeconds;
}

}  // namespace cubeisles
