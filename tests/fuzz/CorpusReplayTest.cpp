// Every input of the fuzz corpus (tests/fuzz/corpus: the seeds, and each input a fuzz run found a fault
// with) replayed through the readers in the ordinary test build, so that a fault once fixed stays fixed
// without clang or a fuzz run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/ContentFuzzChecks.h"

namespace cubeisles::fuzz {
namespace {

namespace fs = std::filesystem;

TEST(CorpusReplayTest, EveryKeptInputPassesTheChecksOfItsReader) {
    const fs::path corpus = fs::path(CUBEISLES_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    const struct {
        const char* Folder;
        std::string (*Check)(std::string_view);
    } readers[] = {{"island", &CheckIslandTemplate}, {"levels", &CheckLevels}, {"settings", &CheckSettings}};
    for (const auto& reader : readers) {
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(corpus / reader.Folder))
            inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        EXPECT_FALSE(inputs.empty()) << reader.Folder;
        for (const auto& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(reader.Check(text.str()), "") << input;
        }
    }
}

// The seeds are well-formed: a fuzz run starts from inputs that reach deep into the readers.
TEST(CorpusReplayTest, TheSeedsAreAccepted) {
    const fs::path corpus = fs::path(CUBEISLES_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    for (const char* seed :
         {"minimal.json", "tower-key.json", "pyramid-animated.json", "bridge-moving-water.json"}) {
        std::string error;
        std::ifstream in(corpus / "island" / seed, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(ParseIslandTemplate(text.str(), seed, &error)) << seed << ": " << error;
    }
    std::ifstream in(corpus / "levels" / "five-designs.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(LevelsCollection::Parse(text.str(), "five-designs.json", FuzzTemplates()));
}

}  // namespace
}  // namespace cubeisles::fuzz
