/*
 * Writes a run's outside input to JSON lines and reads it back for a replay. While recording,
 * Begin writes the header line and subscribes to the engine's events. The handlers gather entries
 * in two lists, window changes and frame input, and EndFrame turns both into one line and empties
 * them. For a replay, Load hands the file's text to Parse, which checks the whole of it before
 * returning any frames. ApplyBeforeFrame and QueueInput then feed one frame back to the same
 * engine sources the recorder listened to. The writing and reading halves must agree on names,
 * entry shapes and number formats, so a change to one needs its match in the other.
 */
#include "app/InputRecording.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/desktop/KeyboardInput.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"
#include "platform/render/Screen.h"

namespace cubeisles {
namespace {

// Indexed by Key; a recording names keys so that a reader sees what was pressed.
constexpr std::array<const char*, 48> kKeyNames = {
    "Unknown", "Space",  "Return", "Escape", "Backspace", "Tab",    "Left",   "Right",  "Up",     "Down",
    "F11",     "A",      "B",      "C",      "D",         "E",      "F",      "G",      "H",      "I",
    "J",       "K",      "L",      "M",      "N",         "O",      "P",      "Q",      "R",      "S",
    "T",       "U",      "V",      "W",      "X",         "Y",      "Z",      "Digit0", "Digit1", "Digit2",
    "Digit3",  "Digit4", "Digit5", "Digit6", "Digit7",    "Digit8", "Digit9", nullptr};

// The bounds test comes before the table lookup, and the null slot at index 47 is caught as well,
// so a key without a name is written as "Unknown" and the entry stays readable.
const char* KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyNames.size() && kKeyNames[index] ? kKeyNames[index] : "Unknown";
}

// The inverse of KeyName, by linear search with an exact, case-sensitive match: "F11" is found at
// index 10, "f11" gives none. Null slots are skipped because comparing a string with a null
// pointer is undefined. The position found is cast straight to Key, so the table's order has to
// follow the enum's values.
std::optional<Key> KeyNamed(const std::string& name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] && name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

// These three words double as the entry's kind in the file: ReadInput recognises a pointer entry
// by them, so there is no separate "pointer" tag.
const char* PhaseName(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down:
            return "down";
        case PointerPhase::Drag:
            return "drag";
        case PointerPhase::Up:
            return "up";
    }
    // Reached only by a value that none of the cases names; such a phase is written as "down".
    return "down";
}

