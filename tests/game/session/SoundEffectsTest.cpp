// The game's sounds in the game scene as the program builds it, heard through the silent backend that
// headless runs use: the blast once per detonation (and nothing at all with the sound switch off), the
// landing patter and the victory sting of the shipped first island, and the HUD's stored sound switch.

#include "game/session/SoundEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "game/config/GameSound.h"
#include "game/screens/SoundButtonElement.h"
#include "game/world/AimSurvey.h"
#include "game/world/ProjectileBehaviour.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiInput.h"
#include "support/GameFixture.h"

namespace cubeisles::test {
namespace {

// This is the backend's own list by reference, so it grows as sounds play and empties on
// ClearPlayed; use PlayedOf for a copy that outlasts both.
const std::vector<PlayedSound>& Played() {
    return Audio::Silent().Played();
}
// Keeps the order of the backend's list, which the tests rely on when they pair the nth sound with
// the nth detonation or compare neighbouring landings.
std::vector<PlayedSound> PlayedOf(const std::string& name) {
    std::vector<PlayedSound> out;
    for (const PlayedSound& s : Played())
        if (s.Name == name) out.push_back(s);
    return out;
}

class SoundSwitchTest : public GameFixture, public testing::WithParamInterface<bool> {};

TEST_P(SoundSwitchTest, TheBlastSoundsOncePerDetonationAndNothingPlaysWithTheSwitchOff) {
    const bool on = GetParam();
    StoreProgress(3, 1);  // Tower, then House: two blasts
    LaunchGame();
    PlayerData::Instance().SetSound(on);
    // Cleared after the launch and the switch, so sounds from starting the game can't count; with
    // the switch off a single leftover would fail the test.
    Audio::Silent().ClearPlayed();
    std::vector<double> detonations;
    // The handler writes to `detonations` by reference. That vector is declared first and so
    // destroyed last, after the subscription.
    Subscription heard = ProjectileBehaviour::Detonated.Subscribe(
        [&](ProjectileBehaviour*) { detonations.push_back(Time::GameTime()); });

    ClearStage();
    Shoot();
    ASSERT_TRUE(RunUntil([&] { return detonations.size() == 2; }, 5));
    // Another second of play lets sounds that follow the second blast reach the list before it is
    // judged.
    Seconds(1);

    if (!on) {
        // The message is evaluated only when the check fails, so Played()[0] is never read from an
        // empty list.
        EXPECT_TRUE(Played().empty()) << "first of " << Played().size() << ": " << Played()[0].Name;
        return;
    }
    const std::vector<PlayedSound> blasts = PlayedOf(GameSound::Blast);
    ASSERT_EQ(blasts.size(), 2u);
    for (std::size_t i = 0; i < blasts.size(); ++i) {
        // Both times come from the game clock, so a blast sounded even one frame after its
        // detonation fails.
        EXPECT_DOUBLE_EQ(blasts[i].GameTime, detonations[i]) << "blast " << i << " sounds as it happens";
        // The small test island: every one of its 36 cubes is in reach, far from the loudest boom.
        EXPECT_FLOAT_EQ(blasts[i].Volume, SoundEffects::BlastVolume(36));
    }
    // One launch for each of the two shots.
    EXPECT_EQ(PlayedOf(GameSound::Launch).size(), 2u);
    EXPECT_GE(PlayedOf(GameSound::Firework).size(), 1u)
        << "the band to the second island is lined with bursts";
}

INSTANTIATE_TEST_SUITE_P(Switch, SoundSwitchTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& on) { return on.param ? "On" : "Off"; });

class SoundEffectsTest : public GameFixture {};

TEST_F(SoundEffectsTest, TheFirstShippedIslandBoomsLoudPattersDownAndEndsOnTheVictorySting) {
    ShippedContent = true;
    LaunchGame();
    Audio::Silent().ClearPlayed();
    AimSurvey survey;
    // Survey returns false until the island's cubes are built, so it is retried until it succeeds
    // and leaves its result in `survey`.
    ASSERT_TRUE(RunUntil([&] { return survey.Survey(*CurrentIsland()); }, 5));
    ASSERT_TRUE(survey.BestAim().has_value());
    Shoot(*survey.BestAim());
    // The first level is one island: its clear is the victory.
    ASSERT_TRUE(RunUntil([&] { return Count("LevelUp") > 0; }, 10)) << "the surveyed shot clears it";
    Seconds(2);

    const std::vector<PlayedSound> blasts = PlayedOf(GameSound::Blast);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_GT(blasts[0].Volume, 0.9f) << "the first island is a big one";

    const std::vector<PlayedSound> landings = PlayedOf(GameSound::Land);
    EXPECT_GE(landings.size(), 5u) << "blasted cubes are heard coming down";
    // Starts at 1 because each landing is measured against the one before; the 1e-4 absorbs
    // rounding in the clock.
    for (std::size_t i = 1; i < landings.size(); ++i)
        EXPECT_GE(landings[i].GameTime - landings[i - 1].GameTime, GameSound::LandSpacing - 1e-4)
            << "landing " << i << " follows the one before too closely";
    for (const PlayedSound& s : landings) EXPECT_GT(s.GameTime, blasts[0].GameTime);
    // An ASSERT, because the next line indexes the first sting and must not run without one.
    ASSERT_EQ(PlayedOf(GameSound::Victory).size(), 1u);
    EXPECT_GT(PlayedOf(GameSound::Victory)[0].GameTime, blasts[0].GameTime);
}

TEST_F(SoundEffectsTest, TheHudSoundSwitchIsStoredAndSilencesThePlay) {
    LaunchGame();
    InGamePanel* hud = Hud();
    ASSERT_NE(hud, nullptr);
    SoundButtonElement* button = hud->_soundButton.Get();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetGameObject()->ActiveInHierarchy()) << "the switch is shown";
    const Vector2 at = button->GetGameObject()->GetComponent<RectNode>()->ScreenPoint();
    // A full click at one point, then a frame for the game to act on it.
    auto press = [&] {
        UiInput::PointerDown(at);
        UiInput::PointerUp(at);
        Frames(1);
    };
    Audio::Silent().ClearPlayed();

    press();
    EXPECT_FALSE(PlayerData::Instance().Sound());
    // Writes the changed setting out, so that the next line reads the stored value and not just
    // the one in memory.
    PlayerStats::SaveDirtyStats();
    // The default is the opposite of the expected value, so a key that was never written fails
    // too; the check after the second press uses false for the same reason.
    EXPECT_FALSE(Prefs().GetBool("Sound", true)) << "stored like the vibration switch";
    EXPECT_TRUE(button->_offContainer->ActiveSelf());
    EXPECT_FALSE(button->_onContainer->ActiveSelf());
    EXPECT_EQ(PlayedOf(GameSound::Button).size(), 1u) << "the press that switches it off is still heard";
    // Drops the button's own click, leaving the empty check below to judge the shot alone.
    Audio::Silent().ClearPlayed();
    Shoot();
    Seconds(1);
    EXPECT_TRUE(Played().empty());

    press();
    EXPECT_TRUE(PlayerData::Instance().Sound());
    PlayerStats::SaveDirtyStats();
    EXPECT_TRUE(Prefs().GetBool("Sound", false));
    EXPECT_TRUE(button->_onContainer->ActiveSelf());
}

}  // namespace
}  // namespace cubeisles::test
