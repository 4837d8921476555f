/*
 * Forwards pause, focus, initialization and ad events to the game-master modules, and passes the
 * live tuner's results back to the game. Handlers fetch the QorGm module when the event arrives
 * and drop the event if the pointer is null, so no module pointer is kept between events. In the
 * other direction, the constructor hands SessionModules and QorAd raw pointers to adapters that
 * live in Parts. The destructor withdraws those pointers before Parts is freed.
 */
#include "game/session/GameMasterModules.h"

#include <string>
#include <vector>

#include "ads/AdFormat.h"
#include "ads/AdRevenueSinks.h"
#include "ads/LiveTuneCompletion.h"
#include "ads/QorAd.h"
#include "game/session/GameBaseController.h"
#include "game/session/PlayerProgressController.h"
#include "game/session/SessionModules.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmLiveTune.h"
#include "gamemaster/QorGmPlayerProgress.h"
#include "gamemaster/QorGmReporting.h"
#include "gamemaster/QorGmRewards.h"

namespace cubeisles {
namespace {

/// The live tuner as the session's quality tuner.
class LiveTuneQualityTuner final : public IQualityTuner {
public:
    void TakeSnapshot(int seconds) override {
        if (QorGmLiveTune* tuner = QorGm::LiveTune()) tuner->TakeSnapshot(seconds);
    }
    void ApplyResult() override {
        if (QorGmLiveTune* tuner = QorGm::LiveTune()) tuner->ApplyResult();
    }
};

/// The session report as the ad manager's revenue sink.
class SessionRevenueReporter final : public IAdRevenueReporter {
public:
    void ReportAdRevenue(float revenue, const std::string& format) override {
        if (QorGmReporting* reporting = QorGm::Reporting())
            reporting->UpdateEstimatedAdRevenue(revenue, format);
    }
};

}  // namespace

// Held on the heap through _parts, so the adapters' addresses stay fixed while others point at
// them. Members die in reverse order, so the token lists go before the adapters.
struct GameMasterModules::Parts {
    LiveTuneQualityTuner Tuner;
    SessionRevenueReporter Revenue;
    PlayerProgressController Progress;
    std::vector<Subscription> Tokens;
    std::shared_ptr<std::vector<Subscription>> AdsTokens;
};

GameMasterModules::GameMasterModules(std::function<void(int)> onQualitySettingsApplied)
    : _parts(std::make_unique<Parts>()) {
    std::vector<Subscription>& tokens = _parts->Tokens;
    tokens.push_back(GameBaseController::PauseStateChanged.Subscribe([](bool paused) {
        if (QorGmReporting* reporting = QorGm::Reporting()) reporting->OnPauseStateChanged(paused);
        if (QorGmPlayerProgress* progress = QorGm::PlayerProgress()) progress->OnPauseStateChanged(paused);
    }));
    tokens.push_back(GameBaseController::FocusStateChanged.Subscribe([](bool focused) {
        if (QorGmPlayerProgress* progress = QorGm::PlayerProgress()) progress->OnFocusStateChanged(focused);
    }));
    // The ad counts of a session begin once the client has initialized.
    auto adsTokens = std::make_shared<std::vector<Subscription>>();
    // The callback may run after this object is gone, so it holds the list weakly: lock() then
    // yields null and nothing is subscribed. The local adsTokens keeps the list alive even if the
    // callback runs at once, before _parts has its share.
    std::weak_ptr<std::vector<Subscription>> weakAds = adsTokens;
    QorGm::DoAfterInitialized([weakAds] {
        std::shared_ptr<std::vector<Subscription>> adsToken = weakAds.lock();
        if (!adsToken) return;
        adsToken->push_back(QorAd::AdStarted.Subscribe([](AdFormat format, const std::string& key) {
            if (QorGmReporting* reporting = QorGm::Reporting())
                reporting->OnAdStarted(static_cast<int>(format), key);
        }));
        adsToken->push_back(QorAd::AdRequestResult.Subscribe([](AdFormat format, const std::string& key,
                                                                AdNetworkResult result) {
            if (QorGmReporting* reporting = QorGm::Reporting())
                reporting->QorAdOnAdRequestResult(static_cast<int>(format), key, static_cast<int>(result));
        }));
    });
    _parts->AdsTokens = adsTokens;
    // Captures nothing, so it does not depend on this object's lifetime.
    GameBaseController::DoAfterInitialized([] {
        if (QorGmReporting* reporting = QorGm::Reporting()) reporting->OnGameInitialized();
        if (QorGmRewards* rewards = QorGm::Rewards()) rewards->OnGameInitialized();
    });
    tokens.push_back(QorGmLiveTune::QualitySettingsApplied.Subscribe(
        [apply = std::move(onQualitySettingsApplied)](int setting) {
            // Calling an empty std::function throws std::bad_function_call, so a missing callback
            // is skipped here.
            if (apply) apply(setting);
        }));
    // The three arguments are dropped; listeners of LiveTuneCompletion learn only that tuning has
    // ended.
    tokens.push_back(QorGmLiveTune::TuningCompleted.Subscribe(
        [](int, int, LiveTuneSource) { LiveTuneCompletion::TuningCompleted.Raise(); }));

    // A module installed already (a tool's, a test's) keeps its place.
    if (!SessionModules::QualityTuner) SessionModules::QualityTuner = &_parts->Tuner;
    if (!SessionModules::ProgressReporting) SessionModules::ProgressReporting = &_parts->Progress;
    QorAd::SetRevenueReporter(&_parts->Revenue);
}

GameMasterModules::~GameMasterModules() {
    // The address comparison leaves a module installed by someone else in place. This runs in the
    // destructor body, while _parts still exists, so no pointer to a destroyed adapter stays
    // behind.
    if (SessionModules::QualityTuner == &_parts->Tuner) SessionModules::QualityTuner = nullptr;
    if (SessionModules::ProgressReporting == &_parts->Progress) SessionModules::ProgressReporting = nullptr;
    QorAd::SetRevenueReporter(nullptr);
}

}  // namespace cubeisles
