/*
 * Converts between a tick count and the forms a date takes outside: calendar fields, local time,
 * the 64-bit binary value and the invariant text. Calendar fields pass through a day count
 * relative to 1970, shifted by kEpochDays to match ticks that start in year 1. Text goes through
 * ParseInvariant into FromCivil, which checks the fields and builds the ticks. Local conversions
 * ask the C library for the zone offset at the instant concerned, so their results depend on the
 * machine's time zone. The one piece of shared state is the replaceable clock behind UtcNow, which
 * Now follows too.
 */
#include "platform/io/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace cubeisles {
namespace {

constexpr std::int64_t kLocalMask = static_cast<std::int64_t>(0x8000000000000000ULL);
constexpr std::int64_t kUtcMask = 0x4000000000000000LL;
// The low 62 bits. MaxTicks is about 3.16e18 and 2^62 about 4.61e18, so a valid tick count leaves
// the two kind bits free.
constexpr std::int64_t kTicksMask = 0x3FFFFFFFFFFFFFFFLL;
// 2^62: a negative UTC tick count inside a local binary date is stored as this plus the value.
constexpr std::int64_t kTicksCeiling = 0x4000000000000000LL;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February therefore belong to the year before. For 1970-01-01 y becomes 1969, era 4, yoe 369,
    // doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int Year;
    unsigned Month;
    unsigned Day;
};

// The inverse of DaysFromCivil: the same shift makes day 0 fall on 1 March of year 0, then the
// 400-year era, the year in it and the month counted from March are peeled off in turn.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of doe before dividing by 365; without these terms the last days of
    // a long run of years would land in the following year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{static_cast<int>(y + (m <= 2)), m, d};
}

Civil CivilOf(std::int64_t ticks) {
    // Plain division is enough because a DateTime never holds negative ticks.
    return CivilFromDays(ticks / DateTime::TicksPerDay - kEpochDays);
}

// Division in C++ truncates toward zero, which is wrong for instants before 1970: half a second
// before the epoch is -5,000,000 ticks and belongs to second -1, not second 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Offset of local time from UTC, in ticks, at the UTC instant `utcTicks`.
std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks) {
    const std::time_t seconds =
        static_cast<std::time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond));
    std::tm local{};
    // When the C library cannot break the time down, local time is treated as UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

// Offset at a local wall-clock time: the offset of the UTC instant that shows that time. Two rounds settle
// it everywhere except inside a daylight-saving gap, where either neighbouring offset is acceptable.
std::int64_t LocalOffsetAtLocal(std::int64_t localTicks) {
    std::int64_t offset = LocalOffsetAtUtc(localTicks);
    // The first round reads the local time as if it were UTC, which can fall on the wrong side of
    // a change. If +1 h becomes +2 h at 01:00 UTC, local 01:30 first yields +2 h; looking again at
    // 23:30 UTC of the day before yields the right +1 h.
    offset = LocalOffsetAtUtc(localTicks - offset);
    return offset;
}

bool InRange(std::int64_t ticks) {
    return ticks >= DateTime::MinTicks && ticks <= DateTime::MaxTicks;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // An overflow needs both operands to have the same sign, so the sign of b alone tells which
    // end was passed. A sum that fits in 64 bits but not in the date range is left to the DateTime
    // constructor to clamp.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? DateTime::MaxTicks : DateTime::MinTicks;
    return r;
}

std::int64_t TicksFromDouble(double value) {
    if (std::isnan(value)) return 0;
    // The limit lies just below 2^63 (about 9.22e18), so llround is only given values that fit.
    // MaxTicks is already enough to carry any date to the end of the range.
    if (value >= 9.2e18) return DateTime::MaxTicks;
    if (value <= -9.2e18) return -DateTime::MaxTicks;
    return static_cast<std::int64_t>(std::llround(value));
}

}  // namespace

std::int64_t TimeSpan::Days() const {
    return Ticks / DateTime::TicksPerDay;
}
double TimeSpan::TotalDays() const {
    // Both sides become double before dividing to keep the fraction: 36 hours gives 1.5.
    return static_cast<double>(Ticks) / static_cast<double>(DateTime::TicksPerDay);
}
double TimeSpan::TotalSeconds() const {
    return static_cast<double>(Ticks) / static_cast<double>(DateTime::TicksPerSecond);
}
double TimeSpan::TotalMilliseconds() const {
    return static_cast<double>(Ticks) / static_cast<double>(DateTime::TicksPerMillisecond);
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // A day past the month's end (31 April) comes back as another month.
    if (CivilFromDays(days).Month != static_cast<unsigned>(month)) return std::nullopt;
    // The 60LL factors make the time of day a 64-bit sum before it is scaled to ticks.
    const std::int64_t ticks = (days + kEpochDays) * TicksPerDay +
                               ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond +
                               millisecond * TicksPerMillisecond;
    return DateTime(ticks, kind);
}

namespace {
std::function<DateTime()>& UtcSource() {
    static std::function<DateTime()> source;
    return source;
}
}  // namespace

void DateTime::SetUtcSource(std::function<DateTime()> source) {
    UtcSource() = std::move(source);
}

