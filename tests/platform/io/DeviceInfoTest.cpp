/*
 * Checks what DeviceInfo tells about the player's machine: the language name and code taken from a
 * POSIX locale string, a device id that lasts as long as its preference file, and the plain facts
 * of the desktop build.
 */
#include "platform/io/DeviceInfo.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/io/PreferenceStore.h"
#include "support/TempDirectory.h"

using namespace cubeisles;
using cubeisles::test::TempDirectory;

namespace {

TEST(DeviceInfoTest, LanguageOfALocaleIsItsEnglishName) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German"},
        {"en_US", "English"},
        {"C", "English"},
        {"POSIX", "English"},
        {"pt_BR.utf8@euro", "Portuguese"},
        {"nb_NO", "Norwegian"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_CN", "ChineseSimplified"},
        {"zh", "Chinese"},
        {"sr_RS@latin", "SerboCroatian"},
        {"xx_YY", "Unknown"},
        {"", "Unknown"},
    };
    // The encoding after the dot and the modifier after the @ do not count. The territory matters
    // for Chinese, where it picks the script, and plain "zh" stays without one.
    for (auto [locale, name] : cases) EXPECT_EQ(DeviceInfo::LanguageNameOfLocale(locale), name) << locale;
}

TEST(DeviceInfoTest, LanguageCodeOfALocaleNamesItsTermTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"},     {"EN_us", "en"}, {"C", "en"},   {"POSIX", "en"},
        {"pt_BR.utf8@euro", "pt"}, {"fil", "fil"},  {"../de", ""}, {"", ""},
    };
    // The code comes out in lower case and may have three letters. Text that does not start with a
    // language code gives an empty string.
    for (auto [locale, code] : cases) EXPECT_EQ(DeviceInfo::LanguageCodeOfLocale(locale), code) << locale;
}

TEST(DeviceInfoTest, DeviceIdIsARandomUuidMadeOnceAndKept) {
    TempDirectory dir;
    const auto file = dir / PreferenceStore::kFileName;
    std::string first;
    {
        // This store is gone before the file is opened again, so the second one can only know the
        // id from disk.
        PreferenceStore store(file);
        first = DeviceInfo::UniqueDeviceId(store);
        EXPECT_EQ(DeviceInfo::UniqueDeviceId(store), first);
    }
    // The fixed 4 is the version of a random UUID, and 8, 9, a or b the variant digit.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    PreferenceStore reopened(file);
    EXPECT_EQ(DeviceInfo::UniqueDeviceId(reopened), first);

    TempDirectory other;
    PreferenceStore elsewhere(other / PreferenceStore::kFileName);
    EXPECT_NE(DeviceInfo::UniqueDeviceId(elsewhere), first);
}

TEST(DeviceInfoTest, DescribesTheDesktop) {
    EXPECT_EQ(DeviceInfo::Platform(), DevicePlatform::Desktop);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    EXPECT_EQ(DeviceInfo::ProductName(), "cubeisles");
}

}  // namespace
