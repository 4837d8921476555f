/*
 * Turns a logging call into at most one platform log line. The public level methods pass their
 * text to Write, which asks Writes whether the line may go out, builds it with Compose and picks
 * the platform's log kind from the level. The text is composed only after that check has passed.
 */
#include "runtime/QorLog.h"

#include "platform/core/PlatformLog.h"

namespace cubeisles {

QorLog::QorLog(std::string componentName, DebugLevels debugLevel, Errors errors)
    : DebugLevel(debugLevel), ErrorReporting(errors), _componentName(std::move(componentName)) {}

std::string QorLog::ComponentName() const {
    return _componentName.empty() ? std::string() : "[" + _componentName + "] ";
}

// An empty prefix leaves out only its own brackets: the name "Texts" alone gives "[Texts] : text",
// with the prefix "Load" it gives "[Texts] [Load]: text", and with neither the line is ": text".
std::string QorLog::Compose(std::string_view log, std::string_view prefix) const {
    std::string line = ComponentName();
    if (!prefix.empty()) {
        line += '[';
        line += prefix;
        line += ']';
    }
    line += ": ";
    line += log;
    return line;
}

void QorLog::Debug(std::string_view log, std::string_view prefix) const {
    Write(DebugLevels::Debug, log, prefix);
}
void QorLog::Info(std::string_view log, std::string_view prefix) const {
    Write(DebugLevels::Info, log, prefix);
}
void QorLog::Warning(std::string_view log, std::string_view prefix) const {
    Write(DebugLevels::Warning, log, prefix);
}
void QorLog::Exception(std::string_view log, std::string_view prefix) const {
    Write(DebugLevels::Exception, log, prefix);
}
void QorLog::Error(std::string_view log, std::string_view prefix) const {
    Write(DebugLevels::Error, log, prefix);
}
void QorLog::Special(std::string_view log, std::string_view prefix) const {
    Write(DebugLevels::Special, log, prefix);
}

// Compares the numeric values of DebugLevels, so the order of its enumerators decides what is
// written. The logger's own threshold comes first and binds AlwaysWrite too. With the switch off,
// AlwaysWrite lets levels from Exception upward through, but a Warning is still refused.
bool QorLog::Writes(DebugLevels level) const {
    if (static_cast<int>(DebugLevel) > static_cast<int>(level)) return false;
    const bool isError = static_cast<int>(level) >= static_cast<int>(DebugLevels::Exception);
    return IsDebugModeOn || (isError && ErrorReporting == Errors::AlwaysWrite);
}

void QorLog::Write(DebugLevels level, std::string_view log, std::string_view prefix) const {
    if (!Writes(level)) return;
    std::string message = Compose(log, prefix);
    switch (level) {
        case DebugLevels::Debug:
            // Debug lines share the platform's Warning kind, so the mark is what tells them from
            // real warnings.
            PlatformLog::Write(LogKind::Warning, "[DEBUG] " + message);
            break;
        case DebugLevels::Info:
            PlatformLog::Write(LogKind::Info, message);
            break;
        case DebugLevels::Warning:
            PlatformLog::Write(LogKind::Warning, message);
            break;
        case DebugLevels::Exception:
            PlatformLog::Write(LogKind::Exception, message);
            break;
        case DebugLevels::Error:
        case DebugLevels::Special:
            PlatformLog::Write(LogKind::Error, message);
            break;
        case DebugLevels::None:
            break;
    }
}

}  // namespace cubeisles
