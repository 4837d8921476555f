#pragma once
// Facts about the device the game runs on, as the server protocol and the logs report them: operating
// system, device model, system language (English name), product name, platform id, development-build
// flag, and a device id that is generated once and kept in the preference store. The id is random, never
// derived from a hardware serial, so it identifies an installation and nothing else.

#include <string>
#include <string_view>

namespace cubeisles {

class PreferenceStore;

/// The platform ids of the server protocol; a desktop run reports Desktop.
enum class DevicePlatform : int { Desktop = 0, IPhone = 1, Android = 2 };

class DeviceInfo {
public:
    /// Preference-store key of the device id.
    static constexpr const char* kDeviceIdKey = "DeviceUniqueId";

    /// The operating system's description, e.g. "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm) 64bit".
    static std::string OperatingSystem();
    /// The device model, e.g. "Standard PC (Q35 + ICH9, 2009) (QEMU)"; the machine type when unknown.
    static std::string DeviceModel();
    /// English name of the system language ("English", "German", ..., "Unknown").
    static std::string SystemLanguage();
    /// English name of the language of a POSIX locale text ("de_DE.UTF-8" → "German"); "C" and
    /// "POSIX" count as English, anything not recognised is "Unknown".
    static std::string LanguageNameOfLocale(std::string_view locale);
    /// Two-letter code of the system language ("de"), from the same variables; "en" for "C", "POSIX"
    /// or none set.
    static std::string SystemLanguageCode();
    /// The language code of a POSIX locale text ("de_DE.UTF-8" → "de"; "C" and "POSIX" → "en"),
    /// lower case; empty when it holds no letters-only code.
    static std::string LanguageCodeOfLocale(std::string_view locale);

    /// The product's name; "cubeisles" unless set.
    static std::string ProductName();
    static void SetProductName(std::string name);

    static DevicePlatform Platform();

    /// Whether this is a development build: true in builds without NDEBUG unless set otherwise.
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool value);

    /// The installation's device id (a random UUID), made and stored on first use.
    static std::string UniqueDeviceId(PreferenceStore& store);
    /// The same, in the process-wide preference store.
    static std::string UniqueDeviceId();
};

}  // namespace cubeisles
