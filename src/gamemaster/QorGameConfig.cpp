#include "gamemaster/QorGameConfig.h"

#include <charconv>

#include "platform/core/PlatformLog.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Settings.h"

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
    return SimulatePlatform;
}

std::uint8_t QorGameConfig::Environment() {
    return DeviceInfo::IsDevelopmentBuild() ? 1 : 3;
}

void QorGameConfig::InstallCertificateCheck() {
    std::filesystem::path file = Settings::Current().GetString(kTrustedCertificateSetting);
    if (!file.empty() && file.is_relative()) file = Settings::File().parent_path() / file;
    HttpClient::Instance().SetTrustedCertificateFile(file.string());
}

float QorGameConfig::ClientVersion() {
    return ParseClientVersion(Settings::Current().GetString(kApplicationVersionSetting, "1.0"));
}

float QorGameConfig::ParseClientVersion(const std::string& versionText) {
    const char* begin = versionText.data();
    const char* end = begin + versionText.size();
    float value = 0;
    // Only plain digits and one point: no sign, exponent or blanks, which a version never has.
    const char* stop = begin;
    bool point = false;
    while (stop != end && ((*stop >= '0' && *stop <= '9') || (*stop == '.' && !point))) {
        point = point || *stop == '.';
        ++stop;
    }
    auto result = std::from_chars(begin, stop, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr == begin) {
        PlatformLog::Write(LogKind::Error, "Application version is not a number, 0 is used: " + versionText);
        return 0;
    }
    if (result.ptr != end)
        PlatformLog::Write(LogKind::Warning,
                           "Application version is not a plain decimal number, its leading number "
                           "is used: " +
                               versionText);
    return value;
}

}  // namespace cubeisles
