/*
 * Fills the SDK's rating dialog with texts and a store link, then opens it only after a ping has
 * succeeded. Initialize has to run before Show, because Show passes no settings of its own. One
 * instance, made on first use, serves the callers until an engine reset drops it.
 */
#include "engagement/RateUsController.h"

#include <memory>

#include "data/QorPlayerData.h"
#include "platform/core/Engine.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IRatingDialog.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/Texts.h"

namespace cubeisles {

RateUsController& RateUsController::Instance() {
    // The holder is allocated once and never freed, so the pointer in the reset hook stays valid;
    // the hook empties it and the next call builds a fresh controller.
    static auto* slot = [] {
        auto* made = new std::unique_ptr<RateUsController>();
        Engine::AddResetHook([made] { made->reset(); });
        return made;
    }();
    if (!*slot) *slot = std::make_unique<RateUsController>();
    return **slot;
}

std::string RateUsController::GetStoreUrl(const std::string& storeUrl, bool ios) {
    return ios ? storeUrl + "?action=write-review" : storeUrl;
}

void RateUsController::Initialize(const std::string& appName, const std::string& storeUrl, bool ios) {
    Log.Info("Initialize");
    // Set before the texts are read, so that the title can take in the name.
    Texts::SetParameter("AppName", appName);
    RatingDialogConfiguration configuration;
    configuration.DebugMode = false;
    configuration.RateUrl = GetStoreUrl(storeUrl, ios);
    configuration.RequireInternetConnection = true;
    configuration.Title = Texts::Get("RateUs/NativeTitle");
    configuration.Description = Texts::Get("RateUs/NativeDescription");
    configuration.RateButton = Texts::Get("RateUs/RateButton");
    configuration.PostponeButton = Texts::Get("RateUs/NotInterested");
    configuration.UseNativeReviewOnIos = true;
    EngagementSdks::RatingDialog().Configure(configuration);
}

void RateUsController::Show() {
    InternetConnectionController::PingGoogle([](bool success) {
        // Looks the controller up again instead of capturing this, since a reset may have dropped
        // it before the answer.
        RateUsController& self = Instance();
        if (!success) {
            self.Log.Error("Cannot show rateus, unsuccessful pinging.");
            return;
        }
        EngagementSdks::RatingDialog().Show();
        QorPlayerData::SetRateUsShown(true);
    });
}

}  // namespace cubeisles
