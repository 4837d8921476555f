// Subscriptions end themselves: whoever goes first (the subscriber, the event or the event's owner),
// nothing is called on freed memory and the handlers that remain still hear every raise.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

/// Holds its subscription as a member, the way components do.
struct Listener {
    Listener(Event<int>& event, std::vector<std::string>& heard, std::string name)
        : Name(std::move(name)), Heard(heard) {
        Token = event.Subscribe([this](int v) { Heard.push_back(Name + std::to_string(v)); });
    }
    std::string Name;
    std::vector<std::string>& Heard;
    Subscription Token;
};

struct Owner {
    Event<int> Changed;
};

class Hearer : public Component {
    CUBEISLES_COMPONENT(Hearer)
public:
    static inline Event<> Ping;
    int Heard = 0;

protected:
    void OnEnable() override {
        _ping = Ping.Subscribe([this] { ++Heard; });
    }
    void OnDisable() override { _ping.Reset(); }

private:
    Subscription _ping;
};

}  // namespace

TEST(SubscriptionTest, SubscribersDestroyedDuringARaiseAreSkippedAndTheOthersStillHearIt) {
    Event<int> event;
    std::vector<std::string> heard;
    auto a = std::make_unique<Listener>(event, heard, "a");
    std::unique_ptr<Listener> b, c;
    // This handler destroys an earlier subscriber, a later one and its own subscription mid-raise.
    Subscription killer = event.Subscribe([&](int) {
        heard.push_back("killer");
        a.reset();
        b.reset();
        killer.Reset();
    });
    b = std::make_unique<Listener>(event, heard, "b");
    c = std::make_unique<Listener>(event, heard, "c");
    event.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "killer", "c1"}));
    heard.clear();
    event.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"c2"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(SubscriptionTest, AnEventOwnerDestroyedFirstLeavesSubscriptionsThatEndHarmlessly) {
    std::vector<std::string> heard;
    auto owner = std::make_unique<Owner>();
    Listener early(owner->Changed, heard, "early");
    auto late = std::make_unique<Listener>(owner->Changed, heard, "late");
    owner->Changed.Raise(1);
    owner.reset();
    late.reset();         // ends a subscription whose event is gone
    early.Token.Reset();  // and once more by hand
    EXPECT_FALSE(early.Token);
    EXPECT_EQ(heard, (std::vector<std::string>{"early1", "late1"}));

    // An owner destroyed by one of its own handlers mid-raise: the raise still reaches the rest.
    owner = std::make_unique<Owner>();
    Subscription first = owner->Changed.Subscribe([&](int) { owner.reset(); });
    Listener second(owner->Changed, heard, "second");
    owner->Changed.Raise(7);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(heard.back(), "second7");
}

TEST(SubscriptionTest, AMovedSubscriptionKeepsItsHandlerAndReassigningEndsTheOldOne) {
    Event<> event;
    int calls = 0;
    Subscription kept;
    {
        Subscription local = event.Subscribe([&] { ++calls; });
        kept = std::move(local);
    }
    event.Raise();
    EXPECT_EQ(calls, 1);
    kept = event.Subscribe([&] { calls += 10; });
    event.Raise();
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(event.Count(), 1u);
}

class SubscriptionComponentTest : public EngineTest {};

TEST_F(SubscriptionComponentTest, DisablingOrDestroyingAComponentEndsItsSubscriptions) {
    GameObject* kept = GameObject::Create("kept");
    GameObject* gone = GameObject::Create("gone");
    Hearer* keptHearer = kept->AddComponent<Hearer>();
    gone->AddComponent<Hearer>();
    Hearer::Ping.Raise();
    GameObject::DestroyImmediate(gone);
    Hearer::Ping.Raise();
    EXPECT_EQ(keptHearer->Heard, 2);
    kept->SetActive(false);
    Hearer::Ping.Raise();
    EXPECT_EQ(keptHearer->Heard, 2);
    EXPECT_EQ(Hearer::Ping.Count(), 0u);
}
