/*
 * Turns Unix timestamps into UTC date-times by adding their ticks to the epoch, with non-positive
 * input mapped to the minimum date.
 */
#include "runtime/DateTimeExtensions.h"

namespace cubeisles {

DateTime DateTimeExtensions::FromUnixTimestamp(std::int32_t seconds) {
    if (seconds <= 0) return DateTime::MinValue();
    return DateTime(DateTime::UnixEpochTicks + seconds * DateTime::TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTimeExtensions::FromUnixTimestamp(std::int64_t milliseconds) {
    if (milliseconds <= 0) return DateTime::MinValue();
    // Beyond the year 9999 the constructor clamps; guard the multiplication itself against overflow.
    constexpr std::int64_t kLimit =
        (DateTime::MaxTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
    // Compares before multiplying, so an oversized input yields the last representable tick.
    if (milliseconds > kLimit) return DateTime(DateTime::MaxTicks, DateTimeKind::Utc);
    return DateTime(DateTime::UnixEpochTicks + milliseconds * DateTime::TicksPerMillisecond,
                    DateTimeKind::Utc);
}

DateTime DateTimeExtensions::Max() {
    // The 32-bit type picks the seconds overload; taken as milliseconds, the number would land in
    // January 1970.
    static const DateTime max = FromUnixTimestamp(std::int32_t{2147483647});
    return max;
}

}  // namespace cubeisles
