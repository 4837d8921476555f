/*
 * Exercises the change notices of a list, of a model that hands its value to subscribers, and of a
 * view that follows a model. Counters and vectors of names record which callbacks ran and in what
 * order. The counts are running totals, so an added or moved step shifts the numbers after it. The
 * hardest cases are callbacks that subscribe or unsubscribe while a notice is going out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/EnumerableResult.h"
#include "data/ObservableList.h"
#include "data/ObservableModel.h"
#include "data/ObserverView.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

// Gets PropertyChanged from its base, which is what lets the list follow it as an element.
struct Reward : IObservableModel {
    int Amount = 0;
};

TEST(ObservableListTest, ChangesRaiseOnceAndAbsentRemovalRaisesNothing) {
    ObservableList<int> list;
    int changes = 0;
    list.Changed.SubscribeForever([&] { ++changes; });
    list.Clear();
    EXPECT_EQ(changes, 1);  // clearing an empty list still reports once
    list.Add(3);
    list.Add(7);
    list.Add(3);
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(list.Remove(9));
    EXPECT_EQ(changes, 4);
    // Takes out the first 3 and leaves the second, so {3, 7, 3} becomes {7, 3}; this is the fifth
    // notice.
    EXPECT_TRUE(list.Remove(3));
    EXPECT_EQ(list.Items(), (std::vector<int>{7, 3}));
    // CopyTo writes from the given index and grows the target: one element plus two makes three.
    std::vector<int> out{1};
    list.CopyTo(out, 1);
    EXPECT_EQ(out, (std::vector<int>{1, 7, 3}));
    list.Clear();
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.IsReadOnly());
}

TEST(ObservableListTest, CopyRaisesNothingAndObservableElementsAreFollowedUntilRemoved) {
    auto a = std::make_shared<Reward>(), b = std::make_shared<Reward>();
    ObservableList<std::shared_ptr<Reward>> list(std::vector<std::shared_ptr<Reward>>{a});
    int changes = 0;
    list.Changed.SubscribeForever([&] { ++changes; });
    EXPECT_EQ(changes, 0);
    a->PropertyChanged.Raise();
    EXPECT_EQ(changes, 1);
    list.Add(b);
    b->PropertyChanged.Raise();
    EXPECT_EQ(changes, 3);
    // The removal itself is the fourth notice; a's later change must not add a fifth.
    list.Remove(a);
    a->PropertyChanged.Raise();
    EXPECT_EQ(changes, 4);
    list.Clear();
    b->PropertyChanged.Raise();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(b->PropertyChanged.Count(), 0u);
}

TEST(ObservableListTest, SubscriberMayRemoveItselfDuringChanged) {
    ObservableList<int> list;
    std::vector<std::string> calls;
    // Declared before the lambda that captures it by reference, so that the callback can drop its
    // own subscription while Changed is being raised.
    Subscription self;
    self = list.Changed.Subscribe([&] {
        calls.push_back("self");
        self.Reset();
    });
    list.Changed.SubscribeForever([&] { calls.push_back("other"); });
    list.Add(1);
    list.Add(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "other", "other"}));
}

TEST(ObservableModelTest, SetDataNotifiesInOrderIncludingLateSubscribersAndSkipsDisposedOnes) {
    ObservableModel<int> model;
    std::vector<std::string> calls;
    auto first = model.Subscribe([&](const int& v) { calls.push_back("first" + std::to_string(v)); });
    auto gone = model.Subscribe([&](const int&) { calls.push_back("gone"); });
    // Both start null. The callback below fills late in the middle of SetData(1), and late is
    // still reached in that same pass, after last.
    std::shared_ptr<ObservableModel<int>::Subscription> late, selfDisposing;
    selfDisposing = model.Subscribe([&](const int&) {
        calls.push_back("self");
        selfDisposing->Dispose();
        if (!late) late = model.Subscribe([&](const int& v) { calls.push_back("late" + std::to_string(v)); });
    });
    auto last = model.Subscribe([&](const int&) { calls.push_back("last"); });
    gone->Dispose();
    model.Data = 5;  // direct assignment notifies nobody
    EXPECT_TRUE(calls.empty());
    model.SetData(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "self", "last", "late1"}));
    // What remains is first, last and late.
    EXPECT_EQ(model.SubscriberCount(), 3);
}

struct CountingView : ObserverView<std::shared_ptr<int>> {
    CUBEISLES_COMPONENT(CountingView)
    int Initialized = 0, Updated = 0;

protected:
    void OnInitialize() override { ++Initialized; }
    void OnDataUpdated() override { ++Updated; }
};

class ObserverViewTest : public test::EngineTest {};

TEST_F(ObserverViewTest, InitializeCallsOnInitializeOnceEvenWithNoneAndAgainAfterDispose) {
    ObservableModel<std::shared_ptr<int>> model;
    auto* view = GameObject::Create("view")->AddComponent<CountingView>();
    // The model holds a null pointer at this point, and OnInitialize must run all the same;
    // OnDataUpdated waits for the next SetData.
    view->Initialize(&model);
    EXPECT_EQ(view->Initialized, 1);
    EXPECT_EQ(view->Data, nullptr);
    model.SetData(std::make_shared<int>(4));
    EXPECT_EQ(view->Updated, 1);
    EXPECT_EQ(*view->Data, 4);
    view->Dispose();
    model.SetData(std::make_shared<int>(5));
    EXPECT_EQ(view->Updated, 1);
    // Initializing again picks up the 5 that was set while the view was detached.
    view->Initialize(&model);
    EXPECT_EQ(view->Initialized, 2);
    EXPECT_EQ(*view->Data, 5);
}

TEST(EnumerableResultTest, CountIsGivenNotComputed) {
    EnumerableResult<int> r({1, 2}, 10);
    EXPECT_EQ(r.Count, 10);
    int sum = 0;
    for (int v : r) sum += v;
    EXPECT_EQ(sum, 3);
}

}  // namespace
