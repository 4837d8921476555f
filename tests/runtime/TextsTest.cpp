// The term lookup: a language's table over English, named parameters filled through the formatting
// library, and every way a table can let a screen down (a missing term, a broken text, a missing
// language) showing something readable and saying so in the log, once.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/io/NamedFormat.h"
#include "runtime/Texts.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {
namespace {

// Gives each test its own folder of language tables: a full English one, a German one with gaps
// and a French one that is no table at all.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write("en", R"({"Hud/Skip": "SKIP", "Over/Progress": "{percent}% COMPLETED",
                        "Rate/Title": "Rate {AppName}!", "Only/English": "ONLY", "Broken/Text": "BROKEN"})");
        // German lacks "Only/English", which forces the fallback, and its "Broken/Text" has a
        // brace that never closes, which makes filling fail.
        Write("de", R"({"Hud/Skip": "ÜBERSPRINGEN", "Over/Progress": "{percent}% GESCHAFFT",
                        "Rate/Title": "Bewerte {AppName}!", "Broken/Text": "{count"})");
        // Valid JSON but an array, so the file exists and still can't serve as a table.
        Write("fr", R"(["not", "an", "object"])");
        Texts::SetFolder(Dir.Path());
    }
    // Texts keeps its folder, language and shared parameters in static state, so without this the
    // "AppName" set in one test would reach the next.
    void TearDown() override { Texts::Reset(); }

    void Write(const std::string& code, const std::string& json) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it. Binary mode keeps the bytes as they are given.
        std::ofstream(Dir / (code + ".json"), std::ios::binary) << json;
    }
    int Count(LogKind kind, const std::string& text) const {
        int n = 0;
        // The comparison binds tighter than the +=, so each entry adds 1 when both kind and text
        // match and 0 otherwise.
        for (const auto& e : Log.Entries) n += e.Kind == kind && e.Text.find(text) != std::string::npos;
        return n;
    }

    TempDirectory Dir;
    LogCapture Log;
};

TEST_F(TextsTest, ALanguageShowsItsOwnTextsAndEnglishWhereItHasNone) {
    Texts::SetParameter("AppName", "Cube Isles");
    struct Case {
        std::string Language, Term;
        std::vector<NamedArgument> Arguments;
        std::string Shown;
    };
    // Each row is one lookup. For example, "Over/Progress" in "de" with percent = 40 takes the
    // German pattern and gives "40% GESCHAFFT", and the extra argument "unused" does no harm.
    const std::vector<Case> cases = {
        {"en", "Hud/Skip", {}, "SKIP"},
        {"en", "Over/Progress", {{"percent", "40"}}, "40% COMPLETED"},
        {"en", "Rate/Title", {}, "Rate Cube Isles!"},                     // a parameter set for all
        {"en", "Rate/Title", {{"AppName", "Islands"}}, "Rate Islands!"},  // the caller's wins
        {"de", "Hud/Skip", {}, "ÜBERSPRINGEN"},
        {"de", "Over/Progress", {{"percent", "40"}, {"unused", "x"}}, "40% GESCHAFFT"},
        {"de", "Only/English", {}, "ONLY"},              // falls back
        {"de", "Broken/Text", {}, "{count"},             // shown unfilled
        {"de", "Nowhere/At/All", {}, "Nowhere/At/All"},  // the term's name
    };
    for (const Case& c : cases) {
        // Stops at once on failure, since the lookup would otherwise be checked against the wrong
        // language.
        ASSERT_TRUE(Texts::SetLanguage(c.Language));
        EXPECT_EQ(Texts::Get(c.Term, c.Arguments), c.Shown) << c.Language << " " << c.Term;
    }
    EXPECT_TRUE(Count(LogKind::Error, "\"Broken/Text\" in language \"de\" cannot be filled in") > 0);
    EXPECT_TRUE(Count(LogKind::Error, "No text for the term \"Nowhere/At/All\"") > 0);
    // One warning per missing term, however often it is shown.
    ASSERT_TRUE(Texts::SetLanguage("de"));
    // The loop above has already shown this term in German. Setting the language again starts the
    // reporting afresh, and clearing the log leaves only the three lookups below to be counted.
    Log.Entries.clear();
    for (int i = 0; i < 3; ++i) Texts::Get("Only/English");
    EXPECT_EQ(Count(LogKind::Warning, "\"Only/English\" has no text in language \"de\""), 1);
}

