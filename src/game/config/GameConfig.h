#pragma once
// Every tuning value of the game in one object, reached through GameConfig::Instance(). Fixed numbers are
// plain fields; feature switches, prices and reward amounts are remote variables that start at their
// local default and take the game-master server's value once remote settings arrive. It also holds the
// local default of the server's game-settings record and merges the record the server sends into it.
// Per-build identifiers (social and attribution ids, store id, notification template, store hosts) come
// from the settings file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/config/IntRange.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGmGameSettings.h"
#include "gamemaster/RemoteBool.h"
#include "gamemaster/RemoteInt.h"
#include "platform/io/JsonValue.h"

namespace cubeisles {

class GameConfig final : public QorGameConfig {
public:
    /// Settings keys of the per-build identifiers (content/settings.json).
    static constexpr const char* kFacebookIdSetting = "facebookId";
    static constexpr const char* kAdjustFirstOpenEventSetting = "adjustFirstOpenEvent";
    static constexpr const char* kAppStoreIdSetting = "appStoreId";
    static constexpr const char* kPushTemplateSetting = "pushNotificationTemplateId";
    static constexpr const char* kAppStoreHostSetting = "appStoreHost";
    static constexpr const char* kPlayStoreHostSetting = "playStoreHost";

    /// The rendering quality levels of live tuning.
    enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

    /// The configuration, created (and installed as the current QorGameConfig) on first use.
    static GameConfig& Instance();
    ~GameConfig() override;

    int GameId() const override { return 22; }
    bool IsAdsActive() const override { return true; }
    /// The store page of the game: the App Store's "/app/id<appStoreId>" on iOS, the Play Store's
    /// "/store/apps/details?id=<appStoreId>" everywhere else.
    std::string StoreUrl() const override;

    /// Merges the server's record into RemoteGameSettings (run after the game-master client initializes).
    void OnQorGmInitialized(const JsonValue& dictionary, const QorGmGameSettings& gameSettings);

    QorGmGameSettings RemoteGameSettings;  ///< the server's settings record merged into the local default
    std::map<std::string, std::string> PushNotificationTemplates;  ///< name → notification template id
    /// Ask for tracking consent at start-up.
    RemoteBool IdfaAuthenticationOnInitialize{"idfaAuthenticationOnInitialize", true};
    int VibrationTimeInterval = 5;                     ///< seconds between intervalled vibrations
    std::vector<int> QualityLevelThresholds{7, 4, 1};  ///< frame-rate thresholds of the quality levels
    IntRange HighQualityResolutionRange{90, 10};       ///< resolution percent range of high quality
    IntRange MediumQualityResolutionRange{60, 40};     ///< resolution percent range of medium quality
    /// Resolution percent range of low quality. It ends where medium quality starts, so a lower setting
    /// never draws more pixels than a higher one (60..100 here would make setting 3 draw twice the pixels
    /// of setting 4).
    IntRange LowQualityResolutionRange{45, 15};
    RemoteBool ContinueForFreeEnabled{"cffEnabled", false};           ///< game over offers a free continue
    RemoteBool CustomizationsEnabled{"customizationEnabled", false};  ///< skins and roulette on
    RemoteBool LootboxesEnabled{"lootboxesEnabled", false};           ///< loot boxes on
    RemoteInt LootboxInterval{"lootboxInterval", 3};                  ///< levels between loot boxes
    RemoteInt RouletteBasePrice{"rouletteBasePrice", 250};            ///< crystals of the first roulette spin
    int RouletteViewRewardedCrystals = 300;  ///< crystals for a rewarded video in the customization panel
    RemoteBool PrizeMachineEnabled{"pmEnabled", false};  ///< prize machine on
    int PrizeMachineMinimumKeyAmount = 3;                ///< keys that open the prize machine
    float PingTimeoutSec = 0.1f;                         ///< seconds; nothing reads it
    RemoteInt MinEarnedCoin{"minEarnedCoin", 45};        ///< least crystals of a level reward
    RemoteInt MaxEarnedCoin{"maxEarnedCoin", 60};        ///< most crystals of a level reward
    int RewardAdCoinMultiplier = 3;                      ///< reward multiplier of the victory popup's video
    int MaxStageCount = 4;                               ///< upper bound of the stored stage
    bool PerformanceTestEnabled = false;                 ///< handed to the level controller, never consulted
    int RevealPrizeExtraCoinMultiplier = 2;              ///< prize machine popup's extra multiplier
    float GPLaunchTimeout = 3;                           ///< seconds from launch to the launch time-out
    float ITDuration = 2;                                ///< seconds of the camera blend between islands
    float ITWaitDuration = 2;                            ///< seconds from detonation to stage clear
    float ITFireworkSpacing = 14;                        ///< world units between transition fireworks
    float ITTransitionTime = 1.5f;                       ///< seconds of the transition reach
    float ITClenaupTime = 0.75f;                         ///< seconds of the transition cleanup
    float ITCleanupDelay = 0;                            ///< seconds before the transition cleanup

    /// The record RemoteGameSettings starts from, with the build's identifiers.
    static QorGmGameSettings DefaultGameSettings();

private:
    GameConfig();
};

}  // namespace cubeisles
