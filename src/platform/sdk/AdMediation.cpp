#include "platform/sdk/AdMediation.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/io/Settings.h"
#include "platform/sdk/DesktopAdNetwork.h"

namespace cubeisles {
namespace {

struct MediationState {
    IAdMediation* Installed = nullptr;
    std::unique_ptr<DesktopAdNetwork> Desktop;
    std::optional<DesktopAdNetworkSettings> DesktopSettings;
    MediationState() {
        // Its objects are gone after a reset; so is everything it had loaded.
        Engine::AddResetHook([this] { Desktop.reset(); });
    }
};

MediationState& State() {
    // Never destroyed: the stand-in must not outlive the engine statics it talks to at exit.
    static auto* state = new MediationState();
    return *state;
}

}  // namespace

IAdMediation& AdMediation::Current() {
    MediationState& state = State();
    if (state.Installed) return *state.Installed;
    return *Desktop();
}

void AdMediation::SetCurrent(IAdMediation* sdk) {
    State().Installed = sdk;
}

DesktopAdNetwork* AdMediation::Desktop() {
    MediationState& state = State();
    if (state.Installed) return nullptr;
    if (!state.Desktop) {
        state.Desktop = std::make_unique<DesktopAdNetwork>(
            state.DesktopSettings ? *state.DesktopSettings
                                  : DesktopAdNetworkSettings::FromSettings(Settings::Current()));
    }
    return state.Desktop.get();
}

void AdMediation::SetDesktopSettings(std::optional<DesktopAdNetworkSettings> settings) {
    State().DesktopSettings = std::move(settings);
}

}  // namespace cubeisles
