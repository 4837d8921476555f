// The shipped term tables: every language has every English term, with the same parameters (a
// translation that drops "{percent}" or invents "{percent2}" would show wrong or not at all), no term
// English does not have; every term the code names is in English, and every English term is named by
// the code (a term nothing shows is a rename that left its old name behind).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/NamedFormat.h"
#include "runtime/Texts.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string>;

const fs::path kTexts = fs::path(CUBEISLES_SOURCE_DIR) / "content" / "texts";

Table Load(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> terms;
    std::string error;
    EXPECT_TRUE(Texts::LoadTable(file, terms, error)) << file << ": " << error;
    return Table(terms.begin(), terms.end());
}

TEST(TermTablesTest, EveryLanguageHasEveryEnglishTermWithItsParameters) {
    const Table english = Load(kTexts / "en.json");
    ASSERT_FALSE(english.empty());
    int languages = 0;
    for (const auto& entry : fs::directory_iterator(kTexts)) {
        if (entry.path().extension() != ".json" || entry.path().stem() == "en") continue;
        ++languages;
        const std::string code = entry.path().stem().string();
        const Table table = Load(entry.path());
        for (const auto& [term, text] : english) {
            auto it = table.find(term);
            if (it == table.end()) {
                ADD_FAILURE() << code << " lacks the term " << term;
                continue;
            }
            EXPECT_EQ(NamedFormat::Parameters(it->second), NamedFormat::Parameters(text))
                << code << " " << term << ": \"" << it->second << "\" against \"" << text << "\"";
            EXPECT_FALSE(it->second.empty()) << code << " " << term;
        }
        for (const auto& [term, text] : table)
            EXPECT_TRUE(english.count(term)) << code << " has a term English does not: " << term;
    }
    EXPECT_GE(languages, 1) << "English and at least one more language ship";

    // Every text fills in with its own parameters (a stray brace would show the raw text instead).
    for (const auto& entry : fs::directory_iterator(kTexts))
        for (const auto& [term, text] : Load(entry.path())) {
            std::vector<NamedArgument> arguments;
            for (const std::string& name : NamedFormat::Parameters(text)) arguments.push_back({name, "1"});
            std::string out, error;
            EXPECT_TRUE(NamedFormat::TryFormat(text, arguments, out, error))
                << entry.path().filename() << " " << term << ": " << error;
        }
}

TEST(TermTablesTest, TheCodeAndTheEnglishTableNameTheSameTerms) {
    const Table english = Load(kTexts / "en.json");
    // Terms are written whole in the code ("Screen/Name"), so that this finds every one.
    const std::regex named(R"re("([A-Z][A-Za-z0-9]*(?:/[A-Z][A-Za-z0-9]*)+)")re");
    std::set<std::string> asked;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(CUBEISLES_SOURCE_DIR) / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), named);
             it != std::sregex_iterator(); ++it)
            asked.insert((*it)[1].str());
    }
    EXPECT_GT(asked.size(), 20u) << "the screens ask for their texts by term";
    for (const std::string& term : asked) EXPECT_TRUE(english.count(term)) << "no English text for " << term;
    for (const auto& [term, text] : english) EXPECT_TRUE(asked.count(term)) << "nothing shows " << term;
}

}  // namespace
}  // namespace cubeisles::test
