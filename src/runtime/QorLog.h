#pragma once
// Per-component logger of the framework: a name, a threshold, and one process-wide switch. A line reads
// "[Component] [Prefix]: text"; debug lines carry "[DEBUG] " in front. With the switch off nothing is
// written at all, so release builds pay for nothing but the check, except by the loggers of content and
// settings: their errors are the mistakes of whoever ships a file, who must see them without a debug build.

#include <string>
#include <string_view>

#include "runtime/DebugLevels.h"

namespace cubeisles {

class QorLog {
public:
    /// Process-wide switch; off by default, turned on by a build or the command line.
    static inline bool IsDebugModeOn = false;

    /// Whether the switch also silences this logger's errors (exceptions, errors, special entries).
    enum class Errors {
        FollowSwitch,  ///< the framework's own loggers: nothing at all while the switch is off
        AlwaysWrite,   ///< content and settings: a broken file is reported whatever the switch says
    };

    QorLog(std::string componentName, DebugLevels debugLevel, Errors errors = Errors::FollowSwitch);

    void Debug(std::string_view log, std::string_view prefix = {}) const;
    /// Whether Debug writes anything: a caller on a frequent path can skip composing the line otherwise.
    bool WritesDebug() const {
        return IsDebugModeOn && static_cast<int>(DebugLevel) <= static_cast<int>(DebugLevels::Debug);
    }
    /// Whether a line of `level` is written at all (WritesDebug for any level).
    bool Writes(DebugLevels level) const;
    void Info(std::string_view log, std::string_view prefix = {}) const;
    void Warning(std::string_view log, std::string_view prefix = {}) const;
    void Exception(std::string_view log, std::string_view prefix = {}) const;
    void Error(std::string_view log, std::string_view prefix = {}) const;
    void Special(std::string_view log, std::string_view prefix = {}) const;

    /// "[name] ", or empty when the name is empty.
    std::string ComponentName() const;
    void SetComponentName(std::string name) { _componentName = std::move(name); }

    /// The line as it would be written (without the "[DEBUG] " mark).
    std::string Compose(std::string_view log, std::string_view prefix) const;
    /// Booleans print the way the framework always printed them.
    static const char* Bool(bool value) { return value ? "True" : "False"; }

    DebugLevels DebugLevel;
    Errors ErrorReporting;

private:
    void Write(DebugLevels level, std::string_view log, std::string_view prefix) const;
    std::string _componentName;
};

}  // namespace cubeisles
