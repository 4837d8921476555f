#pragma once
// The framework's part of the game configuration: facts about the application and platform that every
// game shares (game id, ads and subscription switches, store link, server address, platform id,
// environment, client version). The game's configuration derives from it and installs itself as the
// current one, so framework code reads the game's values without knowing the game.

#include <cstdint>
#include <string>

namespace cubeisles {

class QorGameConfig {
public:
    /// Settings keys this class reads (content/settings.json).
    static constexpr const char* kServerUrlSetting = "gameMasterBaseUrl";
    static constexpr const char* kApplicationVersionSetting = "applicationVersion";
    static constexpr const char* kTrustedCertificateSetting = "trustedCertificateFile";

    QorGameConfig() = default;
    virtual ~QorGameConfig() = default;
    QorGameConfig(const QorGameConfig&) = delete;
    QorGameConfig& operator=(const QorGameConfig&) = delete;

    /// The configuration installed by the game, or a framework default when none is.
    static QorGameConfig& Current();
    /// Installs the game's configuration (none goes back to the default); the caller keeps it alive.
    static void SetCurrent(QorGameConfig* config);

    virtual int GameId() const { return 0; }
    virtual bool IsAdsActive() const { return false; }
    virtual bool IsSubscriptionModeActive() const { return _isSubscriptionModeActive; }
    virtual int HandHeldVibrationThreshold() const { return 4; }
    virtual std::string StoreUrl() const { return {}; }
    virtual std::string OneSignalSdkKey() const { return {}; }
    virtual std::string UiVariation() const { return "Default"; }
    /// The application's product name from the platform.
    std::string AppName() const;

    /// The game-master server's base URL from the settings, without a trailing slash.
    static std::string QorReportingServerUrl();
    /// 1 on iOS, 2 on Android, otherwise SimulatePlatform.
    static int PlatformId();
    /// 1 in a development build, 3 otherwise.
    static std::uint8_t Environment();
    /// The application's version text (the settings' "applicationVersion"), read as a decimal number;
    /// 0 when it is not one (reported once, by the version provider).
    static float ClientVersion();
    /// Reads a version text as a decimal number in invariant notation. A text with more than one point
    /// ("1.3.2") gives its leading number (1.3) and one that does not start with a number gives 0.
    static float ParseClientVersion(const std::string& versionText);

    /// The certificate check of every https request: peer and host always verified, against the system's
    /// roots, or only the certificates of the settings' "trustedCertificateFile" (a PEM file; a relative
    /// path is taken from the settings file's folder) when one is named. The start-up controller calls it.
    static void InstallCertificateCheck();

    /// The platform id reported on neither iOS nor Android; the start-up controller sets it.
    static inline int SimulatePlatform = 0;

protected:
    bool _isSubscriptionModeActive = false;
};

}  // namespace cubeisles
