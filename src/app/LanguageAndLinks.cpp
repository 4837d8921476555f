#include "app/LanguageAndLinks.h"

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameEventLog.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/Settings.h"
#include "platform/io/UrlOpener.h"
#include "runtime/Texts.h"

namespace cubeisles {

void ChooseTextLanguage(const CommandLine& cl) {
    // Another content folder may bring its own texts; one without any shows the shipped ones.
    if (!cl.ContentDir.empty()) {
        const std::filesystem::path folder = std::filesystem::path(cl.ContentDir) / "texts";
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) Texts::SetFolder(folder);
    }
    // A headless run does not follow the machine's locale: the same command gives the same run anywhere.
    const std::string device = cl.Headless ? std::string() : DeviceInfo::SystemLanguageCode();
    Texts::SetLanguage(
        Texts::ChooseLanguage(cl.Language, Settings::Current().GetString(Texts::kLanguageSetting), device));
}

void InstallUrlOpener(const CommandLine& cl) {
    if (!cl.Headless) {
        IUrlOpener::Install(std::make_unique<DesktopUrlOpener>());
        return;
    }
    auto recorder = std::make_unique<RecordingUrlOpener>();
    recorder->OnOpened = [](const std::string& url) {
        JsonValue fields = JsonValue::MakeObject();
        fields.Set("url", url);
        GameEventLog::Record("urlOpened", std::move(fields));
    };
    IUrlOpener::Install(std::move(recorder));
}

}  // namespace cubeisles
