/*
 * Drives a number display one simulated frame at a time and checks the text it writes, the time a
 * change takes and the events it raises. A test gives the display a text widget, usually sets a
 * start with SetCurrent, queues targets with ChangeTo and then steps frames. Current() reports the
 * newest target as soon as it is queued, while the widget lags behind until the count ends, so the
 * two are checked separately. Frame counts are durations times 60, rounded up, because a change
 * ends at the first update that reaches its duration.
 */
#include "game/screens/QorNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

class QorNumberTest : public UiTest {
protected:
    /// One frame of 1/60 s, then the owner's update.
    void Step(QorNumber& number, int frames = 1) {
        // The display gets no update from the frame itself, so each frame is paired with one
        // explicit Update; running frames alone would leave the count where it is.
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            number.Update();
        }
    }
    /// Frames until the running change is dropped from the queue (or the number stops); -1 if never.
    int FramesUntilQueueShrinks(QorNumber& number) {
        // Call this with at least one change queued. The count is unsigned, so from an empty queue
        // it can never fall below the start, and the loop would run to its limit and return -1.
        const std::size_t start = number.QueuedCount();
        for (int i = 1; i <= 2000; ++i) {
            Step(number);
            if (number.QueuedCount() < start) return i;
        }
        return -1;
    }
    // Each call builds its own canvas and an empty text, so cases in a loop do not see each
    // other's output. The empty start also matters to the length check, where the first write
    // counts as a change.
    UiText* MakeText() {
        Canvas* canvas = Ui::CreateCanvas("Canvas");
        return Ui::CreateText("Number", NodeOf(canvas), "", 40, UiStyle::TextWhite);
    }
};

struct TimingCase {
    std::int64_t From, To;
    // Durations in seconds; the sign of To - From picks which one applies. Most are chosen off a
    // frame boundary (0.195 s is 11.7 frames, not 12), so float rounding cannot move the end by
    // one update.
    float Increase, Decrease;
    int Frames;  // updates of 1/60 s the change needs
};

