/*
 * Describes the machine and the build: system, model, language, product name, platform and a
 * lasting device id. System and model are read from the kernel and a few system files once and
 * then kept, whereas the language is taken from the environment on every call. Product name and
 * development flag live in one process-wide record that the setters change. The device id is the
 * only value that outlives the run, by way of the preference store.
 */
#include "platform/io/DeviceInfo.h"

#include <sys/random.h>
#include <sys/utsname.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/core/PlatformLog.h"
#include "platform/io/PreferenceStore.h"

namespace cubeisles {
namespace {

// Starting values only: NDEBUG decides the development flag until SetDevelopmentBuild replaces it.
struct Settings {
    std::string ProductName = "cubeisles";
#ifdef NDEBUG
    bool DevelopmentBuild = false;
#else
    bool DevelopmentBuild = true;
#endif
};

Settings& State() {
    static Settings settings;
    return settings;
}

std::string Trim(std::string text) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a byte of UTF-8 text can be where char is signed.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    while (!text.empty() && !notSpace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && !notSpace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// A file that is missing or unreadable gives an empty string, the same as a blank line, so callers
// need only test for empty.
std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    if (file) std::getline(file, line);
    return Trim(line);
}

// PRETTY_NAME of /etc/os-release, without its quotes.
std::string DistributionName() {
    // The first file with a PRETTY_NAME line decides. One that cannot be opened yields no lines,
    // and the loop moves on to the next.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            // rfind with position 0 tests the start of the line only. The prefix is 12 characters
            // long, hence the substr below.
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.substr(1, value.size() - 2);
            return Trim(value);
        }
    }
    return {};
}

struct Language {
    const char* Code;
    const char* Name;
};

// ISO 639-1 codes (and the old codes some systems still use) with the English names the server expects.
constexpr std::array<Language, 48> kLanguages{{
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},       {"cs", "Czech"},
    {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},
    {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
}};

// Builds a random UUID in lower-case text. Six of the 128 bits are fixed by version and variant,
// which leaves 122 random ones.
std::string NewUuid() {
    std::array<std::uint8_t, 16> bytes{};
    // A failed or short read counts as no read at all: every byte is then filled again from
    // random_device.
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
    }
    // Only the high half of the byte is replaced: 0xA7 becomes 0x47, so the third group of the
    // text starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes go in before bytes 4, 6, 8 and 10, which puts them at text positions 8, 13, 18
        // and 23, where LooksLikeUuid expects them. The two must change together.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// Checks the shape only. Upper-case digits and other UUID versions pass, so an id that was not
// made by NewUuid is kept as well.
bool LooksLikeUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

// The machine's system and model do not change while the program runs: read once, not with every
// server request that reports them.
std::string DeviceInfo::OperatingSystem() {
    static const std::string read = [] {
        utsname names{};
        std::string text = "Linux";
        // If uname fails, the plain "Linux" set above stays, and the distribution and word size
        // are still appended.
        if (uname(&names) == 0) text = std::string(names.sysname) + " " + names.release;
        if (std::string distribution = DistributionName(); !distribution.empty()) text += " " + distribution;
        // This is the pointer size of the running program, so a 32-bit build reports 32bit even on
        // a 64-bit system.
        text += sizeof(void*) == 8 ? " 64bit" : " 32bit";
        return text;
    }();
    return read;
}

std::string DeviceInfo::DeviceModel() {
    static const std::string read = []() -> std::string {
        std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
        std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
        // The vendor is used only beside a product name. Without a product the answer falls back
        // to the processor type, for example "PC (x86_64)", and to a bare "PC" if uname fails too.
        if (!product.empty()) return vendor.empty() ? product : product + " (" + vendor + ")";
        utsname names{};
        if (uname(&names) == 0) return std::string("PC (") + names.machine + ")";
        return "PC";
    }();
    return read;
}