// Nine significant digits give a float back exactly, and read better than a double's seventeen.
std::string Float(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Builds one JSON array of entries, each itself an array that opens with its kind, for example
// [["down",0,270,480],["key","Space"]]. The text is put together by hand so that coordinates go
// through Float and keep its nine digits. ReadInput expects exactly these shapes, item counts
// included.
std::string Line(const std::vector<RecordedInput>& inputs) {
    std::string out = "[";
    for (const RecordedInput& in : inputs) {
        // The opening bracket makes the length 1, so a longer text means that an entry is already
        // there and a comma is due.
        if (out.size() > 1) out += ",";
        switch (in.What) {
            case RecordedInput::Kind::Pointer:
                out += std::string("[\"") + PhaseName(in.Pointer.Phase) + "\"," +
                       std::to_string(in.Pointer.PointerId) + "," + Float(in.Pointer.Position.x) + "," +
                       Float(in.Pointer.Position.y) + "]";
                break;
            case RecordedInput::Kind::Cancel:
                out += "[\"cancel\"]";
                break;
            case RecordedInput::Kind::Key:
                out += std::string("[\"key\",\"") + KeyName(in.KeyPressed) + "\"]";
                break;
            case RecordedInput::Kind::Pause:
                out += std::string("[\"pause\",") + (in.On ? "true" : "false") + "]";
                break;
            case RecordedInput::Kind::Focus:
                out += std::string("[\"focus\",") + (in.On ? "true" : "false") + "]";
                break;
            case RecordedInput::Kind::Screen:
                out += "[\"screen\"," + std::to_string(in.Width) + "," + std::to_string(in.Height) + "," +
                       (in.On ? "true" : "false") + "]";
                break;
        }
    }
    return out + "]";
}

// No seed becomes JSON null, which keeps it apart from a seed of 0, written as "0". ReadSeed takes
// null back as no seed.
JsonValue OptionalNumber(const std::optional<std::uint64_t>& value) {
    // Seeds are written as text: a 64-bit seed does not survive a trip through a JSON double.
    return value ? JsonValue(std::to_string(*value)) : JsonValue(nullptr);
}

// Reads one entry of a frame's lists; false when it is not one the format knows.
bool ReadInput(const JsonValue& entry, RecordedInput& out) {
    // The first item has to be a string, since it selects the shape that the remaining items are
    // checked against. On a false return `out` may already be partly filled, so the caller must
    // discard it, as ReadList does.
    const JsonValue::Array& items = entry.Items();
    if (items.empty() || !items[0].IsString()) return false;
    const std::string kind = items[0].AsString();
    // Both helpers test the length first, so asking about an item past the end answers false
    // instead of indexing out of range.
    auto isBool = [&](std::size_t i) { return items.size() > i && items[i].IsBool(); };
    auto isNumber = [&](std::size_t i) { return items.size() > i && items[i].IsNumber(); };
    if (kind == "down" || kind == "drag" || kind == "up") {
        // Exactly four items: phase, pointer id, x and y. The id must be whole, while the
        // coordinates may have fractions.
        if (items.size() != 4 || !items[1].IsInteger() || !isNumber(2) || !isNumber(3)) return false;
        out.What = RecordedInput::Kind::Pointer;
        out.Pointer.Phase = kind == "down"   ? PointerPhase::Down
                            : kind == "drag" ? PointerPhase::Drag
                                             : PointerPhase::Up;
        out.Pointer.PointerId = static_cast<int>(items[1].AsInteger());
        out.Pointer.Position = {static_cast<float>(items[2].AsNumber()),
                                static_cast<float>(items[3].AsNumber())};
        return true;
    }
    if (kind == "cancel") {
        out.What = RecordedInput::Kind::Cancel;
        return items.size() == 1;
    }
    if (kind == "key") {
        if (items.size() != 2 || !items[1].IsString()) return false;
        const std::optional<Key> key = KeyNamed(items[1].AsString());
        // An unknown key name rejects the entry; replaying without that key press could let the
        // run drift from the recorded one.
        if (!key) return false;
        out.What = RecordedInput::Kind::Key;
        out.KeyPressed = *key;
        return true;
    }
    if (kind == "pause" || kind == "focus") {
        if (items.size() != 2 || !isBool(1)) return false;
        out.What = kind == "pause" ? RecordedInput::Kind::Pause : RecordedInput::Kind::Focus;
        out.On = items[1].AsBool();
        return true;
    }
    if (kind == "screen") {
        if (items.size() != 4 || !items[1].IsInteger() || !items[2].IsInteger() || !isBool(3)) return false;
        out.What = RecordedInput::Kind::Screen;
        out.Width = static_cast<int>(items[1].AsInteger());
        out.Height = static_cast<int>(items[2].AsInteger());
        out.On = items[3].AsBool();
        // A size of zero or less is refused here, the same rule ReadHeader applies to the starting
        // size.
        return out.Width > 0 && out.Height > 0;
    }
    return false;
}

// True means the field is acceptable, not that a seed was found: a missing or null field returns
// true and leaves `out` as it was.
bool ReadSeed(const JsonValue* value, std::optional<std::uint64_t>& out) {
    if (!value || value->IsNull()) return true;
    if (!value->IsString()) return false;
    const std::string text = value->AsString();
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // The whole text must be one decimal number that fits 64 bits. "12x" stops at the x, so `end`
    // falls short of the text's end; "-1" is no unsigned number; a value above
    // 18446744073709551615 sets `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = seed;
    return true;
}

// Format and version are checked before any other field, so a file of another kind or version gets
// a message saying so instead of a complaint about missing fields.
bool ReadHeader(const JsonValue& line, RecordingHeader& header, std::string& error) {
    const JsonValue* format = line.Find("format");
    const JsonValue* version = line.Find("version");
    if (!format || format->AsString() != RecordingHeader::kFormat) {
        error = std::string("it is not a cubeisles input recording (the first line needs \"format\": \"") +
                RecordingHeader::kFormat + "\")";
        return false;
    }
    if (!version || !version->IsInteger() || version->AsInteger() != RecordingHeader::kVersion) {
        error = "it is a recording of format version " +
                (version ? Json::Write(*version) : std::string("(none)")) + "; this program plays version " +
                std::to_string(RecordingHeader::kVersion);
        return false;
    }
    const JsonValue* width = line.Find("width");
    const JsonValue* height = line.Find("height");
    const JsonValue* full = line.Find("fullScreen");
    const JsonValue* calendar = line.Find("calendarStart");
    const JsonValue* autoplay = line.Find("autoplay");
    const JsonValue* missRate = line.Find("missRate");
    // Each pointer is tested for null before it is used, and the short-circuiting || relies on
    // that order. The seeds are stored during the check; the other fields are copied only after
    // all of them have passed.
    if (!ReadSeed(line.Find("seed"), header.Seed) || !ReadSeed(line.Find("osSeed"), header.OsSeed) ||
        !width || !width->IsInteger() || width->AsInteger() <= 0 || !height || !height->IsInteger() ||
        height->AsInteger() <= 0 || !full || !full->IsBool() || !calendar || !calendar->IsInteger() ||
        !autoplay || !autoplay->IsBool() || !missRate || !missRate->IsNumber()) {
        error = "its first line lacks a field or has one of the wrong kind";
        return false;
    }
    header.Width = static_cast<int>(width->AsInteger());
    header.Height = static_cast<int>(height->AsInteger());
    header.FullScreen = full->AsBool();
    header.CalendarStart = calendar->AsInteger();
    header.Autoplay = autoplay->AsBool();
    header.MissRate = static_cast<float>(missRate->AsNumber());
    return true;
}

// A missing list counts as empty because EndFrame leaves out a list with no entries. A value that
// is not an array, or one bad entry, fails the whole list.
bool ReadList(const JsonValue& line, const char* key, std::vector<RecordedInput>& out) {
    const JsonValue* list = line.Find(key);
    if (!list) return true;
    if (!list->IsArray()) return false;
    for (const JsonValue& entry : list->Items()) {
        RecordedInput input;
        if (!ReadInput(entry, input)) return false;
        out.push_back(input);
    }
    return true;
}

}  // namespace

