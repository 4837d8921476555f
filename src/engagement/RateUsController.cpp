#include "engagement/RateUsController.h"

#include <memory>

#include "data/QorPlayerData.h"
#include "platform/core/Engine.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IRatingDialog.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {

RateUsController& RateUsController::Instance() {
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

void RateUsController::Initialize(const std::string& appName, const std::string& storeUrl, bool ios,
                                  const RateUsTexts& texts) {
    Log.Info("Initialize");
    std::string title = texts.Title;
    const std::string parameter = "{AppName}";
    if (const auto at = title.find(parameter); at != std::string::npos)
        title.replace(at, parameter.size(), appName);
    RatingDialogConfiguration configuration;
    configuration.DebugMode = false;
    configuration.RateUrl = GetStoreUrl(storeUrl, ios);
    configuration.RequireInternetConnection = true;
    configuration.Title = title;
    configuration.Description = texts.Description;
    configuration.RateButton = texts.RateButton;
    configuration.PostponeButton = texts.NotInterested;
    configuration.UseNativeReviewOnIos = true;
    EngagementSdks::RatingDialog().Configure(configuration);
}

void RateUsController::Show() {
    InternetConnectionController::PingGoogle([](bool success) {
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