std::string DeviceInfo::LanguageNameOfLocale(std::string_view locale) {
    // "ll_CC.charset@modifier": the language is everything before the first '_', '-', '.' or '@'.
    const std::size_t end = locale.find_first_of("_-.@");
    // With no separator, end is npos and the whole text is the code. "pt_BR.UTF-8" gives "pt" and
    // so Portuguese; an empty locale matches nothing and ends as "Unknown".
    std::string code(locale.substr(0, end));
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code == "c" || code == "posix") return "English";
    if (code == "zh") {
        // Chinese is split by script or region, which stand after the language code. "zh_TW.UTF-8"
        // leaves "_TW.UTF-8" and gives ChineseTraditional, while a bare "zh" leaves nothing and
        // gives Chinese. Upper-casing lets "zh_Hant" match as well.
        std::string rest(end == std::string_view::npos ? std::string_view{} : locale.substr(end));
        for (auto& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (rest.find("HANT") != std::string::npos || rest.find("_TW") != std::string::npos ||
            rest.find("_HK") != std::string::npos || rest.find("_MO") != std::string::npos)
            return "ChineseTraditional";
        if (rest.find("HANS") != std::string::npos || rest.find("_CN") != std::string::npos ||
            rest.find("_SG") != std::string::npos)
            return "ChineseSimplified";
        return "Chinese";
    }
    for (const auto& language : kLanguages)
        if (code == language.Code) return language.Name;
    return "Unknown";
}

std::string DeviceInfo::SystemLanguage() {
    // The variables that choose the language of messages, strongest first.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable with any text decides, even if its language turns out to be
        // "Unknown"; weaker ones are not consulted then. A variable set to nothing counts as
        // unset.
        if (value && value[0]) return LanguageNameOfLocale(value);
    }
    return "English";
}

// Unlike LanguageNameOfLocale this does not consult the table: any code made of letters is
// returned in lower case, known or not.
std::string DeviceInfo::LanguageCodeOfLocale(std::string_view locale) {
    std::string code(locale.substr(0, locale.find_first_of("_-.@")));
    for (auto& c : code) {
        // One character that is not a letter rejects the whole code; the empty result lets
        // SystemLanguageCode put "en" in its place.
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix") return "en";
    return code;
}

std::string DeviceInfo::SystemLanguageCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && value[0]) {
            std::string code = LanguageCodeOfLocale(value);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}

std::string DeviceInfo::ProductName() {
    return State().ProductName;
}
void DeviceInfo::SetProductName(std::string name) {
    State().ProductName = std::move(name);
}

// Settled when the program is compiled, so one binary always gives the same answer.
DevicePlatform DeviceInfo::Platform() {
#if defined(__ANDROID__)
    return DevicePlatform::Android;
#elif defined(CUBEISLES_PLATFORM_IOS)  // set by an iOS port's build
    return DevicePlatform::IPhone;
#else
    return DevicePlatform::Desktop;
#endif
}

bool DeviceInfo::IsDevelopmentBuild() {
    return State().DevelopmentBuild;
}
void DeviceInfo::SetDevelopmentBuild(bool value) {
    State().DevelopmentBuild = value;
}

// Returns the stored id while it has the form of a UUID. Otherwise a new one is made and written
// under the same key, replacing a malformed value, so that later calls on this store can find it.
std::string DeviceInfo::UniqueDeviceId(PreferenceStore& store) {
    if (store.HasKey(kDeviceIdKey)) {
        std::string stored = store.GetString(kDeviceIdKey);
        if (LooksLikeUuid(stored)) return stored;
        PlatformLog::Write(LogKind::Warning, "The stored device id is not usable; a new one is made.");
    }
    std::string id = NewUuid();
    store.SetString(kDeviceIdKey, id);
    return id;
}

std::string DeviceInfo::UniqueDeviceId() {
    // The current store is asked for on each call and the id is not cached here, so the answer
    // follows whichever store is current.
    return UniqueDeviceId(PreferenceStore::Current());
}

}  // namespace cubeisles
