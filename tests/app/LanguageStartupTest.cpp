// The texts' language chosen the way the program chooses it at start-up (--language, else the settings
// file's "language"; a headless run never follows the machine's locale), then the game built and run
// until its HUD is up: the HUD shows the chosen language's texts, and a language nobody translated into
// leaves the game in English with a warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LanguageAndLinks.h"
#include "platform/io/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"
#include "support/GameFixture.h"

namespace cubeisles::test {
namespace {

struct LanguageCase {
    std::vector<std::string> Arguments;
    std::string Setting;  ///< the settings file's "language"
    std::string Language, Skip, FirstPraise;
};

class LanguageStartupTest : public GameFixture, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void TearDown() override {
        Texts::Reset();
        Settings::Reload();
        GameFixture::TearDown();
    }
    static std::string SkipLabel() {
        GameObject* skip = Hud()->_skipLevelContainer.Get()->FindChild("SkipButton");
        return Ui::ButtonLabel(*skip->GetComponent<Button>())->Text();
    }
};

TEST_P(LanguageStartupTest, TheHudShowsTheLanguageTheRunWasStartedIn) {
    const LanguageCase& c = GetParam();
    JsonValue settings = Settings::Current().Values();
    settings.Set(Texts::kLanguageSetting, c.Setting);
    Settings::SetCurrent(Settings(settings));
    const CommandLine cl = CommandLine::Parse(c.Arguments);
    ASSERT_EQ(cl.Error, "");
    ChooseTextLanguage(cl);
    EXPECT_EQ(Texts::Language(), c.Language);
    LaunchGame();
    ASSERT_NE(Hud(), nullptr);
    EXPECT_EQ(SkipLabel(), c.Skip);
    ASSERT_FALSE(Hud()->_perfectionTexts.empty());
    EXPECT_EQ(Hud()->_perfectionTexts.front(), c.FirstPraise);
    EXPECT_EQ(LogContains(LogKind::Warning, "no texts in language"), c.Arguments.back() == "xx");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LanguageStartupTest,
    ::testing::Values(LanguageCase{{"--headless"}, "", "en", "SKIP", "PERFECT!"},
                      LanguageCase{{"--headless", "--language", "de"}, "", "de", "ÜBERSPRINGEN", "PERFEKT!"},
                      LanguageCase{{"--headless"}, "de", "de", "ÜBERSPRINGEN", "PERFEKT!"},
                      LanguageCase{{"--headless", "--language", "en"}, "de", "en", "SKIP", "PERFECT!"},
                      LanguageCase{{"--headless", "--language", "xx"}, "", "en", "SKIP", "PERFECT!"}));

TEST(LanguageOptionTest, OnlyALowerCaseCodeIsALanguage) {
    EXPECT_EQ(CommandLine::Parse({"--language", "de"}).Language, "de");
    for (const char* bad : {"DE", "d", "deutsch", "../x", "de_DE"})
        EXPECT_EQ(CommandLine::Parse({"--language", bad}).Error,
                  std::string("--language needs a language code such as de, got ") + bad);
}

}  // namespace
}  // namespace cubeisles::test
