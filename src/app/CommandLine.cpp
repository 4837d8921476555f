/*
 * Turns the argument list into a CommandLine value and, as a separate step, tests the paths it
 * names against the disk. Parse reads from left to right and stops at the first argument that sets
 * Error; after the loop come the rules that need the whole set of options, such as what a replay
 * excludes and the default frame count. CheckPaths uses the filled fields and skips an empty one
 * as not given. Problems travel as text: in Error from Parse, and as the returned line from
 * CheckPaths, where an empty string means none was found.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/io/DataDirectory.h"

namespace cubeisles {
namespace {
// Succeeds only if the whole text is one number. from_chars stops at the first character it cannot
// use, so "12x" is caught by the check on `end`; empty text, a leading space or a plus sign fail
// at once. `out` may already be written when the result is false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine c;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // `a` stays bound to the option while value() moves `i` on, so the messages below name the
        // option and not its value.
        const std::string& a = args[i];
        // Only the name is kept: "--autoplay=miss-rate:0.2" is remembered as "--autoplay", which
        // is the form the replay check compares. Without a "=" the whole argument is taken.
        given.push_back(a.substr(0, a.find('=')));
        // Takes the next argument as it stands, even one that begins with dashes, and sets Error
        // when there is none.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                c.Error = "missing value after " + a;
                return false;
            }
            // Moving `i` on makes the loop skip the value, so it is neither read as an option nor
            // added to `given`.
            out = args[++i];
            return true;
        };
        // A path option given an empty value would quietly mean "not given" (for --data-dir: the real
        // player's folder), so it is refused instead.
        auto path = [&](std::string& out, const char* what) {
            // When the value is missing, value() has already set Error; the && keeps that message
            // from being replaced.
            if (value(out) && out.empty()) c.Error = a + " needs " + what + ", got an empty value";
        };
        std::string v;
        if (a == "--headless")
            c.Headless = true;
        else if (a == "--demo")
            c.Demo = true;
        else if (a == "--world-only")
            c.WorldOnly = true;
        else if (a == "--autoplay")
            c.Autoplay = true;
        else if (a.rfind("--autoplay=", 0) == 0) {
            // --autoplay=miss-rate:R with R in 0..1
            c.Autoplay = true;
            // 11 is the length of "--autoplay=", so "--autoplay=miss-rate:0.25" leaves
            // "miss-rate:0.25" here and "0.25" for the number.
            const std::string option = a.substr(11);
            const std::string key = "miss-rate:";
            // The range is tested as "not inside" because from_chars also reads "nan": every
            // comparison with it is false, so a test for below 0 or above 1 would let it through.
            if (option.rfind(key, 0) != 0 || !ParseNumber(option.substr(key.size()), c.MissRate) ||
                !(c.MissRate >= 0 && c.MissRate <= 1))
                c.Error = "--autoplay takes miss-rate:R with R from 0 to 1, got " + option;
        } else if (a == "--frames-until-level") {
            if (value(v) && (!ParseNumber(v, c.UntilLevel) || c.UntilLevel < 1))
                c.Error = "--frames-until-level needs a level, got " + v;
        } else if (a == "--debug-log")
            c.DebugLog = true;
        else if (a == "--help" || a == "-h")
            c.ShowHelp = true;
        else if (a == "--events")
            path(c.EventsFile, "a file");
        else if (a == "--data-dir")
            path(c.DataDir, "a folder");
        else if (a == "--settings")
            path(c.SettingsFile, "a file");
        else if (a == "--screenshot")
            path(c.ScreenshotFile, "a file");
        else if (a == "--content")
            path(c.ContentDir, "a folder");
        else if (a == "--record")
            path(c.RecordFile, "a file");
        else if (a == "--replay")
            path(c.ReplayFile, "a file");
        else if (a == "--language") {
            // Only the shape is checked, two or three lower-case letters: "de" passes, "DE" and
            // "de-AT" do not. Whether texts exist for the code is not asked here.
            if (value(v)) {
                if (v.size() < 2 || v.size() > 3 ||
                    v.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
                    c.Error = "--language needs a language code such as de, got " + v;
                else
                    c.Language = v;
            }
        } else if (a == "--frames") {
            // Zero is accepted. A negative count is refused, since -1 in Frames stands for "not
            // given".
            if (value(v) && (!ParseNumber(v, c.Frames) || c.Frames < 0))
                c.Error = "--frames needs a count, got " + v;
        } else if (a == "--seed") {
            // Read into a local first, so that Seed stays without a value unless a number was
            // read; seed 0 is thus different from no seed.
            std::uint64_t s = 0;
            if (value(v)) {
                if (ParseNumber(v, s))
                    c.Seed = s;
                else
                    c.Error = "--seed needs a number, got " + v;
            }
        } else if (a == "--frame-cost-ms") {
            // As with the miss rate, the negated range refuses "nan" too.
            if (value(v) &&
                (!ParseNumber(v, c.FrameCostMs) || !(c.FrameCostMs >= 0 && c.FrameCostMs <= 1000)))
                c.Error = "--frame-cost-ms needs milliseconds from 0 to 1000, got " + v;
        } else if (a == "--pauses") {
            // F1,F2,...: frames, ascending, at which the application is paused, resumed, paused...
            if (value(v)) {
                // For "10,20" the pieces start at 0 and 3, and the last step sets `start` to 6,
                // past the size of 5, which ends the loop. The <= matters for "10,": it leaves one
                // empty piece, which is refused as not a number.
                std::size_t start = 0;
                while (c.Error.empty() && start <= v.size()) {
                    const std::size_t comma = std::min(v.find(',', start), v.size());
                    int frame = 0;
                    // An equal frame is refused as well, so no two toggles fall on the same frame.
                    if (!ParseNumber(v.substr(start, comma - start), frame) || frame < 0 ||
                        (!c.PauseToggles.empty() && frame <= c.PauseToggles.back()))
                        c.Error = "--pauses needs ascending frame numbers F1,F2,..., got " + v;
                    else
                        c.PauseToggles.push_back(frame);
                    start = comma + 1;
                }
            }
        } else if (a == "--size") {
            // WIDTHxHEIGHT
            if (value(v)) {
                // Splits at the first "x"; in "800x600x2" the second part is "600x2", which
                // ParseNumber refuses.
                auto x = v.find('x');
                if (x == std::string::npos || !ParseNumber(v.substr(0, x), c.Width) ||
                    !ParseNumber(v.substr(x + 1), c.Height) || c.Width < 64 || c.Height < 64)
                    c.Error = "--size needs WIDTHxHEIGHT, got " + v;
            }
        } else {
            c.Error = "unknown option " + a;
        }
        // The first problem is the one reported; later arguments are not read.
        if (!c.Error.empty()) break;
    }
    // A replay repeats the recorded run's setup, frames and input; an option that would change them is
    // refused rather than quietly ignored.
    if (c.Error.empty() && !c.ReplayFile.empty()) {
        // Looks at the names given, not at the fields, so an option is refused even when its value
        // equals the default.
        for (const char* option :
             {"--record", "--autoplay", "--seed", "--size", "--frames", "--frames-until-level", "--demo",
              "--world-only", "--screenshot", "--frame-cost-ms", "--pauses"})
            if (std::find(given.begin(), given.end(), option) != given.end()) {
                c.Error =
                    std::string("--replay takes the run from the recording; it cannot be combined with ") +
                    option;
                break;
            }
        // Comes before the headless default below, so that default applies to a replay as well.
        c.Headless = true;
    }
    if (c.Error.empty() && !c.RecordFile.empty() && c.Demo)
        c.Error = "--record records the game, not the demonstration";
    // Only fills in a count that was not given; a run in a window keeps -1.
    if (c.Headless && c.Frames < 0) c.Frames = 600;
    return c;
}

namespace {
/// Why `file` cannot take the run's output, or empty. It is opened for appending, so that nothing already
/// there is lost; a file made only for the check goes again (the run makes it afresh).
std::string CannotWrite(const std::string& option, const std::string& file) {
    namespace fs = std::filesystem;
    // With an error_code these calls return false on failure instead of throwing; the attempt to
    // open the file then decides.
    std::error_code ec;
    if (fs::is_directory(file, ec)) return option + " " + file + " cannot be written: it is a folder";
    // Has to be asked before the file is opened, because opening for appending creates it.
    const bool existed = fs::exists(file, ec);
    // The stream gives no reason for a failure, so errno is read instead; clearing it keeps an
    // older error from being reported.
    errno = 0;
    // The stream is a temporary and is closed once the condition is evaluated, so the file is no
    // longer open when it is removed below.
    if (!std::ofstream(file, std::ios::app | std::ios::binary)) {
        // Copied at once, because building the message could change errno.
        const int reason = errno;
        return option + " " + file + " cannot be written" +
               (reason != 0 ? ": " + std::generic_category().message(reason) : std::string());
    }
    if (!existed) fs::remove(file, ec);
    return {};
}
}  // namespace

std::string CommandLine::CheckPaths() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!EventsFile.empty()) {
        if (std::string problem = CannotWrite("--events", EventsFile); !problem.empty()) return problem;
    }
    if (!ScreenshotFile.empty()) {
        if (std::string problem = CannotWrite("--screenshot", ScreenshotFile); !problem.empty())
            return problem;
    }
    // is_directory is false both for a missing path and for a plain file; exists() tells the two
    // apart for the message.
    if (!ContentDir.empty() && !fs::is_directory(ContentDir, ec))
        return "--content " + ContentDir +
               (fs::exists(ContentDir, ec) ? " is not a folder" : " does not exist");
    if (!SettingsFile.empty()) {
        // A folder is ruled out first, since on some systems opening one for reading succeeds.
        if (fs::is_directory(SettingsFile, ec))
            return "--settings " + SettingsFile + " is a folder, not a file";
        if (!fs::exists(SettingsFile, ec)) return "--settings " + SettingsFile + " does not exist";
        if (!std::ifstream(SettingsFile, std::ios::binary))
            return "--settings " + SettingsFile + " cannot be read";
    }
    // Last, so that a run stopped by another path makes no folder.
    if (!DataDir.empty()) {
        // The returned text is joined to the option and path, so it has to read as the end of that
        // sentence.
        if (std::string problem = DataDirectory::Prepare(DataDir); !problem.empty())
            return "--data-dir " + DataDir + " " + problem;
    }
    return {};
}

// Kept by hand: an option added to Parse needs a line here, and the defaults named (600 frames,
// 540x960) repeat values set in Parse and in the struct.
const char* CommandLine::HelpText() {
    return "usage: cubeisles [options]\n"
           "  --headless          no window; simulated clock (1/60 s per frame)\n"
           "  --frames N          run N frames, then quit (headless default 600)\n"
           "  --demo              the engine demonstration scene instead of the game\n"
           "  --world-only        the demonstration without its screens (UI and navigation)\n"
           "  --autoplay          a built-in player aims and fires\n"
           "  --autoplay=miss-rate:R  the same, missing a share R (0..1) of its shots on purpose\n"
           "  --frames-until-level L  headless: stop as soon as level L is reached (within --frames)\n"
           "  --events FILE       write every game event as one JSON object per line\n"
           "  --data-dir DIR      where the player's saved data lives\n"
           "  --settings FILE     settings file (default settings.json of the content folder)\n"
           "  --content DIR       authored content folder (islands, levels, physics, settings)\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --record FILE       record the run's input, frame times and setup as JSON lines\n"
           "  --replay FILE       play a recording back headless (same frames, deltas and input;\n"
           "                      the data folder, settings and content as the recorded run had them)\n"
           "  --frame-cost-ms N   simulated clock: a frame costs N ms at the starting size, scaled by the\n"
           "                      pixels drawn (a slow device, for live quality tuning)\n"
           "  --pauses F1,F2,...  headless: pause the application at frame F1, resume at F2, and so on\n"
           "  --size WxH          window size (default 540x960)\n"
           "  --seed N            seed for the economy draws and the stand-in SDKs\n"
           "  --language CODE     language of the texts (en, de; default: the settings file's\n"
           "                      \"language\", else the device's in a window, else English)\n"
           "  --debug-log         turn debug logging on\n"
           "  --help              this text\n";
}

}  // namespace cubeisles
