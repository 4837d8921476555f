// The video player on clips made here with the ffmpeg tool: the frame shown at a position is the one the
// clip has there, the same on every run, looping at the end; a stopped player starts again from the
// beginning; a damaged or missing file fails with a reason and shows nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/render/VideoPlayer.h"
#include "support/TempDirectory.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

/// Red, green and blue for 0.2 s each at 10 frames a second: 0.6 s in all.
std::string MakeClip(const TempDirectory& dir) {
    const std::string path = (dir / "rgb.mp4").string();
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i color=c=red:s=32x32:r=10:d=0.2 -f lavfi -i color=c=lime:s=32x32:r=10:d=0.2 "
        "-f lavfi -i color=c=blue:s=32x32:r=10:d=0.2 -filter_complex '[0][1][2]concat=n=3:v=1' "
        "-c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" + path + "' </dev/null";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

/// The strongest channel of the middle pixel: 'r', 'g' or 'b'.
char Colour(const VideoPlayer& player) {
    const Rgba8 c = player.Frame()->Pixels().At(player.Frame()->Width() / 2, player.Frame()->Height() / 2);
    if (c.r > 128 && c.g < 100 && c.b < 100) return 'r';
    if (c.g > 128 && c.r < 100 && c.b < 100) return 'g';
    if (c.b > 128 && c.r < 100 && c.g < 100) return 'b';
    return '?';
}

/// The worker's verdict on the file (bounded wall time; the verdict itself does not depend on it).
VideoState Settle(VideoPlayer& player) {
    for (int i = 0; i < 2000 && player.State() == VideoState::Preparing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return player.State();
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoPlayer::SetExactTiming(true);
        Clip = MakeClip(Dir);
        if (Clip.empty()) GTEST_SKIP() << "the ffmpeg tool is needed to make the test clip";
    }
    TempDirectory Dir;
    std::string Clip;
};

TEST_F(VideoPlayerTest, ShowsTheFrameDueAtEachPositionTheSameOnEveryRunAndLoops) {
    auto play = [&] {
        VideoPlayer player;
        player.Prepare(Clip, 36, 48);
        EXPECT_EQ(Settle(player), VideoState::Prepared);
        player.Play();
        std::string seen;
        for (int frame = 0; frame < 84; ++frame) {  // 1.4 s of 1/60 s frames: two loops and a bit
            player.Advance(frame == 0 ? 0 : 1.0 / 60.0);
            if (frame % 6 == 3) seen.push_back(Colour(player));
        }
        EXPECT_EQ(player.Frame()->Width(), 36);
        EXPECT_EQ(player.Frame()->Height(), 48);
        return seen;
    };
    const std::string first = play();
    // One sample every 0.1 s, between frame changes: two of each colour per 0.6 s loop.
    EXPECT_EQ(first, "rrggbbrrggbbrr");
    EXPECT_EQ(play(), first);
}

TEST_F(VideoPlayerTest, StandsWhileNoTimePassesAndStartsAgainAfterStop) {
    VideoPlayer player;
    player.Prepare(Clip, 16, 16);
    ASSERT_EQ(Settle(player), VideoState::Prepared);
    player.Play();
    player.Advance(0.3);
    EXPECT_EQ(Colour(player), 'g');
    const int shown = player.FramesShown();
    for (int i = 0; i < 10; ++i) player.Advance(0);  // the game is paused
    EXPECT_EQ(player.FramesShown(), shown);
    EXPECT_EQ(Colour(player), 'g');
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    player.Advance(0.05);
    EXPECT_EQ(Colour(player), 'r');
    EXPECT_DOUBLE_EQ(player.Position(), 0.05);
}

TEST_F(VideoPlayerTest, ADamagedOrMissingFileFailsWithAReason) {
    const std::string damaged = (Dir / "damaged.mp4").string();
    std::ofstream(damaged, std::ios::binary) << "this is not a video at all";
    for (const std::string& path : {damaged, (Dir / "missing.mp4").string()}) {
        SCOPED_TRACE(path);
        VideoPlayer player;
        player.Prepare(path, 16, 16);
        EXPECT_EQ(Settle(player), VideoState::Failed);
        EXPECT_NE(player.Error(), "");
        player.Play();
        player.Advance(0.5);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.FramesShown(), 0);
    }
}

}  // namespace