TEST_F(QorNumberTest, ChangeTakesTheRiseOrFallTimeWhateverTheSpan) {
    const TimingCase cases[] = {
        {0, 100, 0.195f, 1.0f, 12},      // 11.7 frames
        {0, 1000000, 0.195f, 1.0f, 12},  // same time for a far larger span
        {1000, 0, 0.2f, 0.99f, 60},      // a fall uses the decrease time (59.4 frames)
        {5000, 4000, 5.0f, 0.51f, 31},   // 30.6 frames
        {7, 7, 0.2f, 1.0f, 1},           // nothing to count: done at the first update
        {0, 50, 0.0f, 1.0f, 1},          // zero duration: at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " -> " + std::to_string(c.To));
        UiText* text = MakeText();
        QorNumber number(text, c.Increase, c.Decrease, -1);
        number.SetCurrent(c.From);
        int finished = 0;
        number.AnimationFinished.SubscribeForever([&] { ++finished; });
        number.ChangeTo(c.To);
        // The target is reported at once, before any update has run, and LastNumber keeps the
        // value the count starts from.
        EXPECT_EQ(number.Current(), c.To);
        EXPECT_EQ(number.LastNumber(), c.From);
        // Stops one update short of the end to show that the change is still running. Cases that
        // need a single update have no such middle state and go straight to the final step.
        if (c.Frames > 1) {
            Step(number, c.Frames - 1);
            EXPECT_TRUE(number.IsAnimating());
            EXPECT_EQ(finished, 0);
            EXPECT_NE(text->Text(), QorNumber::DefaultFormat(static_cast<double>(c.To)));
        }
        Step(number);
        EXPECT_FALSE(number.IsAnimating());
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(text->Text(), QorNumber::DefaultFormat(static_cast<double>(c.To)));
        // Further updates on an empty queue must not raise the event again.
        Step(number, 5);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(QorNumberTest, QueuedChangesRunInTurnAndPilesRunFaster) {
    // 0.61 s is 36.6 frames at normal speed; more than two queued changes multiply the speed by
    // (queued / 3) x 10.
    struct Case {
        int Queued;
        // One entry per change, in queue order. The speed follows the queue as it drains: with six
        // queued, 36.6 / 20 = 1.83 gives 2 frames, then 36.6 / 16.7 = 2.2 gives 3. Unused time is
        // not carried over: three queued changes take 4 + 37 + 37 = 78 frames, where a running
        // total of 76.86 would end at 77.
        std::vector<int> FramesPerChange;
    };
    const Case cases[] = {
        {1, {37}},
        {2, {37, 37}},
        {3, {4, 37, 37}},           // speed 10 while three wait, then normal
        {4, {3, 4, 37, 37}},        // speed 13.3
        {6, {2, 3, 3, 4, 37, 37}},  // speed 20, 16.7, 13.3, 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("queued " + std::to_string(c.Queued));
        UiText* text = MakeText();
        QorNumber number(text, 0.61f, 1.0f, -1);
        number.SetCurrent(0);
        int finished = 0;
        number.AnimationFinished.SubscribeForever([&] { ++finished; });
        for (int i = 1; i <= c.Queued; ++i) number.ChangeTo(i * 100);
        EXPECT_EQ(number.Current(), c.Queued * 100);
        for (std::size_t i = 0; i < c.FramesPerChange.size(); ++i) {
            EXPECT_EQ(FramesUntilQueueShrinks(number), c.FramesPerChange[i]) << "change " << i;
            // Targets stay below 1,000, so plain to_string matches the formatter, which would add
            // a separator from there on.
            EXPECT_EQ(text->Text(), std::to_string((i + 1) * 100));
            // The event marks the end of the whole queue, not of each change, so it stays at zero
            // until the last one is done.
            EXPECT_EQ(finished, i + 1 == c.FramesPerChange.size() ? 1 : 0);
        }
    }
}

TEST_F(QorNumberTest, SpeedCoefficientScalesThePileUp) {
    UiText* text = MakeText();
    QorNumber number(text, 0.61f, 1.0f, -1);
    // With the factor used in the test above, three queued changes finish the first in 4 frames; a
    // factor of 1 cancels that speed-up.
    number.SetListLengthSpeedCoef(1);
    for (int i = 1; i <= 3; ++i) number.ChangeTo(i * 100);
    EXPECT_EQ(FramesUntilQueueShrinks(number), 37);  // (3 / 3) x 1 = normal speed
}

TEST_F(QorNumberTest, IntervalDecidesHowOftenTheTextIsWritten) {
    // 1.005 s is 60.3 frames: 60 updates mid-change, then the final one writes the end value.
    struct Case {
        int Interval;
        // Mid-change writes are 60 / Interval rounded down, plus the final one: 5 gives 12 + 1, 7
        // gives 8 + 1, and 100 gives 0 + 1. An interval of -1 writes at every update, 0 only at
        // the end.
        int Writes;
    };
    const Case cases[] = {{-1, 61}, {0, 1}, {1, 61}, {5, 13}, {7, 9}, {100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.Interval));
        UiText* text = MakeText();
        QorNumber number(text, 1.005f, 1.0f, c.Interval);
        int writes = 0;
        // The formatter runs once per write, which makes it a write counter.
        number.Formatter = [&](double v) {
            ++writes;
            return QorNumber::DefaultFormat(v);
        };
        number.SetCurrent(0);
        // SetCurrent has already written the start value, so the counter is reset to cover the
        // change alone.
        writes = 0;
        number.ChangeTo(300);
        Step(number, 30);
        if (c.Interval == 0) {
            EXPECT_EQ(text->Text(), "0");
        }  // never written while counting
        if (c.Interval == -1) {
            EXPECT_NE(text->Text(), "0");
        }
        // 30 + 31 = 61 updates, the first whole number past 60.3.
        Step(number, 31);
        EXPECT_FALSE(number.IsAnimating());
        EXPECT_EQ(writes, c.Writes);
        EXPECT_EQ(text->Text(), "300");
    }
}

TEST_F(QorNumberTest, CallOnUpdateFollowsTheIntervalRule) {
    UiText* text = MakeText();
    QorNumber number(text, 1, 1, 3);
    number.SetCurrent(0);
    // With an interval of 3, two calls are counted but not written and the third is. The write
    // made by SetCurrent does not count towards the interval.
    number.CallOnUpdate(10);
    number.CallOnUpdate(20);
    EXPECT_EQ(text->Text(), "0");
    number.CallOnUpdate(30.9);
    EXPECT_EQ(text->Text(), "30");  // rounded down

    // Shares the widget with the first number, so the text left there shows that interval 0 writes
    // nothing here.
    QorNumber never(text, 1, 1, 0);
    never.CallOnUpdate(40);
    EXPECT_EQ(text->Text(), "30");
}

TEST_F(QorNumberTest, FormatterWritesThousandsSeparatorsAndRoundsDown) {
    // The sign takes no part in the grouping, so -999 has no separator. 9.2e18 lies just below the
    // 64-bit integer limit of about 9.22e18.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {12345, "12,345"}, {1234567, "1,234,567"}, {100000, "100,000"},
        {-1234, "-1,234"}, {-999, "-999"},         {9.2e18, "9,200,000,000,000,000,000"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(QorNumber::DefaultFormat(value), expected) << value;

    UiText* text = MakeText();
    QorNumber number(text, 1, 1, -1);
    number.CallOnUpdate(12.9);
    EXPECT_EQ(text->Text(), "12");
    // Rounding goes towards negative infinity; cutting off the fraction would give 0 here.
    number.CallOnUpdate(-0.5);
    EXPECT_EQ(text->Text(), "-1");

    number.Formatter = [](double v) { return "x" + std::to_string(static_cast<long long>(v)); };
    number.SetCurrent(5);
    EXPECT_EQ(text->Text(), "x5");
}

TEST_F(QorNumberTest, DigitCountChangedWhenTheTextChangesLength) {
    UiText* text = MakeText();
    QorNumber number(text, 0.195f, 1.0f, -1);
    int changed = 0;
    number.DigitCountChanged.SubscribeForever([&] { ++changed; });
    number.SetCurrent(999);
    EXPECT_EQ(changed, 1);  // "" -> "999"
    number.SetCurrent(998);
    EXPECT_EQ(changed, 1);
    number.ChangeTo(1000);
    // After 11 of 11.7 frames the value is still under 1000 and is rounded down to 999, so the
    // length has not changed yet.
    Step(number, 11);
    EXPECT_EQ(text->Text(), "999");
    EXPECT_EQ(changed, 1);
    Step(number);
    EXPECT_EQ(text->Text(), "1,000");
    EXPECT_EQ(changed, 2);  // three characters to five

    // Without a widget every write counts as a change.
    QorNumber bare(nullptr, 0.2f, 1.0f, -1);
    int bareChanged = 0;
    bare.DigitCountChanged.SubscribeForever([&] { ++bareChanged; });
    bare.SetCurrent(1);
    bare.SetCurrent(2);
    EXPECT_EQ(bareChanged, 2);
    // The last text is kept by the number itself and can be read without a widget.
    EXPECT_EQ(bare.ShownText(), "2");
}

TEST_F(QorNumberTest, StyledTextGetsTheSameText) {
    UiText* text = MakeText();
    UiText* styled = MakeText();
    QorNumber number(text, 0.2f, 1.0f, -1);
    number.NumberTextStyled = styled;
    number.SetCurrent(4321);
    EXPECT_EQ(styled->Text(), "4,321");
}

TEST_F(QorNumberTest, CurrentJumpsAndClearingStopsTheQueue) {
    UiText* text = MakeText();
    QorNumber number(text, 0.61f, 1.0f, -1);
    int finished = 0;
    number.AnimationFinished.SubscribeForever([&] { ++finished; });
    number.SetCurrent(0);
    number.ChangeTo(100);
    Step(number, 10);

    // A jump writes at once and leaves the running change queued.
    number.SetCurrent(500);
    EXPECT_EQ(text->Text(), "500");
    EXPECT_EQ(number.Current(), 500);
    EXPECT_TRUE(number.IsAnimating());
    EXPECT_EQ(number.QueuedCount(), 1u);
    // 10 + 27 = 37 updates complete the 0.61 s change, which then overwrites the jump with its own
    // target.
    Step(number, 27);
    EXPECT_EQ(text->Text(), "100");
    EXPECT_EQ(finished, 1);

    // The next change counts from the last target, not from the shown text.
    number.SetCurrent(500);
    number.ChangeTo(600);
    Step(number);
    // A count that started from the shown 100 would still be far below 500 after one frame.
    EXPECT_GT(std::stoi(text->Text()), 500);

    number.ChangeTo(700);
    // Two changes are queued here, 600 running and 700 waiting. Clearing drops both and writes the
    // last target at once.
    number.ClearAllAnimations();
    EXPECT_FALSE(number.IsAnimating());
    EXPECT_EQ(number.QueuedCount(), 0u);
    EXPECT_EQ(text->Text(), "700");
    // 60 frames outlast a 36.6-frame change, so one left behind would show up.
    Step(number, 60);
    EXPECT_EQ(text->Text(), "700");
    EXPECT_EQ(finished, 1);  // clearing is not finishing
}

}  // namespace
}  // namespace cubeisles::test
