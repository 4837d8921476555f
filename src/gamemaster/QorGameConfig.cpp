/*
 * Gives framework code one place to ask for the game's configuration, and reads the shared facts
 * from the settings, the device and the version provider. The installed configuration is a plain
 * pointer that is not owned here; while it is null, a built-in default answers. The static readers
 * cache nothing and ask their source at each call.
 */
#include "gamemaster/QorGameConfig.h"

#include "platform/io/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Settings.h"
#include "runtime/VersionProvider.h"

namespace cubeisles {
namespace {

QorGameConfig*& Installed() {
    static QorGameConfig* installed = nullptr;
    return installed;
}

}  // namespace

QorGameConfig& QorGameConfig::Current() {
    static QorGameConfig fallback;
    QorGameConfig* installed = Installed();
    return installed ? *installed : fallback;
}

void QorGameConfig::SetCurrent(QorGameConfig* config) {
    Installed() = config;
}

std::string QorGameConfig::AppName() const {
    return DeviceInfo::ProductName();
}

std::string QorGameConfig::QorReportingServerUrl() {
    std::string url = Settings::Current().GetString(kServerUrlSetting, "http://127.0.0.1:8787");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

int QorGameConfig::PlatformId() {
    switch (DeviceInfo::Platform()) {
        case DevicePlatform::IPhone:
            return 1;
        case DevicePlatform::Android:
            return 2;
        case DevicePlatform::Desktop:
            break;
    }
    // Reached on the desktop only, as the phone cases return above.
    return SimulatePlatform;
}

std::uint8_t QorGameConfig::Environment() {
    return DeviceInfo::IsDevelopmentBuild() ? 1 : 3;
}

void QorGameConfig::InstallCertificateCheck() {
    std::filesystem::path file = Settings::Current().GetString(kTrustedCertificateSetting);
    // With settings in "content/settings.json", "certs/a.pem" becomes "content/certs/a.pem". An
    // empty value is not joined, because that would name the folder itself.
    if (!file.empty() && file.is_relative()) file = Settings::File().parent_path() / file;
    HttpClient::Instance().SetTrustedCertificateFile(file.string());
}

float QorGameConfig::ClientVersion() {
    return VersionProvider::ApplicationVersion().value_or(0.0f);
}

float QorGameConfig::ParseClientVersion(const std::string& versionText) {
    return VersionProvider::ParseApplicationVersion(versionText).value_or(0.0f);
}

}  // namespace cubeisles
