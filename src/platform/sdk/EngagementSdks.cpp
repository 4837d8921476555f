#include "platform/sdk/EngagementSdks.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/io/Settings.h"
#include "platform/sdk/DesktopInstallAttribution.h"
#include "platform/sdk/DesktopPushService.h"
#include "platform/sdk/DesktopRatingDialog.h"
#include "platform/sdk/DesktopSocialAnalytics.h"

namespace cubeisles {
namespace {

struct SdkState {
    ISocialAnalyticsSdk* SocialAnalytics = nullptr;
    IInstallAttributionSdk* InstallAttribution = nullptr;
    IPushSdk* Push = nullptr;
    IRatingDialog* RatingDialog = nullptr;
    std::unique_ptr<DesktopSocialAnalytics> SocialStandIn;
    std::unique_ptr<DesktopInstallAttribution> AttributionStandIn;
    std::unique_ptr<DesktopPushService> PushStandIn;
    std::unique_ptr<DesktopRatingDialog> RatingStandIn;
    std::optional<DesktopEngagementSettings> Settings;

    SdkState() {
        Engine::AddResetHook([this] {
            SocialStandIn.reset();
            AttributionStandIn.reset();
            PushStandIn.reset();
            RatingStandIn.reset();
        });
    }
};

SdkState& State() {
    // Never destroyed: the stand-ins must not outlive the engine statics they talk to at exit.
    static auto* state = new SdkState();
    return *state;
}

}  // namespace

DesktopEngagementSettings EngagementSdks::DesktopSettings() {
    SdkState& state = State();
    // Without given settings, each call reads them again from the current settings.
    return state.Settings ? *state.Settings : DesktopEngagementSettings::FromSettings(Settings::Current());
}

void EngagementSdks::SetDesktopSettings(std::optional<DesktopEngagementSettings> settings) {
    State().Settings = std::move(settings);
}

ISocialAnalyticsSdk& EngagementSdks::SocialAnalytics() {
    SdkState& s = State();
    if (s.SocialAnalytics) return *s.SocialAnalytics;
    if (!s.SocialStandIn)
        s.SocialStandIn = std::make_unique<DesktopSocialAnalytics>(DesktopSettings().SocialAnalytics);
    return *s.SocialStandIn;
}

IInstallAttributionSdk& EngagementSdks::InstallAttribution() {
    SdkState& s = State();
    if (s.InstallAttribution) return *s.InstallAttribution;
    if (!s.AttributionStandIn)
        s.AttributionStandIn = std::make_unique<DesktopInstallAttribution>(DesktopSettings().Attribution);
    return *s.AttributionStandIn;
}

IPushSdk& EngagementSdks::Push() {
    SdkState& s = State();
    if (s.Push) return *s.Push;
    if (!s.PushStandIn) s.PushStandIn = std::make_unique<DesktopPushService>(DesktopSettings().Push);
    return *s.PushStandIn;
}

IRatingDialog& EngagementSdks::RatingDialog() {
    SdkState& s = State();
    if (s.RatingDialog) return *s.RatingDialog;
    if (!s.RatingStandIn)
        s.RatingStandIn = std::make_unique<DesktopRatingDialog>(DesktopSettings().RatingDialog);
    return *s.RatingStandIn;
}

void EngagementSdks::SetSocialAnalytics(ISocialAnalyticsSdk* sdk) {
    State().SocialAnalytics = sdk;
}
void EngagementSdks::SetInstallAttribution(IInstallAttributionSdk* sdk) {
    State().InstallAttribution = sdk;
}
void EngagementSdks::SetPush(IPushSdk* sdk) {
    State().Push = sdk;
}
void EngagementSdks::SetRatingDialog(IRatingDialog* dialog) {
    State().RatingDialog = dialog;
}

}  // namespace cubeisles
