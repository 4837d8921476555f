#include <gtest/gtest.h>

#include "platform/core/Event.h"

using namespace cubeisles;

TEST(EventTest, HandlerMayUnsubscribeItselfAndAnotherWhileRaised) {
    Event<int> changed;
    std::vector<std::string> calls;
    EventToken first, second, third;
    first = changed.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        changed.Unsubscribe(first);
        changed.Unsubscribe(second);
    });
    second = changed.Subscribe([&](int) { calls.push_back("second"); });
    third = changed.Subscribe([&](int) {
        calls.push_back("third");
        changed.Subscribe([&](int) { calls.push_back("late"); });
    });
    changed.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third"}));
    calls.clear();
    changed.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
    EXPECT_FALSE(changed.Unsubscribe(first));
    EXPECT_FALSE(changed.Unsubscribe(EventToken{}));
}
