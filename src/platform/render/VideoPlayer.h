#pragma once
// Plays a video file into a sprite that a UI image shows. A worker thread decodes ahead, scaled to the
// target size in RGBA, into a short queue; once a frame the main thread takes the frame due at the
// player's position, so a slow decode shows an older picture rather than holding up the frame. The
// position moves only by the time its owner passes to Advance (game time, which stands while the game
// is paused) and wraps at the end of the clip when looping. With exact timing (headless runs and tests)
// Advance waits for the frame due instead, so the picture shown at a position is the same on every run.

#include <memory>
#include <string>

#include "platform/ui/Sprite.h"

namespace cubeisles {

enum class VideoState {
    Idle,       ///< nothing prepared
    Preparing,  ///< the file is being opened and its first frame decoded
    Prepared,   ///< frames can be shown
    Failed,     ///< the file could not be opened or decoded (see Error)
};

class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    /// Opens `path` and starts decoding on the worker, each frame scaled to width × height (stretched).
    /// Anything prepared before is let go.
    void Prepare(const std::string& path, int width, int height);
    /// Polls the worker's verdict: Preparing turns Prepared once a first frame exists, or Failed.
    VideoState State();
    /// Why preparing or decoding failed; empty otherwise.
    std::string Error() const;
    const std::string& Path() const { return _path; }

    void SetLooping(bool looping) { _looping = looping; }
    bool Looping() const { return _looping; }
    /// Starts (or resumes) moving the position; after Stop the clip starts from its beginning.
    void Play();
    /// Stops and rewinds; the worker is let go until the next Play.
    void Stop();
    bool IsPlaying() const { return _playing; }

    /// Moves the position by `seconds` while playing and shows the frame due there. Once a frame.
    void Advance(double seconds);
    /// Seconds into the playback (the loops included).
    double Position() const { return _position; }
    /// Frames put into the sprite so far.
    int FramesShown() const { return _framesShown; }
    /// The picture: black until the first frame is shown; the same sprite for the player's life.
    const std::shared_ptr<Sprite>& Frame() const { return _sprite; }

    /// Whether Advance waits for the frame due (true by default: headless runs and tests). A window run
    /// turns it off so that decoding never holds up a frame.
    static void SetExactTiming(bool exact);
    static bool ExactTiming();

private:
    struct Worker;
    void StartWorker();
    void StopWorker();

    std::string _path;
    std::string _error;
    int _width = 0;
    int _height = 0;
    bool _looping = true;
    bool _playing = false;
    double _position = 0;
    int _framesShown = 0;
    VideoState _state = VideoState::Idle;
    std::shared_ptr<Sprite> _sprite;
    std::unique_ptr<Worker> _worker;
};

}  // namespace cubeisles
