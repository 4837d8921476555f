/*
 * Drives the object pool through its static calls, starting each test from a fresh engine and one
 * template whose Ticker counts its own updates and enables. A copy goes from idle to handed out
 * with Spawn and back with Recycle, and the tests check the pool's counts, the copy's transform
 * and its hand-out number along that path. Where an object is destroyed, or a start-up pool is due
 * on the first frame, a frame is run before the result is read.
 */
#include <gtest/gtest.h>

#include "runtime/QorObjectPoolManager.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

struct Ticker : Component {
    CUBEISLES_COMPONENT(Ticker)
    int Updates = 0;
    int Enables = 0;

protected:
    void OnEnable() override { ++Enables; }
    void Update() override { ++Updates; }
};

class ObjectPoolTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The position and scale differ from the defaults, so a copy that was reset to the
        // template can be told from one reset to zero and one. The rotation stays at its default,
        // which is why identity is expected later.
        Template = GameObject::CreateTemplate("cube");
        Template->SetLocalPosition({1, 2, 3});
        Template->SetLocalScale({0.5f, 0.5f, 0.5f});
        Template->AddComponent<Ticker>();
    }
    GameObject* Template = nullptr;
    using Pool = QorObjectPoolManager;
};

TEST_F(ObjectPoolTest, PoolIsMadeOnceAndSpawningPastItInstantiates) {
    Pool::CreatePool(Template, 3);
    // The second call finds the pool already there and adds nothing: 3 idle copies, not 6.
    Pool::CreatePool(Template, 3);
    EXPECT_EQ(Pool::CountPooled(Template), 3);
    EXPECT_EQ(Pool::CountSpawned(Template), 0);
    std::vector<GameObject*> idle;
    Pool::GetPooled(Template, idle);
    std::vector<GameObject*> spawned;
    for (int i = 0; i < 4; ++i) spawned.push_back(Pool::Spawn(Template));
    // The copy idle the longest comes out first; the fourth is new.
    EXPECT_EQ(std::vector<GameObject*>(spawned.begin(), spawned.begin() + 3), idle);
    EXPECT_EQ(Pool::CountPooled(Template), 0);
    EXPECT_EQ(Pool::CountSpawned(Template), 4);
    EXPECT_TRUE(Pool::IsSpawned(spawned[3]));
    // The copy made beyond the pool's size is taken in as well, so 3 + 1 = 4 are idle afterwards.
    // The total over all pools is also 4 because no other template has one here.
    Pool::RecycleAll(Template);
    EXPECT_EQ(Pool::CountPooled(Template), 4);
    EXPECT_EQ(Pool::CountAllPooled(), 4);
    EXPECT_FALSE(Pool::IsSpawned(spawned[0]));
}

TEST_F(ObjectPoolTest, SpawnedCopyGetsTheTemplatesLocalTransformUnderItsNewParent) {
    GameObject* island = GameObject::Create("island");
    island->SetLocalPosition({100, 0, 0});
    GameObject* copy = Pool::Spawn(Template, island, Vector3{9, 9, 9});
    // Leaves the copy with a changed position, rotation and scale, so the second Spawn passes only
    // if it resets all three.
    copy->SetLocalPosition({7, 7, 7});
    copy->SetLocalRotation(Quaternion::Euler(0, 45, 0));
    copy->SetLocalScale({4, 4, 4});
    Pool::Recycle(copy);
    GameObject* other = GameObject::Create("other");
    GameObject* again = Pool::Spawn(Template, other);
    EXPECT_EQ(again, copy);
    EXPECT_EQ(again->Parent(), other);
    EXPECT_EQ(again->LocalPosition(), (Vector3{1, 2, 3}));  // not the position passed to Spawn
    EXPECT_EQ(again->LocalRotation(), Quaternion::Identity());
    EXPECT_EQ(again->LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(ObjectPoolTest, IdleCopiesAreInertAndHandedOutCopiesTakePart) {
    Pool::CreatePool(Template, 2);
    Frames(3);
    std::vector<Ticker*> idle;
    Pool::GetPooled(Template->GetComponent<Ticker>(), idle);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0]->Updates, 0);
    EXPECT_FALSE(idle[0]->GetGameObject()->ActiveInHierarchy());
    // The component overload hands out a whole copy and returns the Ticker on it.
    Ticker* live = Pool::Spawn(Template->GetComponent<Ticker>());
    Frames(3);
    EXPECT_EQ(live->Updates, 3);
    Pool::Recycle(live);
    Frames(3);
    EXPECT_EQ(live->Updates, 3);
    // The single enable comes from Spawn. A copy that was active for a moment while the pool was
    // being filled would show 2.
    EXPECT_EQ(live->Enables, 1);
}

