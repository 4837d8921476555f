#pragma once
// `--record FILE` and `--replay FILE`: everything a run takes from a person, the wall clock and the OS
// that changes what is played, written as JSON lines, and a headless run that plays it back. The first
// line says how the run was set up (seed, screen, calendar, built-in player); every frame then has one
// line with its real and game delta and the pointer events, keys and window changes the frame received.
// A replay of the same content, settings and starting data gives the same event log, byte for byte.
// The format is described in docs/replay.md.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/PointerEvent.h"

namespace cubeisles {

enum class Key : std::uint8_t;

/// How the recorded run was set up: what a replay must repeat before its first frame.
struct RecordingHeader {
    static constexpr const char* kFormat = "cubeisles-input";
    static constexpr int kVersion = 1;

    std::optional<std::uint64_t> Seed;    ///< --seed of the run, if it had one
    std::optional<std::uint64_t> OsSeed;  ///< the seed drawn from the OS when it had none (window runs)
    int Width = 540;                      ///< screen size when the scene was built
    int Height = 960;
    bool FullScreen = false;
    std::int64_t CalendarStart = 0;  ///< UTC ticks at the first frame; the calendar moves with real time
    bool Autoplay = false;           ///< the built-in player played (its choices are logged again)
    float MissRate = 0;
};

/// One thing from outside that a frame received, in the order it arrived.
struct RecordedInput {
    enum class Kind : std::uint8_t { Pointer, Cancel, Key, Pause, Focus, Screen };
    Kind What = Kind::Pointer;
    PointerEvent Pointer;       ///< Pointer
    Key KeyPressed{};           ///< Key
    bool On = false;            ///< Pause: paused; Focus: focused; Screen: full screen
    int Width = 0, Height = 0;  ///< Screen
};

/// One frame of a recording.
struct RecordedFrame {
    std::uint64_t Frame = 0;
    float RealDelta = 0;
    float GameDelta = 0;
    /// Window changes (pause, focus, screen) that came before the frame began, in order.
    std::vector<RecordedInput> BeforeFrame;
    /// Pointer events, cancellations and keys the frame's input stage handed out, in order.
    std::vector<RecordedInput> Input;
};

/// Writes a recording while the run plays. Every line is flushed as it is written, so a crash keeps
/// the frames before it.
class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder();

    /// Creates the file; false, with `error` set, when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    /// Writes the header (taking the screen size from the screen now) and starts listening; call once
    /// the window is open, just before the scene is built.
    void Begin(RecordingHeader header);

private:
    void NoteScreen();
    void EndFrame();
    void Close();

    std::FILE* _out = nullptr;
    bool _listening = false;
    int _width = 0, _height = 0;
    bool _fullScreen = false;
    std::vector<RecordedInput> _before, _input;
    Subscription _pointer, _cancel, _key, _pause, _focus, _frameEnded, _screen;
};

/// A recording read back whole, checked before the first frame.
struct InputRecording {
    RecordingHeader Header;
    std::vector<RecordedFrame> Frames;

    /// Reads `path`; none, with `error` set to one clear message naming the line, when the file is
    /// missing, malformed, of another format or version, or its frames are not numbered 1, 2, 3, ...
    static std::optional<InputRecording> Load(const std::string& path, std::string& error);
    /// The same, from the file's text.
    static std::optional<InputRecording> Parse(const std::string& text, std::string& error);
};

/// Feeds a recorded frame's pointer events, cancellations and keys to the engine's input sources, as
/// the window did, for the frame's input stage to hand out.
void QueueInput(const RecordedFrame& frame);
/// Tells the scene and the screen of the window changes that came before the frame.
void ApplyBeforeFrame(const RecordedFrame& frame);

}  // namespace cubeisles
