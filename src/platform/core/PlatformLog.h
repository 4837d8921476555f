#pragma once
// The platform log: where every log entry of the process ends up. Desktop builds write to standard error;
// tests install a sink to read what was written.

#include <functional>
#include <string>
#include <string_view>

namespace cubeisles {

/// The four kinds of entry a platform log distinguishes.
enum class LogKind { Info, Warning, Error, Exception };

class PlatformLog {
public:
    using Sink = std::function<void(LogKind kind, std::string_view text)>;

    /// Writes one entry to the current sink.
    static void Write(LogKind kind, std::string_view text);
    /// Replaces the sink; an empty sink restores the default (standard error).
    static void SetSink(Sink sink);
    /// Text form of a kind, as the default sink prints it ("Info", "Warning", "Error", "Exception").
    static const char* KindName(LogKind kind);
    /// `text` from outside (a name read from a file, a value from a server) fit for one log line: control
    /// characters escaped ("\n", "\u001b"), so that it can neither break the line nor forge another, and
    /// at most `max` bytes of it, with the whole length when it is longer ("abc... (5000 bytes)").
    static std::string Excerpt(std::string_view text, std::size_t max = 120);
};

}  // namespace cubeisles
