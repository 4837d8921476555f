/*
 * Sends each log entry to one process-wide sink, or to standard error while none is set. Excerpt
 * stands apart from that path: callers use it to prepare outside text before writing.
 */
#include "platform/core/PlatformLog.h"

#include <cstdio>
#include <string>

namespace cubeisles {
namespace {
PlatformLog::Sink& CurrentSink() {
    // Starts empty, which selects standard error.
    static PlatformLog::Sink sink;
    return sink;
}
}  // namespace

void PlatformLog::Write(LogKind kind, std::string_view text) {
    auto& sink = CurrentSink();
    if (sink) {
        sink(kind, text);
        return;
    }
    // The precision bounds the print, because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s: %.*s\n", KindName(kind), static_cast<int>(text.size()), text.data());
}

void PlatformLog::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

const char* PlatformLog::KindName(LogKind kind) {
    switch (kind) {
        case LogKind::Info:
            return "Info";
        case LogKind::Warning:
            return "Warning";
        case LogKind::Error:
            return "Error";
        case LogKind::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators.
    return "Info";
}

std::string PlatformLog::Excerpt(std::string_view text, std::size_t max) {
    std::string out;
    std::size_t used = 0;  // bytes of `text` in `out`
    for (; used < text.size(); ++used) {
        const char c = text[used];
        const auto byte = static_cast<unsigned char>(c);
        char piece[8] = {c, 0};
        if (c == '\n') {
            std::snprintf(piece, sizeof piece, "\\n");
        } else if (c == '\r') {
            std::snprintf(piece, sizeof piece, "\\r");
        } else if (c == '\t') {
            std::snprintf(piece, sizeof piece, "\\t");
        } else if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(piece, sizeof piece, "\\u%04x", byte);
        }
        const std::size_t length = byte < 0x20 || byte == 0x7F ? std::char_traits<char>::length(piece) : 1;
        // Counts the escaped length and stops before a piece that does not fit, so no escape is
        // cut in half.
        if (out.size() + length > max) break;
        out.append(piece, length);
    }
    if (used == text.size()) return out;
    // Cut before a UTF-8 continuation byte rather than through a character (those are copied as they are).
    while (used > 0 && (static_cast<unsigned char>(text[used]) & 0xC0) == 0x80) {
        --used;
        out.pop_back();
    }
    // The suffix comes on top of `max`.
    return out + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace cubeisles
