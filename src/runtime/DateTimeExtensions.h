#pragma once
// Unix time to the program's date-times (server times arrive as Unix timestamps).

#include <cstdint>

#include "platform/io/DateTime.h"

namespace cubeisles {

class DateTimeExtensions {
public:
    /// 1970-01-01 00:00:00 UTC plus `seconds`; a value ≤ 0 gives the minimum date.
    static DateTime FromUnixTimestamp(std::int32_t seconds);
    /// The same with milliseconds (the server's clock).
    static DateTime FromUnixTimestamp(std::int64_t milliseconds);
    /// The last instant a 32-bit seconds timestamp can hold: 2038-01-19 03:14:07 UTC.
    static DateTime Max();
};

}  // namespace cubeisles