InputRecorder::~InputRecorder() {
    Close();
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    // Binary mode keeps each line end a single "\n" on every platform; an existing file at the
    // path is emptied.
    _out = std::fopen(path.c_str(), "wb");
    if (!_out) error = "cannot write the recording " + path;
    return _out != nullptr;
}

void InputRecorder::Begin(RecordingHeader header) {
    // Without an open file there is nothing to write to, and a second call while listening would
    // put another header in the middle of the frames.
    if (!_out || _listening) return;
    // The screen's values replace whatever the caller put in the header, and the copies kept in
    // the members are what NoteScreen compares with. Header and copies have to start out equal, or
    // the first frame would miss a change or record a false one.
    header.Width = _width = Screen::Width();
    header.Height = _height = Screen::Height();
    header.FullScreen = _fullScreen = Screen::FullScreen();
    JsonValue line = JsonValue::MakeObject();
    line.Set("format", RecordingHeader::kFormat);
    line.Set("version", RecordingHeader::kVersion);
    line.Set("seed", OptionalNumber(header.Seed));
    line.Set("osSeed", OptionalNumber(header.OsSeed));
    line.Set("width", header.Width);
    line.Set("height", header.Height);
    line.Set("fullScreen", header.FullScreen);
    line.Set("calendarStart", header.CalendarStart);
    line.Set("autoplay", header.Autoplay);
    // Widening the float directly would expose its binary tail: 0.1f is 0.10000000149011612 as a
    // double. Going through Float gives 0.100000001, which still casts back to the same float.
    line.Set("missRate", std::stod(Float(header.MissRate)));
    std::fprintf(_out, "%s\n", Json::Write(line).c_str());
    std::fflush(_out);

    FrameLoop& loop = Engine::Loop();
    // Pause and focus are put in the list when they are sent, so one that arrives between two
    // frames is written with the later frame, the one a replay must apply it before.
    auto note = [this](RecordedInput::Kind kind, bool on) {
        RecordedInput in;
        in.What = kind;
        in.On = on;
        _before.push_back(in);
    };
    // The handlers from here on hold `this`, so the subscriptions must not outlive the recorder;
    // Close, which the destructor calls, resets them.
    _pause = loop.ApplicationPauseSent.Subscribe([note](bool p) { note(RecordedInput::Kind::Pause, p); });
    _focus = loop.ApplicationFocusSent.Subscribe([note](bool f) { note(RecordedInput::Kind::Focus, f); });
    _frameEnded = loop.FrameEnded.Subscribe([this] { EndFrame(); });
    // The screen is looked at as a frame begins: a resize the window reported since the last frame is
    // the new frame's, as it is for the game.
    _screen = loop.FrameStarted.Subscribe([this] { NoteScreen(); });
    PointerInput& pointers = PointerInput::Instance();
    // The kind is not set here because Pointer is the default of RecordedInput. Pointer events,
    // cancellations and keys share one list, which keeps their order relative to each other.
    _pointer = pointers.Arrived.Subscribe([this](const PointerEvent& e) {
        RecordedInput in;
        in.Pointer = e;
        _input.push_back(in);
    });
    _cancel = pointers.Cancelled.Subscribe([this] {
        RecordedInput in;
        in.What = RecordedInput::Kind::Cancel;
        _input.push_back(in);
    });
    _key = KeyboardInput::Instance().KeyDown.Subscribe([this](Key k) {
        RecordedInput in;
        in.What = RecordedInput::Kind::Key;
        in.KeyPressed = k;
        _input.push_back(in);
    });
    _listening = true;
}

