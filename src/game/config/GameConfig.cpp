/*
 * Builds the game's single configuration on first use and installs it as the current
 * QorGameConfig. It starts from identifiers in the settings file; the server's record is later
 * merged into the same RemoteGameSettings object. StoreUrl reads that object on each call, so a
 * link built after the merge uses the merged store id.
 */
#include "game/config/GameConfig.h"

#include <memory>

#include "gamemaster/QorGm.h"
#include "platform/core/Engine.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/FormEncoding.h"
#include "platform/io/Settings.h"

namespace cubeisles {
namespace {

// Shared by Instance, the reset hook and the server handler, so all three see the same object or
// its absence.
std::unique_ptr<GameConfig>& Slot() {
    static std::unique_ptr<GameConfig> slot;
    return slot;
}

}  // namespace

GameConfig& GameConfig::Instance() {
    static bool hooked = [] {
        Engine::AddResetHook([] { Slot().reset(); });
        return true;
    }();
    (void)hooked;
    // The hook above is registered once per process, while the block below runs again after a
    // reset: the new configuration is installed and subscribed anew.
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new GameConfig());
        QorGameConfig::SetCurrent(slot.get());
        // Merge the server's record once the client has one; the handler finds the configuration anew,
        // so one that has gone (an engine reset) is simply skipped.
        QorGm::DoAfterInitialized([](const JsonValue& dictionary, const QorGmGameSettings& gameSettings) {
            if (auto& current = Slot()) current->OnQorGmInitialized(dictionary, gameSettings);
        });
    }
    return *slot;
}

QorGmGameSettings GameConfig::DefaultGameSettings() {
    const Settings& settings = Settings::Current();
    return QorGmGameSettings(settings.GetString(kFacebookIdSetting, "1000000000000022"),
                             settings.GetString(kAdjustFirstOpenEventSetting, "cub3is"), "", "", 0.1f,
                             settings.GetString(kAppStoreIdSetting, "com.cubeisles.game"), true, false, true,
                             true, true, true);
}

GameConfig::GameConfig()
    : RemoteGameSettings(DefaultGameSettings()),
      PushNotificationTemplates{{"Test", Settings::Current().GetString(
                                             kPushTemplateSetting, "00000000-0000-0000-0000-000000000000")}} {
}

GameConfig::~GameConfig() {
    // Clears the entry only while it still points here, so a configuration installed since then
    // stays in place.
    if (&QorGameConfig::Current() == this) QorGameConfig::SetCurrent(nullptr);
}

std::string GameConfig::StoreUrl() const {
    const Settings& settings = Settings::Current();
    if (DeviceInfo::Platform() == DevicePlatform::IPhone)
        return settings.GetString(kAppStoreHostSetting, "http://127.0.0.1:8787/appstore") + "/app/id" +
               RemoteGameSettings.AppStoreId();
    // The id is encoded because it is a query value: an "&" in it would otherwise start another
    // parameter.
    return settings.GetString(kPlayStoreHostSetting, "http://127.0.0.1:8787/playstore") +
           "/store/apps/details?id=" + FormEncoding::EncodeComponent(RemoteGameSettings.AppStoreId());
}

void GameConfig::OnQorGmInitialized(const JsonValue&, const QorGmGameSettings& gameSettings) {
    RemoteGameSettings.CopyFrom(gameSettings);
}

}  // namespace cubeisles
