// The sounds in content/sounds are what tools/sounds makes (regenerate with `soundgen --out
// content/sounds` after changing a design), every sound the game plays ships, and the lot stays small.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "SoundDesigns.h"
#include "game/config/GameSound.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/audio/WavFile.h"

namespace cubeisles::test {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(CUBEISLES_CONTENT_DIR) / "sounds";

TEST(ShippedSoundsTest, EveryCommittedClipIsWhatItsDesignMakes) {
    std::set<std::string> designed;
    for (const soundgen::SoundDesign& design : soundgen::Designs()) {
        SCOPED_TRACE(design.Name);
        designed.insert(design.Name);
        PcmClip committed;
        std::string error;
        ASSERT_TRUE(WavFile::Read(kSounds / (design.Name + ".wav"), committed, &error)) << error;
        const PcmClip made = design.Make();
        ASSERT_EQ(committed.SampleRate, made.SampleRate);
        ASSERT_EQ(committed.Samples.size(), made.Samples.size()) << "regenerate with soundgen --out";
        int worst = 0;
        for (std::size_t i = 0; i < made.Samples.size(); ++i)
            worst = std::max(worst, std::abs(committed.Samples[i] - made.Samples[i]));
        // A sample or two of rounding between maths libraries is no change of design.
        EXPECT_LE(worst, 2) << "regenerate with soundgen --out";
        EXPECT_GT(made.Seconds(), 0.02);
        EXPECT_LT(made.Seconds(), 2.0) << "effects are short";
    }
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
        EXPECT_TRUE(designed.count(entry.path().stem().string())) << entry.path() << " has no design";
        bytes += entry.file_size();
    }
    EXPECT_LT(bytes, 1u << 20) << "the repository stays light";
}

TEST(ShippedSoundsTest, EverySoundTheGamePlaysLoads) {
    SilentAudioBackend backend;
    for (const char* name : GameSound::All)
        EXPECT_TRUE(backend.Load(name, kSounds / (std::string(name) + ".wav"))) << name;
    EXPECT_EQ(backend.Loaded().size(), std::size(GameSound::All));
}

}  // namespace
}  // namespace cubeisles::test
