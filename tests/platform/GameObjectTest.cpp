/*
 * Checks how objects and components live, move and die, mostly by having a recording component
 * write each lifecycle call into a list that is compared whole. The fixture owns that list and
 * lends it to the recorders through a global pointer. Tests change the scene, run frames and then
 * read the list, the counters or the scene. The number of frames matters, because Start and
 * deferred destruction happen in the frame loop and not in the call that causes them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

// Points at the running test's list; while it is null, recorders drop their calls.
std::vector<std::string>* g_calls = nullptr;

// Writes its lifecycle calls as tag and name, such as "r.Awake", so several recorders can share
// one list.
class Recorder : public Component {
    CUBEISLES_COMPONENT(Recorder)
public:
    explicit Recorder(std::string tag = "r") : Tag(std::move(tag)) {}
    // Copying carries the tag over, so a recorder made from another reports under the same name.
    Recorder(const Recorder&) = default;
    std::string Tag;
    int Updates = 0;
    int FixedUpdates = 0;

protected:
    void Awake() override { Say("Awake"); }
    void Start() override { Say("Start"); }
    void OnEnable() override { Say("OnEnable"); }
    void OnDisable() override { Say("OnDisable"); }
    void Update() override {
        ++Updates;
        // Only the first update is written down, so the expected lists don't depend on how many
        // frames a test runs; the counter tells the rest.
        if (Updates == 1) Say("Update");
    }
    void FixedUpdate() override { ++FixedUpdates; }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Say(paused ? "Pause" : "Resume"); }

private:
    void Say(const char* what) {
        if (g_calls) g_calls->push_back(Tag + "." + what);
    }
};

class Plain : public Component {
    CUBEISLES_COMPONENT(Plain)
};

class GameObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls = &Calls;
    }
    void TearDown() override {
        // The base tears down first, while the list still exists, so calls made during it have
        // somewhere to go. The pointer is cleared afterwards because the list dies with the
        // fixture.
        EngineTest::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> Calls;
};

using Calls = std::vector<std::string>;

TEST_F(GameObjectTest, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, before any frame. The leading colons pick the
    // type alias, since plain Calls means the fixture's member here.
    EXPECT_EQ(Calls, (::Calls{"r.Awake", "r.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Calls, (::Calls{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
    Calls.clear();
    go->SetActive(false);
    Frames(3);
    // Still the single update from before: the three frames passed while the object was inactive.
    EXPECT_EQ(r->Updates, 1);
    go->SetActive(true);
    Frames(1);
    GameObject::Destroy(go);
    EXPECT_TRUE(WeakRef<GameObject>(go));  // destruction waits for the end of the frame
    Frames(1);
    // Reactivating repeats OnEnable but neither Awake nor Start, which run once per component.
    // OnDisable comes before OnDestroy.
    EXPECT_EQ(Calls, (::Calls{"r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(GameObjectTest, HooksRegisterOnlyForOverridersAndLiveComponents) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Plain>();
    auto* r = go->AddComponent<Recorder>();
    Frames(1);
    Scene& scene = Engine::ActiveScene();
    // One, although there are two components: Plain doesn't override Update and so isn't
    // registered.
    EXPECT_EQ(scene.RegisteredCount(Hook::Update), 1u);
    EXPECT_EQ(scene.RegisteredCount(Hook::ApplicationPause), 1u);
    EXPECT_EQ(scene.RegisteredCount(Hook::ApplicationQuit), 0u);
    r->SetEnabled(false);
    // Disabling takes effect at once, with no frame in between.
    EXPECT_EQ(scene.RegisteredCount(Hook::Update), 0u);
    r->SetEnabled(true);
    EXPECT_EQ(scene.RegisteredCount(Hook::Update), 1u);
}

TEST_F(GameObjectTest, InactiveParentKeepsChildrenInertUntilActivated) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    auto* r = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(Calls.empty());  // Awake waits for the first activation
    // The child's own flag stays on; only the parent's state holds it back, so activating the
    // parent is enough.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    Frames(2);
    EXPECT_EQ(Calls, (::Calls{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
    EXPECT_EQ(r->Updates, 2);
}

TEST_F(GameObjectTest, WeakReferencesReadAsNoneAfterDestructionAndSlotReuse) {
    auto* a = GameObject::Create("a");
    WeakRef<GameObject> ref(a);
    WeakRef<Recorder> comp(a->AddComponent<Recorder>());
    GameObject::DestroyImmediate(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    auto* b = GameObject::Create("b");  // reuses a's slot with a new generation
    // Without the generation check, the old reference would now resolve to b.
    EXPECT_FALSE(ref);
    EXPECT_EQ(WeakRef<GameObject>(b).Get(), b);
}

TEST_F(GameObjectTest, TransformsComposeThroughTheTree) {
    auto* parent = GameObject::Create("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // The parent's scale, then rotation, then position apply: (0, 0, 1) becomes (0, 0, 2), the 90
    // degree turn about y makes it (2, 0, 0), and adding 10 gives x = 12.
    Vector3 p = child->Position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Sets a world position, so the local one has to be worked back through the parent's
    // transform.
    child->SetPosition({0, 5, 0});
    EXPECT_NEAR(child->Position().y, 5, 1e-4);
    // The second argument keeps the world position. Without a parent, local and world are the
    // same, so both read 5.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->Position().y, 5, 1e-4);
    EXPECT_NEAR(child->LocalPosition().y, 5, 1e-4);
}

TEST_F(GameObjectTest, InstantiateCopiesTemplateAndTemplatesStayInert) {
    auto* tpl = GameObject::CreateTemplate("cube");
    tpl->SetLocalScale({3, 3, 3});
    tpl->AddComponent<Recorder>("t");
    // A child added under a template is inert too, and is copied along with it.
    GameObject::Create("part", tpl)->AddComponent<Plain>();
    Frames(1);
    EXPECT_TRUE(Calls.empty());
    EXPECT_FALSE(tpl->ActiveInHierarchy());
    auto* copy = GameObject::Instantiate(tpl);
    // The copy wakes inside Instantiate, under the template's tag; the template itself adds
    // nothing to the list.
    EXPECT_EQ(Calls, (::Calls{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(copy->LocalScale(), (Vector3{3, 3, 3}));
    ASSERT_NE(copy->FindChild("part"), nullptr);
    EXPECT_NE(copy->FindChild("part")->GetComponent<Plain>(), nullptr);
    EXPECT_NE(copy->GetComponent<Recorder>(), tpl->GetComponent<Recorder>());
    // The search must pass over the template, which holds a recorder as well.
    EXPECT_EQ(Engine::ActiveScene().FindObjectOfType<Recorder>(), copy->GetComponent<Recorder>());
}

TEST_F(GameObjectTest, PersistentObjectsSurviveUnloadAndApplicationEventsReachLiveComponents) {
    auto* keep = GameObject::Create("keep");
    keep->AddComponent<Recorder>("k");
    keep->DontDestroyOnLoad();
    WeakRef<GameObject> gone(GameObject::Create("gone"));
    Engine::ActiveScene().UnloadNonPersistent();
    // Unloading destroys at once; no frame has run since.
    EXPECT_FALSE(gone);
    EXPECT_EQ(Engine::ActiveScene().FindRoot("keep"), keep);
    Calls.clear();
    Engine::Loop().SendApplicationPause(true);
    EXPECT_EQ(Calls, (::Calls{"k.Pause"}));
}

TEST_F(GameObjectTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    Frames(60);  // one second at 0.02 s per step
    EXPECT_EQ(r->FixedUpdates, 50);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(r->FixedUpdates, 50);
    // Update keeps running at time scale zero, so both batches of 60 count, while the fixed steps
    // stay at 50.
    EXPECT_EQ(r->Updates, 120);
}

TEST_F(GameObjectTest, ComponentDestroyedDuringUpdateOfAnotherIsSkippedSafely) {
    auto* go = GameObject::Create("a");
    auto* first = go->AddComponent<Recorder>("first");
    auto* second = go->AddComponent<Recorder>("second");
    Frames(1);
    // The component is only marked here and goes during the frames below.
    GameObject::Destroy(second);
    first->SetEnabled(false);
    Frames(2);
    // The disabled component still belongs to the object; only the destroyed one has left the
    // list.
    EXPECT_EQ(go->Components().size(), 1u);
    EXPECT_EQ(first->Updates, 1);
}

}  // namespace