// Compares the screen with the last state noted, so several resizes between two frames become one
// entry with the final size. Width, height and full screen are stored together, even when only one
// of them changed.
void InputRecorder::NoteScreen() {
    if (Screen::Width() == _width && Screen::Height() == _height && Screen::FullScreen() == _fullScreen)
        return;
    _width = Screen::Width();
    _height = Screen::Height();
    _fullScreen = Screen::FullScreen();
    RecordedInput in;
    in.What = RecordedInput::Kind::Screen;
    in.Width = _width;
    in.Height = _height;
    in.On = _fullScreen;
    _before.push_back(in);
}

void InputRecorder::EndFrame() {
    // A frame with one press gives
    // {"frame":1,"real":0.0166666675,"game":0.0166666675,"input":[["down",0,270,480]]}. Parse
    // accepts only frames numbered from 1 without gaps, so the recorder must already be listening
    // when frame 1 ends.
    std::string line = "{\"frame\":" + std::to_string(Time::FrameCount()) +
                       ",\"real\":" + Float(Time::UnscaledDeltaTime()) +
                       ",\"game\":" + Float(Time::DeltaTime());
    if (!_before.empty()) line += ",\"before\":" + Line(_before);
    if (!_input.empty()) line += ",\"input\":" + Line(_input);
    line += "}\n";
    std::fputs(line.c_str(), _out);
    std::fflush(_out);
    // Both lists start empty for the next frame; entries left behind would be written, and
    // replayed, twice.
    _before.clear();
    _input.clear();
}

void InputRecorder::Close() {
    // Listening stops before the file is closed, because EndFrame writes to `_out` without testing
    // it. Clearing the flag and the pointer makes a further call do nothing.
    if (_listening) {
        for (Subscription* subscription :
             {&_pause, &_focus, &_frameEnded, &_screen, &_pointer, &_cancel, &_key})
            subscription->Reset();
        _listening = false;
    }
    if (_out) std::fclose(_out);
    _out = nullptr;
}

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<InputRecording> recording = Parse(text.str(), error);
    if (!recording) error = "cannot replay " + path + ": " + error;
    return recording;
}