TEST_F(ObjectPoolTest, ForeignAndTwiceRecycledObjectsAreDestroyedAndDeadEntriesSkipped) {
    // The weak reference turns false once the object is gone, which a raw pointer could not show.
    WeakRef<GameObject> foreign(GameObject::Create("foreign"));
    Pool::Recycle(foreign.Get());
    Frames(1);
    EXPECT_FALSE(foreign);

    GameObject* a = Pool::Spawn(Template);  // pool of one made on demand
    WeakRef<GameObject> aRef(a);
    Pool::Recycle(a);
    Pool::Recycle(a);  // not handed out any more: destroyed, its idle entry goes dead
    Frames(1);
    EXPECT_FALSE(aRef);
    // The one idle entry is dead by now, so Spawn has to pass over it and make a new copy.
    GameObject* b = Pool::Spawn(Template);
    EXPECT_NE(b, nullptr);
    EXPECT_TRUE(b->ActiveInHierarchy());
}

TEST_F(ObjectPoolTest, EveryHandOutHasItsOwnNumberThatEndsWhenTheCopyComesBack) {
    Pool::CreatePool(Template, 1);
    GameObject* copy = Pool::Spawn(Template);
    const std::uint64_t first = Pool::HandOut(copy);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(Pool::IsSpawned(copy, first));
    Pool::Recycle(copy);
    // Zero stands for "not handed out", so a number kept from an earlier Spawn can't match an idle
    // copy.
    EXPECT_EQ(Pool::HandOut(copy), 0u);
    EXPECT_FALSE(Pool::IsSpawned(copy, first));
    // The same copy handed out again belongs to its new user only: the first user's number is over.
    ASSERT_EQ(Pool::Spawn(Template), copy);
    const std::uint64_t second = Pool::HandOut(copy);
    EXPECT_NE(second, first);
    EXPECT_FALSE(Pool::IsSpawned(copy, first));
    EXPECT_TRUE(Pool::IsSpawned(copy, second));
    EXPECT_TRUE(Pool::IsSpawned(copy));
    // Nothing the pool did not hand out has a number, and no number matches it.
    GameObject* foreign = GameObject::Create("foreign");
    EXPECT_EQ(Pool::HandOut(foreign), 0u);
    // Zero must not count as a match, or a caller holding the "no hand-out" value would be told
    // the object is its own.
    EXPECT_FALSE(Pool::IsSpawned(foreign, 0));
    EXPECT_EQ(Pool::HandOut(nullptr), 0u);
}

TEST_F(ObjectPoolTest, AnIdleCopyGivenBackAgainIsNotListedTwice) {
    Pool::CreatePool(Template, 1);
    GameObject* copy = Pool::Spawn(Template);
    Pool::Recycle(copy, Template);
    // With the template named, a repeated return leaves the idle copy alone. The overload without
    // it, tested above, destroys the object instead.
    Pool::Recycle(copy, Template);
    EXPECT_EQ(Pool::CountPooled(Template), 1);
    // Listed twice, it would go to two users at once.
    GameObject* a = Pool::Spawn(Template);
    GameObject* b = Pool::Spawn(Template);
    EXPECT_NE(a, b);
    EXPECT_EQ(Pool::CountSpawned(Template), 2);
}

TEST_F(ObjectPoolTest, GetSpawnedAppendsOnRequestAndDestroyAllEmptiesThePool) {
    Pool::CreatePool(Template, 2);
    Pool::Spawn(Template);
    // The list starts with one foreign entry to tell the two modes apart: appending gives 1 + 1 =
    // 2, while replacing leaves just the 1 spawned copy.
    std::vector<GameObject*> list{Template};
    Pool::GetSpawned(Template, list, true);
    EXPECT_EQ(list.size(), 2u);
    Pool::GetSpawned(Template, list, false);
    EXPECT_EQ(list.size(), 1u);
    // Both the idle copy and the one still handed out go, so both counts drop to 0. The template
    // can be spawned again afterwards.
    Pool::DestroyAll(Template);
    Frames(1);
    EXPECT_EQ(Pool::CountPooled(Template), 0);
    EXPECT_EQ(Pool::CountSpawned(Template), 0);
    std::vector<GameObject*> idleBefore;
    GameObject* fresh = Pool::Spawn(Template);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(Pool::CountSpawned(Template), 1);
}

TEST_F(ObjectPoolTest, StartupPoolsAreMadeOnceByTheirMode) {
    GameObject* host = GameObject::Create("pools");
    // The host stays inactive while the mode and list are filled in, so the manager has both by
    // the time it is activated.
    host->SetActive(false);
    auto* manager = host->AddComponent<QorObjectPoolManager>();
    manager->StartupPoolMode = StartupPoolModes::OnFirstFrame;
    manager->StartupPools = {{5, Template}};
    host->SetActive(true);
    EXPECT_EQ(Pool::CountPooled(Template), 0);
    Frames(1);
    EXPECT_EQ(Pool::CountPooled(Template), 5);
    // Asking again by hand adds nothing: still 5 copies, not 10.
    manager->CreateStartupPools();
    EXPECT_EQ(Pool::CountPooled(Template), 5);
    EXPECT_TRUE(host->IsPersistent());
    EXPECT_EQ(Pool::Instance(), manager);
}

}  // namespace
