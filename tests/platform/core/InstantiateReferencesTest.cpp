// A copy made by Instantiate points at its own parts: every reference into the copied tree (to an object
// or a component, at any depth, in either direction) names the copy's counterpart, references leaving
// the tree stay, and a component with a settings record is copied as that record with fresh state.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

/// Holds one reference of each kind, the way authored components do.
class Link : public Component {
    CUBEISLES_COMPONENT(Link)
public:
    WeakRef<GameObject> object;
    WeakRef<Link> partner;
    std::vector<WeakRef<GameObject>> objects;
    WeakRef<Link> partnerSeenInAwake;  ///< what `partner` read when Awake ran

protected:
    void Awake() override { partnerSeenInAwake = partner; }
    void RemapReferences(const ReferenceMap& copies) override {
        copies.Remap(object);
        copies.Remap(partner);
        copies.Remap(objects);
    }
};

struct CounterSettings {
    int step = 1;
};

/// Copied through its settings record: what it counted never reaches a copy.
class Counter : public Component, public CounterSettings {
    CUBEISLES_COMPONENT(Counter)
public:
    using Settings = CounterSettings;
    int counted = 0;
};

class InstantiateReferencesTest : public EngineTest {};

TEST_F(InstantiateReferencesTest, ReferencesIntoTheTreeNameTheCopyAndOthersStay) {
    GameObject* outside = GameObject::Create("outside");
    Link* outsideLink = outside->AddComponent<Link>();

    GameObject* root = GameObject::CreateTemplate("root");
    GameObject* child = GameObject::Create("child", root);
    GameObject* grandchild = GameObject::Create("grandchild", child);
    Link* rootLink = root->AddComponent<Link>();
    Link* childLink = child->AddComponent<Link>();
    Link* deepLink = grandchild->AddComponent<Link>();
    // Down, up, to itself, and out of the tree.
    rootLink->object = grandchild;
    rootLink->partner = deepLink;
    rootLink->objects = {root, child, outside, nullptr};
    childLink->object = child;
    childLink->partner = outsideLink;
    deepLink->object = root;
    deepLink->partner = rootLink;
    deepLink->objects = {outside, grandchild};

    GameObject* copy = GameObject::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    GameObject* copyChild = copy->FindChild("child");
    ASSERT_NE(copyChild, nullptr);
    GameObject* copyGrandchild = copyChild->FindChild("grandchild");
    ASSERT_NE(copyGrandchild, nullptr);
    Link* copyRoot = copy->GetComponent<Link>();
    Link* copyChildLink = copyChild->GetComponent<Link>();
    Link* copyDeep = copyGrandchild->GetComponent<Link>();
    ASSERT_TRUE(copyRoot && copyChildLink && copyDeep);
    ASSERT_NE(copyRoot, rootLink);

    EXPECT_EQ(copyRoot->object.Get(), copyGrandchild);
    EXPECT_EQ(copyRoot->partner.Get(), copyDeep);
    ASSERT_EQ(copyRoot->objects.size(), 4u);
    EXPECT_EQ(copyRoot->objects[0].Get(), copy);
    EXPECT_EQ(copyRoot->objects[1].Get(), copyChild);
    EXPECT_EQ(copyRoot->objects[2].Get(), outside);
    EXPECT_EQ(copyRoot->objects[3].Get(), nullptr);
    EXPECT_EQ(copyChildLink->object.Get(), copyChild);
    EXPECT_EQ(copyChildLink->partner.Get(), outsideLink);
    EXPECT_EQ(copyDeep->object.Get(), copy);
    EXPECT_EQ(copyDeep->partner.Get(), copyRoot);
    ASSERT_EQ(copyDeep->objects.size(), 2u);
    EXPECT_EQ(copyDeep->objects[0].Get(), outside);
    EXPECT_EQ(copyDeep->objects[1].Get(), copyGrandchild);
    // The remap is done before any hook of the copy runs.
    EXPECT_EQ(copyRoot->partnerSeenInAwake.Get(), copyDeep);
    EXPECT_EQ(copyDeep->partnerSeenInAwake.Get(), copyRoot);

    // The template keeps its own references.
    EXPECT_EQ(rootLink->object.Get(), grandchild);
    EXPECT_EQ(deepLink->partner.Get(), rootLink);

    // A copy of a live copy is remapped against that copy, not the template.
    GameObject* second = GameObject::Instantiate(copyChild);
    Link* secondLink = second->GetComponent<Link>();
    ASSERT_NE(secondLink, nullptr);
    EXPECT_EQ(secondLink->object.Get(), second);
    EXPECT_EQ(secondLink->partner.Get(), outsideLink);
    Link* secondDeep = second->FindChild("grandchild")->GetComponent<Link>();
    EXPECT_EQ(secondDeep->object.Get(), copy) << "its target lies outside the copied subtree";
    EXPECT_EQ(secondDeep->partner.Get(), copyRoot);
}

TEST_F(InstantiateReferencesTest, SettingsRecordIsCopiedAndRuntimeStateStartsFresh) {
    GameObject* live = GameObject::Create("live");
    Counter* counter = live->AddComponent<Counter>();
    counter->step = 7;
    counter->counted = 42;
    counter->SetEnabled(false);

    Counter* copy = GameObject::Instantiate(live)->GetComponent<Counter>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->step, 7);
    EXPECT_EQ(copy->counted, 0);
    EXPECT_FALSE(copy->Enabled());
}

// Tables live one per instantiation, also when one runs inside another (a hook that instantiates),
// and reuse the storage of finished ones: each answers only for its own records.
TEST_F(InstantiateReferencesTest, EachTableAnswersForItsOwnRecordsAndTheLatestWins) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* x = GameObject::Create("x");
    GameObject* y = GameObject::Create("y");
    GameObject* z = GameObject::Create("z");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh tables" : "tables on reused storage");
        ReferenceMap outer;
        outer.Add(a, x);
        outer.Add(b, y);
        EXPECT_EQ(outer.CopyOf(a), x);
        {
            ReferenceMap inner;
            inner.Add(b, z);
            EXPECT_EQ(inner.CopyOf(b), z);
            EXPECT_EQ(inner.CopyOf(a), nullptr);
        }
        outer.Add(a, z);  // recorded again after a look-up
        const struct {
            const Object* Original;
            const Object* Copy;
        } cases[] = {{a, z}, {b, y}, {x, nullptr}, {nullptr, nullptr}};
        for (const auto& c : cases) EXPECT_EQ(outer.CopyOf(c.Original), c.Copy);
    }
}

}  // namespace