std::optional<InputRecording> InputRecording::Parse(const std::string& text, std::string& error) {
    InputRecording recording;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    // The newline at the end of the last line yields no extra line, but a blank line elsewhere is
    // refused as not being a JSON object. Any failure drops the whole recording, including frames
    // already read.
    while (std::getline(lines, raw)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        JsonValue line;
        std::string parseError;
        if (!Json::TryParse(raw, line, &parseError) || !line.IsObject()) {
            error = where + "not a JSON object" + (parseError.empty() ? "" : " (" + parseError + ")");
            return std::nullopt;
        }
        if (number == 1) {
            if (!ReadHeader(line, recording.Header, error)) {
                error = where + error;
                return std::nullopt;
            }
            continue;
        }
        RecordedFrame frame;
        const JsonValue* index = line.Find("frame");
        const JsonValue* real = line.Find("real");
        const JsonValue* game = line.Find("game");
        const auto expected = static_cast<std::int64_t>(recording.Frames.size() + 1);
        if (!index || !index->IsInteger() || index->AsInteger() != expected) {
            error = where + "expected frame " + std::to_string(expected);
            return std::nullopt;
        }
        if (!real || !real->IsNumber() || real->AsNumber() < 0 || !game || !game->IsNumber() ||
            game->AsNumber() < 0) {
            error = where + "a frame needs \"real\" and \"game\" deltas of 0 or more";
            return std::nullopt;
        }
        frame.Frame = static_cast<std::uint64_t>(expected);
        frame.RealDelta = static_cast<float>(real->AsNumber());
        frame.GameDelta = static_cast<float>(game->AsNumber());
        if (!ReadList(line, "before", frame.BeforeFrame) || !ReadList(line, "input", frame.Input)) {
            error = where + "an entry of \"before\" or \"input\" is not one this format knows";
            return std::nullopt;
        }
        recording.Frames.push_back(std::move(frame));
    }
    // Only an empty text leaves the count at zero. A header without any frames is a valid
    // recording with nothing to play.
    if (number == 0) {
        error = "the file is empty";
        return std::nullopt;
    }
    return recording;
}

// Must run before the engine begins the frame, so that the frame sees the same window state as the
// recorded one. Entries are applied in recorded order, and kinds that are not window changes are
// passed over.
void ApplyBeforeFrame(const RecordedFrame& frame) {
    FrameLoop& loop = Engine::Loop();
    for (const RecordedInput& in : frame.BeforeFrame) {
        if (in.What == RecordedInput::Kind::Pause)
            loop.SendApplicationPause(in.On);
        else if (in.What == RecordedInput::Kind::Focus)
            loop.SendApplicationFocus(in.On);
        else if (in.What == RecordedInput::Kind::Screen)
            Screen::ReportSize(in.Width, in.Height, in.On);
    }
}

// Must run before the frame's input stage, which hands these events out. Going through the input
// sources rather than calling the game directly takes a replay down the same path as live input.
void QueueInput(const RecordedFrame& frame) {
    PointerInput& pointers = PointerInput::Instance();
    for (const RecordedInput& in : frame.Input) {
        switch (in.What) {
            case RecordedInput::Kind::Pointer:
                // The tracker turns these back into the very events it handed out when they were recorded.
                if (in.Pointer.Phase == PointerPhase::Down)
                    pointers.Press(in.Pointer.Position, in.Pointer.PointerId);
                else if (in.Pointer.Phase == PointerPhase::Drag)
                    pointers.Move(in.Pointer.Position, in.Pointer.PointerId);
                else
                    pointers.Release(in.Pointer.Position, in.Pointer.PointerId);
                break;
            case RecordedInput::Kind::Cancel:
                pointers.CancelAll();
                break;
            case RecordedInput::Kind::Key:
                KeyboardInput::Instance().Press(in.KeyPressed);
                break;
            // Window changes are not frame input; ApplyBeforeFrame handles them.
            default:
                break;
        }
    }
}

}  // namespace cubeisles
