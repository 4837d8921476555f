/*
 * Checks that an event's handlers can change while it is being raised: one ended during a raise is
 * skipped in that same raise, and one added waits for the next.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"

using namespace cubeisles;

TEST(EventTest, HandlerMayEndItselfAndAnotherWhileRaised) {
    Event<int> changed;
    std::vector<std::string> calls;
    // Declared after the event and the list, so they are destroyed first, while both still exist.
    Subscription first, second, third;
    first = changed.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        first.Reset();
        second.Reset();
    });
    second = changed.Subscribe([&](int) { calls.push_back("second"); });
    third = changed.Subscribe([&](int) {
        calls.push_back("third");
        changed.SubscribeForever([&](int) { calls.push_back("late"); });
    });
    changed.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third"}));
    calls.clear();
    changed.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
    EXPECT_FALSE(first);
    first.Reset();                   // ending an ended subscription changes nothing
    EXPECT_EQ(changed.Count(), 3u);  // third and the two late ones
}
