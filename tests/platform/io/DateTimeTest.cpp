/*
 * Checks DateTime, a count of 100-nanosecond ticks from the start of year 1 together with a kind:
 * UTC, local or unspecified. Dates go through civil fields, the 64-bit binary form and the
 * invariant text and must come back the same, while input that names no date gives an empty
 * optional. The local conversions depend on the process's time zone, which a scoped helper sets.
 */
#include "platform/io/DateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

using namespace cubeisles;

namespace {

// Runs a test body with the process's time zone set to `zone`, and restores it after.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char* old = getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        // The C library may hold on to the old zone until tzset reads TZ again.
        tzset();
    }
    ~TimeZone() {
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(DateTimeTest, TicksOfKnownDates) {
    const struct {
        int Y, M, D, h, m, s;
        std::int64_t Ticks;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 621355968000000000LL},
        {2038, 1, 19, 3, 14, 7, 621355968000000000LL + 2147483647LL * 10000000LL},
        {2000, 2, 29, 12, 0, 0, 630874224000000000LL},
        {9999, 12, 31, 23, 59, 59, DateTime::MaxTicks - 9999999},
    };
    for (const auto& c : cases) {
        auto date = DateTime::FromCivil(c.Y, c.M, c.D, c.h, c.m, c.s);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->Ticks(), c.Ticks);
        EXPECT_EQ(date->Year(), c.Y);
        EXPECT_EQ(date->Month(), c.M);
        EXPECT_EQ(date->Day(), c.D);
        EXPECT_EQ(date->Hour(), c.h);
        EXPECT_EQ(date->Second(), c.s);
    }
    EXPECT_EQ(DateTime::MaxValue().ToInvariantString(), "12/31/9999 23:59:59");
    EXPECT_FALSE(DateTime::FromCivil(2023, 2, 29));
    EXPECT_FALSE(DateTime::FromCivil(10000, 1, 1));
}

TEST(DateTimeTest, BinaryFormOfUtcAndUnspecifiedDates) {
    const DateTime utc(637000000000000000LL, DateTimeKind::Utc);
    // The top two bits hold the kind and the lower 62 the ticks. UTC sets bit 62; an unspecified
    // date sets neither, so its binary form equals its ticks.
    EXPECT_EQ(utc.ToBinary(), 637000000000000000LL | (1LL << 62));
    auto back = DateTime::FromBinary(utc.ToBinary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ticks(), utc.Ticks());
    EXPECT_EQ(back->Kind(), DateTimeKind::Utc);

    EXPECT_EQ(DateTime(5).ToBinary(), 5);
    EXPECT_EQ(DateTime::FromBinary(5)->Kind(), DateTimeKind::Unspecified);
    // Ticks beyond the last date of 9999 cannot be decoded.
    EXPECT_FALSE(DateTime::FromBinary((1LL << 62) | (DateTime::MaxTicks + 1)));
}

TEST(DateTimeTest, BinaryFormOfALocalDateHoldsUtcAndComesBackLocal) {
    // POSIX zone strings count hours west of UTC as positive, so -1 means one hour ahead and 10:00
    // UTC becomes 11:00.
    TimeZone zone("CET-1");  // one hour east of UTC, no daylight saving
    const DateTime utc = *DateTime::FromCivil(2020, 6, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Hour(), 11);
    EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
    const std::int64_t binary = local.ToBinary();
    // Bit 63 marks a local date, and the ticks stored under it are UTC. The bit is set in unsigned
    // arithmetic because it is the sign bit of the signed type.
    EXPECT_EQ(binary, static_cast<std::int64_t>(static_cast<std::uint64_t>(utc.Ticks()) | (1ULL << 63)));
    auto back = DateTime::FromBinary(binary);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind(), DateTimeKind::Local);
    EXPECT_EQ(back->Ticks(), local.Ticks());

    // Local midnight of 0001-01-01 east of UTC is a negative UTC tick count, stored as 2^62 plus it.
    const DateTime earliest(0, DateTimeKind::Local);
    const std::int64_t stored = earliest.ToBinary();
    // The mask drops the two kind bits. One hour before tick 0 is -36,000,000,000 ticks, which
    // wraps around within 62 bits; decoding must undo the wrap and add the hour back to reach 0.
    EXPECT_EQ(stored & 0x3FFFFFFFFFFFFFFFLL, (1LL << 62) - 3600LL * DateTime::TicksPerSecond);
    EXPECT_EQ(DateTime::FromBinary(stored)->Ticks(), 0);
}

TEST(DateTimeTest, InvariantTextFormAndBack) {
    const DateTime date = *DateTime::FromCivil(2038, 1, 19, 3, 14, 7);
    EXPECT_EQ(date.ToInvariantString(), "01/19/2038 03:14:07");
    EXPECT_EQ(DateTime::ParseInvariant("01/19/2038 03:14:07"), date);
    EXPECT_EQ(DateTime::ParseInvariant("1/19/2038 3:14:07"), date);
    // In turn: nothing, day and month swapped, no time, text left over at the end, and a month 13.
    for (const char* bad :
         {"", "19/01/2038 03:14:07", "01/19/2038", "01/19/2038 03:14:07 PM", "13/01/2000 00:00:00"})
        EXPECT_FALSE(DateTime::ParseInvariant(bad)) << bad;
}

TEST(DateTimeTest, ArithmeticSaturatesAndSpansTruncateDays) {
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    const DateTime start = *DateTime::FromCivil(2020, 1, 1);
    EXPECT_EQ((start.AddDays(2.9) - start).Days(), 2);
    // The fraction is cut toward zero, so -2.9 days give -2 and not -3.
    EXPECT_EQ((start - start.AddDays(2.9)).Days(), -2);
}

}  // namespace
