#include "platform/core/PlatformLog.h"

#include <cstdio>

namespace cubeisles {
namespace {
PlatformLog::Sink& CurrentSink() {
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
    return "Info";
}

}  // namespace cubeisles
