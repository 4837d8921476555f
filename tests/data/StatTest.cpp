/*
 * Pins down how single stats behave, without PlayerStats or a store around them. A Set clamps the
 * value, compares it with the current one and, on a difference, marks the stat dirty, which raises
 * Changed. List stats keep their elements and their JSON text in step: text given to them rebuilds
 * the list, and a change of the list rewrites the text.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/BoolStat.h"
#include "data/DateStat.h"
#include "data/FloatStat.h"
#include "data/IntStat.h"
#include "data/ListStat.h"
#include "data/LongStat.h"
#include "data/RewardDTO.h"
#include "data/StringStat.h"
#include "support/TempDirectory.h"

using namespace cubeisles;

namespace {

// Counts a stat's Changed events.
struct ChangeCounter {
    // The stat keeps this counter's address for good, so the counter must not move and must live
    // as long as the stat can raise Changed.
    explicit ChangeCounter(BaseStat& stat) {
        stat.Changed.SubscribeForever([this] { ++Count; });
    }
    int Count = 0;
};

TEST(StatTest, NewStatsAreCleanWithTheirDefaults) {
    // With no default given, the minimum is taken.
    IntStat fromMin(2, 9);
    EXPECT_EQ(fromMin.Current, 2);
    // The constructor does not clamp: 7 stays although the range ends at 3.
    IntStat unclamped(0, 3, 7);
    EXPECT_EQ(unclamped.Get<std::int32_t>(), 7);
    DateStat date;
    EXPECT_EQ(date.Min, DateTime::MinTicks);
    EXPECT_EQ(date.Max, DateTime::MaxTicks);
    EXPECT_EQ(date.Get<DateTime>(), DateTime::MinValue());
    EXPECT_FALSE(fromMin.IsDirty());
    EXPECT_EQ(fromMin.Changed.Count(), 0u);
}

TEST(StatTest, SetClampsComparesAndMarksDirty) {
    IntStat keys(0, 3, 0);
    ChangeCounter changes(keys);
    const struct {
        std::int32_t Value;
        bool Changed;
        std::int32_t Stored;
    } steps[] = {{5, true, 3}, {3, false, 3}, {-4, true, 0}, {0, false, 0}, {2, true, 2}};
    int expectedEvents = 0;
    // Each step starts from the last one's result: 5 is cut to 3, so the 3 after it is no change;
    // -4 is cut to 0, so the 0 after it is none either.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Value);
        // Clean again before every step, so the flag tells of this Set alone; clearing raises no
        // event and leaves the count right.
        keys.SetIsDirty(false);
        EXPECT_EQ(keys.Set<std::int32_t>(step.Value), step.Changed);
        EXPECT_EQ(keys.Current, step.Stored);
        EXPECT_EQ(keys.IsDirty(), step.Changed);
        expectedEvents += step.Changed;
        EXPECT_EQ(changes.Count, expectedEvents);
    }

    LongStat big(0, 1LL << 40, 0);
    EXPECT_TRUE(big.Set<std::int64_t>(1LL << 50));
    EXPECT_EQ(big.Current, 1LL << 40);

    DateStat date;
    date.Min = 100;
    date.Max = 200;
    EXPECT_TRUE(date.Set(DateTime(500)));
    EXPECT_EQ(date.Current, 200);
}

TEST(StatTest, DirtyTrueRaisesEveryTimeAndFalseNever) {
    BoolStat flag(false);
    ChangeCounter changes(flag);
    flag.SetIsDirty(true);
    // Already dirty, yet marked again: the event follows the marking, not the step from clean to
    // dirty.
    flag.SetIsDirty(true);
    flag.SetIsDirty(false);
    EXPECT_EQ(changes.Count, 2);
    EXPECT_FALSE(flag.IsDirty());
}

TEST(StatTest, FloatBelowTheSmallestDifferenceIsUnchanged) {
    FloatStat ratio(-1.0f, 1.0f, 0.0f);
    // -0.0 equals 0.0 for floats, while the smallest denormal below is already a change, so there
    // is no wider tolerance.
    EXPECT_FALSE(ratio.Set(-0.0f));
    EXPECT_FALSE(ratio.IsDirty());
    EXPECT_TRUE(ratio.Set(std::numeric_limits<float>::denorm_min()));
    EXPECT_TRUE(ratio.Set(5.0f));
    EXPECT_EQ(ratio.Current, 1.0f);
}

TEST(StatTest, AnotherTypeIsAnInvalidCast) {
    IntStat crystals(0, 100, 5);
    EXPECT_THROW(crystals.Get<float>(), InvalidCastException);
    // Types must match exactly; even a widening from 32 to 64 bits is refused.
    EXPECT_THROW(crystals.Get<std::int64_t>(), InvalidCastException);
    EXPECT_THROW(crystals.Set<bool>(true), InvalidCastException);
    EXPECT_THROW(crystals.Get<double>(), InvalidCastException);
    EXPECT_EQ(crystals.Current, 5);
    DateStat date;
    // A date stat holds ticks but takes only a DateTime, not the bare number.
    EXPECT_THROW(date.Set<std::int64_t>(5), InvalidCastException);
    StringStat text(std::string("a"));
    EXPECT_THROW(text.Get<ObservableList<std::string>>(), InvalidCastException);
}

TEST(StatTest, TextMayBeAbsent) {
    StringStat id(std::nullopt);
    // Read as plain text, an absent value looks empty; only the optional form tells the two apart.
    EXPECT_EQ(id.Get<std::string>(), "");
    EXPECT_EQ(id.Get<std::optional<std::string>>(), std::nullopt);
    EXPECT_TRUE(id.Set<std::string>(""));  // empty is a value, absent is none
    EXPECT_EQ(id.Current, std::optional<std::string>(""));
    EXPECT_TRUE(id.Set<std::optional<std::string>>(std::nullopt));
    EXPECT_FALSE(id.Set<std::optional<std::string>>(std::nullopt));
}

TEST(ListStatTest, TextFormsAreExact) {
    ListStat<std::int32_t> ints(std::string("[3,7]"));
    EXPECT_EQ(ints.Current, std::optional<std::string>(R"({"_list":[3,7]})"));
    ListStat<std::string> texts(std::string(R"({"_list":["a","b"]})"));
    EXPECT_EQ(texts.Current, std::optional<std::string>(R"({"_list":["a","b"]})"));
    ListStat<RewardDTO> rewards{std::string()};
    rewards.List().Add(RewardDTO{2, 15, "gold"});
    EXPECT_EQ(rewards.Current,
              std::optional<std::string>(R"({"_list":[{"sourceType":2,"sourceId":15,"reward":"gold"}]})"));
    ListStat<std::int32_t> empty(std::nullopt);
    EXPECT_EQ(empty.Current, std::optional<std::string>(R"({"_list":[]})"));
}

TEST(ListStatTest, ABareArrayIsWrappedAndTheListIsLive) {
    ListStat<std::int32_t> skins(std::string("[1,2]"));
    ObservableList<std::int32_t>& list = skins.Get<ObservableList<std::int32_t>>();
    EXPECT_EQ(list.Items(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(&skins.Get<ObservableList<std::int32_t>>(), &list);
    EXPECT_FALSE(skins.IsDirty());

    ChangeCounter changes(skins);
    // From [1,2], adding 5 and removing the value 1 gives [2,5] with two events.
    list.Add(5);
    list.Remove(1);
    list.Remove(99);  // nothing removed, nothing raised
    EXPECT_TRUE(skins.IsDirty());
    EXPECT_EQ(changes.Count, 2);
    EXPECT_EQ(skins.Current, std::optional<std::string>(R"({"_list":[2,5]})"));

    // Any list type passes the type check; one of other elements is still refused.
    EXPECT_THROW(skins.Get<ObservableList<std::string>>(), InvalidCastException);
    EXPECT_THROW(skins.Get<std::string>(), InvalidCastException);
}

TEST(ListStatTest, SetTakesTextOnlyAndReplacesTheElements) {
    ListStat<std::int32_t> skins(std::string("[1]"));
    ObservableList<std::int32_t>& list = skins.List();
    int listChanges = 0;
    list.Changed.SubscribeForever([&] { ++listChanges; });
    EXPECT_TRUE(skins.Set<std::string>(R"({"_list":[8,9]})"));
    EXPECT_EQ(list.Items(), (std::vector<std::int32_t>{8, 9}));
    EXPECT_EQ(listChanges, 3);  // one clear, two adds
    EXPECT_TRUE(skins.IsDirty());
    EXPECT_FALSE(skins.Set<std::string>(R"({"_list":[8,9]})"));
    EXPECT_THROW(skins.Set<std::int32_t>(3), InvalidCastException);
}

TEST(ListStatTest, ReconstructRebuildsTheSameListWithoutMarkingDirty) {
    ListStat<std::int32_t> skins(std::nullopt);
    ObservableList<std::int32_t>& list = skins.List();
    ChangeCounter changes(skins);
    skins.Reconstruct(R"({"_list":[4,6]})");
    // Callers may hold the reference from List(), so a rebuild fills the same object instead of
    // making a new one.
    EXPECT_EQ(&skins.List(), &list);
    EXPECT_EQ(list.Items(), (std::vector<std::int32_t>{4, 6}));
    EXPECT_FALSE(skins.IsDirty());
    EXPECT_EQ(changes.Count, 0);
    list.Add(1);  // still followed after the rebuild
    EXPECT_EQ(skins.Current, std::optional<std::string>(R"({"_list":[4,6,1]})"));
}

TEST(ListStatTest, UnreadableTextIsLoggedAndGivesAnEmptyList) {
    // A static flag, so it is put back at the end of the test.
    QorLog::IsDebugModeOn = true;
    test::LogCapture log;
    const struct {
        const char* Text;
        const char* Reason;
    } cases[] = {
        {R"({"_list":[1,2)", "parse error"},
        {"[1,2]", "the list text is not a JSON object"},  // Reconstruct does not wrap
        {R"({"_list":["x"]})", "_list: \"[0]\" is not an integer"},
        {R"({"_list":7})", "_list: value is not an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        log.Entries.clear();
        // Starts with one element, so an empty list afterwards shows that the old content is
        // dropped, too. One bad element is enough to empty the whole list.
        ListStat<std::int32_t> skins(std::string("[1]"));
        skins.Reconstruct(c.Text);
        EXPECT_EQ(skins.List().Count(), 0);
        EXPECT_FALSE(skins.IsDirty());
        EXPECT_NE(skins.DecodeError().find(c.Reason), std::string::npos) << skins.DecodeError();
        EXPECT_TRUE(log.Contains(LogKind::Error, "[ListStat] : List text cannot be read ("));
        EXPECT_TRUE(log.Contains(LogKind::Error, "); the list is left empty."));
    }
    // Even wrapped as an object the text stays broken, so the constructor falls back to an empty
    // list and its proper text.
    ListStat<std::int32_t> broken(std::string("[1,"));
    EXPECT_EQ(broken.List().Count(), 0);
    EXPECT_EQ(broken.Current, std::optional<std::string>(R"({"_list":[]})"));
    QorLog::IsDebugModeOn = false;
}

}  // namespace
