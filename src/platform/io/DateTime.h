#pragma once
// Calendar instants as the program stores them: signed 64-bit counts of 100-nanosecond ticks since
// 0001-01-01 00:00:00 of the proleptic Gregorian calendar, with a kind telling whether they are UTC, local
// or unspecified. Also the two outside forms of an instant: the 64-bit binary form (kind in the top two
// bits) and the invariant culture's general text form "MM/dd/yyyy HH:mm:ss".

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cubeisles {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

/// A span between two instants, in ticks.
struct TimeSpan {
    std::int64_t Ticks = 0;  ///< may be negative

    /// Whole days, truncated toward zero.
    std::int64_t Days() const;
    double TotalDays() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;
    auto operator<=>(const TimeSpan&) const = default;
};

class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;
    static constexpr std::int64_t MinTicks = 0;
    /// The last tick of the year 9999.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    /// The minimum date, unspecified kind.
    constexpr DateTime() = default;
    /// Ticks outside [MinTicks, MaxTicks] are clamped into it.
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : _ticks(ticks < MinTicks ? MinTicks : (ticks > MaxTicks ? MaxTicks : ticks)), _kind(kind) {}

    /// A calendar date and time; nothing when a field is out of range.
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    static constexpr DateTime MinValue() { return DateTime(MinTicks); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    /// The current instant in UTC: the system clock, or the source installed by SetUtcSource.
    static DateTime UtcNow();
    /// Where UtcNow comes from (none: the system clock). A simulation installs its own calendar, so that
    /// what depends on the date repeats with the simulated time.
    static void SetUtcSource(std::function<DateTime()> source);
    /// The current instant in local time.
    static DateTime Now();

    constexpr std::int64_t Ticks() const { return _ticks; }
    constexpr DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    /// Moves by a span; the result is clamped into the valid range.
    DateTime Add(TimeSpan span) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;

    /// Local kind stays; UTC and unspecified are taken as UTC and converted.
    DateTime ToLocalTime() const;
    /// UTC kind stays; local and unspecified are taken as local and converted.
    DateTime ToUniversalTime() const;

    /// The 64-bit binary form: UTC sets bit 62 over the ticks; local sets bit 63 over the UTC ticks
    /// (negative ones stored as 2^62 plus the value); unspecified is the bare ticks.
    std::int64_t ToBinary() const;
    /// Decodes the binary form; a local date comes back converted to this machine's local time. Nothing
    /// when the ticks it holds are outside the valid range.
    static std::optional<DateTime> FromBinary(std::int64_t data);

    /// The invariant culture's general form, "MM/dd/yyyy HH:mm:ss" (for example "01/19/2038 03:14:07").
    std::string ToInvariantString() const;
    /// Reads the invariant general form (one- or two-digit month, day and hour accepted); the result has
    /// the given kind. Nothing when the text is not such a date.
    static std::optional<DateTime> ParseInvariant(std::string_view text,
                                                  DateTimeKind kind = DateTimeKind::Unspecified);

    /// Instants compare by ticks; the kind is not looked at.
    friend constexpr bool operator==(DateTime a, DateTime b) { return a._ticks == b._ticks; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a._ticks <=> b._ticks; }
    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan{a._ticks - b._ticks}; }

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace cubeisles
