// The engine's audio: what the silent backend records through Audio::Play (the switch, the spacing of a
// repeating sound, the volume), the reading of clip files, which must refuse a damaged one rather than
// play it as noise, and the device's mixer.

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "support/EngineTest.h"

namespace cubeisles::test {
namespace {

class AudioTest : public EngineTest {
protected:
    void TearDown() override {
        Audio::SetSoundSwitch(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(AudioTest, PlaysAreRecordedWithTheirVolumeAndTimeUnlessSwitchedOffOrTooClose) {
    bool on = true;
    Audio::SetSoundSwitch([&] { return on; });
    Frames(3);
    EXPECT_TRUE(Audio::Play("blast", 1.7f));   // clamped
    EXPECT_FALSE(Audio::Play("blast", 0.0f));  // silent: not worth a voice
    EXPECT_TRUE(Audio::Play("land", 0.5f, 0.1f));
    EXPECT_FALSE(Audio::Play("land", 0.5f, 0.1f));  // the same frame: too close
    EXPECT_TRUE(Audio::Play("key", 0.5f, 0.1f));    // spacing is per sound
    Seconds(0.1f);
    EXPECT_TRUE(Audio::Play("land", 0.4f, 0.1f));  // a spacing later
    on = false;
    EXPECT_FALSE(Audio::Play("key"));

    const std::vector<PlayedSound>& played = Audio::Silent().Played();
    ASSERT_EQ(played.size(), 4u);
    const double start = played[0].GameTime;
    EXPECT_GT(start, 0);
    const std::vector<std::pair<std::string, float>> expected = {
        {"blast", 1}, {"land", 0.5f}, {"key", 0.5f}, {"land", 0.4f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(played[i].Name, expected[i].first) << i;
        EXPECT_FLOAT_EQ(played[i].Volume, expected[i].second) << i;
    }
    EXPECT_NEAR(played[3].GameTime - start, 0.1, 1e-3);

    Engine::Reset();
    EXPECT_TRUE(Audio::Silent().Played().empty()) << "a reset starts a fresh record";
}

std::vector<std::uint8_t> SmallClip() {
    PcmClip clip;
    clip.SampleRate = 22050;
    clip.Samples = {0, 1200, -32768, 32767, -5};
    return WavFile::Encode(clip);
}

TEST(WavFileTest, ClipsComeBackExactlyAndDamagedFilesAreRefusedWithAReason) {
    PcmClip back;
    ASSERT_TRUE(WavFile::Decode(SmallClip(), back));
    EXPECT_EQ(back.SampleRate, 22050);
    EXPECT_EQ(back.Samples, (std::vector<std::int16_t>{0, 1200, -32768, 32767, -5}));

    struct Damage {
        const char* What;
        void (*Apply)(std::vector<std::uint8_t>&);
        const char* Reason;
    };
    const Damage damages[] = {
        {"cut inside the header", [](std::vector<std::uint8_t>& b) { b.resize(10); }, "not a RIFF/WAVE file"},
        {"another format", [](std::vector<std::uint8_t>& b) { b[8] = 'A'; }, "not a RIFF/WAVE file"},
        {"stereo", [](std::vector<std::uint8_t>& b) { b[22] = 2; }, "not mono"},
        {"8-bit", [](std::vector<std::uint8_t>& b) { b[34] = 8; }, "not 16-bit"},
        {"compressed", [](std::vector<std::uint8_t>& b) { b[20] = 3; }, "not PCM"},
        {"a data size past the end",
         [](std::vector<std::uint8_t>& b) {
             b[40] = 0xFF;
             b[41] = 0xFF;
         },
         "a chunk runs past the end of the file"},
        {"samples cut off", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 4); },
         "a chunk runs past the end of the file"},
        {"no sample data", [](std::vector<std::uint8_t>& b) { b.resize(36); }, "no sample data"},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bytes = SmallClip();
        d.Apply(bytes);
        PcmClip clip;
        std::string error;
        EXPECT_FALSE(WavFile::Decode(bytes, clip, &error)) << d.What;
        EXPECT_EQ(error, d.Reason) << d.What;
    }
}

// The device's mixer on SDL's dummy driver (a real mixer without a sound card): it decodes every
// shipped clip, plays them over each other and stops, and refuses a file that is no clip.
TEST(MixerAudioBackendTest, TheMixerTakesEveryShippedClipAndPlaysThem) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        MixerAudioBackend mixer;
        ASSERT_TRUE(mixer.Open());
        const std::filesystem::path sounds = std::filesystem::path(CUBEISLES_CONTENT_DIR) / "sounds";
        int loaded = 0;
        for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
            EXPECT_TRUE(mixer.Load(entry.path().stem().string(), entry.path())) << entry.path();
            ++loaded;
        }
        EXPECT_GE(loaded, 10);
        EXPECT_FALSE(mixer.Load("settings", std::filesystem::path(CUBEISLES_CONTENT_DIR) / "settings.json"));
        for (int i = 0; i < 40; ++i) mixer.Play(i % 2 ? "land" : "blast", 0.5f);  // more than its voices
        mixer.Play("unknown", 1);
        mixer.StopAll();
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace cubeisles::test