TEST_F(TextsTest, ALanguageWithoutAReadableTableLeavesEnglish) {
    for (const char* code : {"xx", "fr", "../en", ""}) {
        // German is set before each attempt, so finding English afterwards proves that the failed
        // call switched back and did not just keep what was there.
        ASSERT_TRUE(Texts::SetLanguage("de"));
        EXPECT_FALSE(Texts::SetLanguage(code)) << code;
        EXPECT_EQ(Texts::Language(), "en") << code;
        EXPECT_EQ(Texts::Get("Hud/Skip"), "SKIP") << code;
    }
    // The two failures are reported differently: a language with no file is a warning, a file that
    // can't be used is an error.
    EXPECT_TRUE(Count(LogKind::Warning, "no texts in language \"xx\"") > 0);
    EXPECT_TRUE(Count(LogKind::Error, "texts of language \"fr\" cannot be read") > 0);
}

TEST_F(TextsTest, TheRunsLanguageIsTheFirstOfOptionSettingAndDevice) {
    struct Case {
        const char *Option, *Setting, *Device, *Chosen;
    };
    // An option or a setting beats the device's language, and the option is taken even when no
    // table exists for it. The device's language counts only if there is one, so "pt" ends as
    // "en".
    const Case cases[] = {
        {"de", "en", "en", "de"}, {"", "de", "en", "de"},
        {"", "", "de", "de"},     {"", "", "pt", "en"},    // a device language nobody translated into
        {"", "", "", "en"},       {"xx", "", "de", "xx"},  // asked for: SetLanguage reports it is missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts::ChooseLanguage(c.Option, c.Setting, c.Device), c.Chosen)
            << c.Option << "|" << c.Setting << "|" << c.Device;
    // French is listed although its table can't be read: having a file in the folder is enough.
    EXPECT_EQ(Texts::Languages(), (std::vector<std::string>{"de", "en", "fr"}));
}

TEST(NamedFormatTest, FillsNamedParametersAndReportsWhatItCannot) {
    struct Case {
        std::string Pattern;
        std::vector<NamedArgument> Arguments;
        bool Filled;
        std::string Text;
        std::vector<std::string> Parameters;
    };
    // Arguments are matched by name, not by position: "{a} and {b} and {a}" with b given first
    // still gives "1 and 2 and 1", and "a" is listed once. Doubled braces come out as single ones
    // and name no parameter.
    const std::vector<Case> cases = {
        {"{percent}% COMPLETED", {{"percent", "7"}}, true, "7% COMPLETED", {"percent"}},
        {"{a} and {b} and {a}", {{"b", "2"}, {"a", "1"}}, true, "1 and 2 and 1", {"a", "b"}},
        {"{{literal}} {x}", {{"x", "!"}}, true, "{literal} !", {"x"}},
        {"NO PARAMETERS", {{"extra", "ignored"}}, true, "NO PARAMETERS", {}},
        {"{missing}", {}, false, "", {"missing"}},
        {"{unclosed", {{"unclosed", "x"}}, false, "", {}},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_EQ(NamedFormat::TryFormat(c.Pattern, c.Arguments, out, error), c.Filled) << c.Pattern;
        // The output is compared only on success. On failure the error text has to say something.
        if (c.Filled) {
            EXPECT_EQ(out, c.Text) << c.Pattern;
        } else {
            EXPECT_FALSE(error.empty()) << c.Pattern;
        }
        // Parameters looks at the pattern alone, so "{missing}" is listed although nothing fills
        // it, while the unclosed pattern yields no names even though an argument of that name is
        // passed.
        EXPECT_EQ(NamedFormat::Parameters(c.Pattern), c.Parameters) << c.Pattern;
    }
}

}  // namespace
}  // namespace cubeisles::test
