#pragma once
// Thresholds of the framework's loggers, lowest (most verbose) first.

namespace cubeisles {

enum class DebugLevels : int {
    None = 0,
    Debug = 5,
    Info = 10,
    Warning = 20,
    Exception = 30,
    Error = 40,
    Special = 50
};

}  // namespace cubeisles