DateTime DateTime::UtcNow() {
    // The source's answer is passed on with its kind, so it has to be a UTC date: Now would return
    // one marked Local unconverted.
    if (const auto& source = UtcSource()) return source();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredNs =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
    return DateTime(UnixEpochTicks + hundredNs.count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

int DateTime::Year() const {
    return CivilOf(_ticks).Year;
}
int DateTime::Month() const {
    return static_cast<int>(CivilOf(_ticks).Month);
}
int DateTime::Day() const {
    return static_cast<int>(CivilOf(_ticks).Day);
}
int DateTime::Hour() const {
    return static_cast<int>(_ticks / (TicksPerSecond * 3600) % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(_ticks / (TicksPerSecond * 60) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(_ticks / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(_ticks / TicksPerMillisecond % 1000);
}

DateTime DateTime::Add(TimeSpan span) const {
    // The kind is kept and no zone is consulted, so AddDays(1) on a local date shows the same
    // clock time next day even across a daylight-saving change.
    return DateTime(SaturatingAdd(_ticks, span.Ticks), _kind);
}
DateTime DateTime::AddSeconds(double seconds) const {
    return Add(TimeSpan{TicksFromDouble(seconds * static_cast<double>(TicksPerSecond))});
}
DateTime DateTime::AddDays(double days) const {
    return Add(TimeSpan{TicksFromDouble(days * static_cast<double>(TicksPerDay))});
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    return DateTime(SaturatingAdd(_ticks, LocalOffsetAtUtc(_ticks)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    return DateTime(SaturatingAdd(_ticks, -LocalOffsetAtLocal(_ticks)), DateTimeKind::Utc);
}

std::int64_t DateTime::ToBinary() const {
    switch (_kind) {
        case DateTimeKind::Utc:
            return _ticks | kUtcMask;
        case DateTimeKind::Local: {
            std::int64_t utc = _ticks - LocalOffsetAtLocal(_ticks);
            // Local midnight of year 1 at +1 h is -36,000,000,000 UTC ticks, stored as 2^62 minus
            // that many. Clamping to zero, as ToUniversalTime does, would lose the hour when the
            // value is read back.
            if (utc < 0) utc += kTicksCeiling;
            return utc | kLocalMask;
        }
        case DateTimeKind::Unspecified:
            break;
    }
    return _ticks;
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t data) {
    // Bit 63 is tested first, so a value with both top bits set is read as local.
    if ((data & kLocalMask) != 0) {
        std::int64_t ticks = data & kTicksMask;
        // Values this close to the ceiling are negative UTC ticks (a local date near year 1 east of UTC).
        if (ticks > kTicksCeiling - TicksPerDay) ticks -= kTicksCeiling;
        // The stored UTC ticks may lie slightly outside the range while the local date is inside
        // it. The offset is looked up at the nearest valid instant, and the range is checked only
        // after it has been added.
        const std::int64_t probe = ticks < MinTicks ? MinTicks : (ticks > MaxTicks ? MaxTicks : ticks);
        ticks += LocalOffsetAtUtc(probe);
        if (!InRange(ticks)) return std::nullopt;
        return DateTime(ticks, DateTimeKind::Local);
    }
    const std::int64_t ticks = data & kTicksMask;
    if (!InRange(ticks)) return std::nullopt;
    return DateTime(ticks, (data & kUtcMask) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::string DateTime::ToInvariantString() const {
    const Civil c = CivilOf(_ticks);
    char text[96];  // room for any int the compiler cannot rule out, though dates give 19 characters
    // Milliseconds and kind are not written, so a date read back by ParseInvariant is cut to whole
    // seconds and takes the kind its caller names.
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", c.Month, c.Day, c.Year, Hour(),
                  Minute(), Second());
    return text;
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text, DateTimeKind kind) {
    std::size_t pos = 0;
    // Takes as many digits as it may, up to maxDigits, and then reports whether there were enough.
    // The cap of four digits keeps the value far from overflow.
    auto number = [&](int minDigits, int maxDigits, int& out) {
        int digits = 0;
        out = 0;
        while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
            out = out * 10 + (text[pos++] - '0');
            ++digits;
        }
        return digits >= minDigits;
    };
    auto literal = [&](char c) {
        if (pos >= text.size() || text[pos] != c) return false;
        ++pos;
        return true;
    };
    int month, day, year, hour, minute, second;
    // The order matters, since each step moves pos and the first failure ends the chain; every
    // field has been written once it succeeds. "1/9/2038 3:14:07" passes, while a two-digit year
    // or a trailing space is refused. Field ranges are left to FromCivil, which turns down
    // 02/30/2024.
    if (!number(1, 2, month) || !literal('/') || !number(1, 2, day) || !literal('/') || !number(4, 4, year) ||
        !literal(' ') || !number(1, 2, hour) || !literal(':') || !number(2, 2, minute) || !literal(':') ||
        !number(2, 2, second) || pos != text.size())
        return std::nullopt;
    return FromCivil(year, month, day, hour, minute, second, 0, kind);
}

}  // namespace cubeisles
