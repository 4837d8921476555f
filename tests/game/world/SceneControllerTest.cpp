// The window of islands: copies laid out along +Z, the move to the next island, re-centring on the
// origin, disposal of cleared islands, and the stage field's colour per level.

#include <gtest/gtest.h>

#include "game/world/SceneController.h"
#include "game/world/StageFieldMaterialController.h"
#include "game/world/UnseenDebris.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

// Hands island templates to a SceneController and steps time to watch its copies being placed,
// switched on, left behind and removed. A move takes the front island out of the list, and
// spawning then adds another copy at the head, so tests that refill the list move first and spawn
// second. The island left behind is hidden and destroyed later in game time, and its cubes return
// to a shared pool, which is why several tests compare the pooled and spawned counts.
class SceneControllerTest : public WorldTest {
protected:
    // Built on first use and then kept, so each call within one test returns the same template and
    // B() can be spawned a second time. The arguments give ten cubes and a span of 20 here; B and
    // C differ in name and span.
    IslandBehaviour* A() { return _a ? _a : _a = IslandFactory::BuildTemplate(SampleIsland("A", 10, 20.0f)); }
    IslandBehaviour* B() { return _b ? _b : _b = IslandFactory::BuildTemplate(SampleIsland("B", 10, 30.0f)); }
    IslandBehaviour* C() { return _c ? _c : _c = IslandFactory::BuildTemplate(SampleIsland("C", 10, 12.0f)); }

private:
    IslandBehaviour *_a = nullptr, *_b = nullptr, *_c = nullptr;
};

TEST_F(SceneControllerTest, LaysCopiesOutAlongZByTheFrontIslandsSpan) {
    {
        // The null template is skipped, which leaves one island and no gap in the layout.
        SceneController scene({A(), nullptr});
        ASSERT_EQ(scene.Islands().size(), 1u);
        EXPECT_FLOAT_EQ(scene.CurrentIsland()->SceneSpan(), 20.0f);
        // One island of span 20 moves the head by 100, so the step is derived from the span and
        // not equal to it.
        EXPECT_EQ(scene.SceneHead()->Position(), (Vector3{0, 0, 100}));
        EXPECT_EQ(scene.SceneRoot()->Name(), "SceneRoot");
        EXPECT_EQ(scene.SceneHead()->Name(), "Head");
        EXPECT_EQ(scene.SceneHead()->Parent(), scene.SceneRoot());
        scene.Dispose();
    }
    SceneController scene({A(), B()});
    ASSERT_EQ(scene.Islands().size(), 2u);
    IslandBehaviour* current = scene.CurrentIsland();
    IslandBehaviour* next = scene.NextIsland();
    // A copy is placed where the head stands, then the head moves on: 0 for the first, 100 for the
    // second, and 200 is left for the next spawn.
    EXPECT_EQ(current->GetGameObject()->Position(), Vector3::Zero());
    // B's own span (30) plays no part: every step is the front island's.
    EXPECT_EQ(next->GetGameObject()->Position(), (Vector3{0, 0, 100}));
    EXPECT_EQ(scene.SceneHead()->Position(), (Vector3{0, 0, 200}));
    EXPECT_EQ(current->GetGameObject()->Parent(), scene.SceneRoot());
    // Copies carry the template's id and their own parts; only the current one is on, with its camera.
    EXPECT_EQ(current->Id(), "A-id");
    EXPECT_NE(current->GetVirtualCamera(), A()->GetVirtualCamera());
    EXPECT_TRUE(current->GetVirtualCamera()->GetGameObject()->IsChildOf(current->GetGameObject()));
    EXPECT_TRUE(current->Enabled());
    EXPECT_TRUE(current->GetVirtualCamera()->Component::Enabled());
    EXPECT_FALSE(next->Enabled());
    EXPECT_FALSE(next->GetVirtualCamera()->Component::Enabled());
    EXPECT_EQ(VirtualCamera::Highest(), current->GetVirtualCamera());
    // Both points are in world space: the next island's entry is its own position, 0 + 100, and
    // the current island's exit is its span, 0 + 20.
    EXPECT_EQ(next->EntryPoint(), (Vector3{0, 1, 100}));
    EXPECT_EQ(current->ExitPoint(), (Vector3{0, 1, 20}));
}

TEST_F(SceneControllerTest, AnIslandAlreadyQueuedIsNotSpawnedAgain) {
    SceneController scene({A(), B()});
    scene.Log.DebugLevel = DebugLevels::Debug;
    // Kept to show that the refused spawn does not advance the head, which would leave an empty
    // slot before the next island.
    const Vector3 head = scene.SceneHead()->Position();
    scene.SpawnIsland(B());
    EXPECT_EQ(scene.Islands().size(), 2u);
    EXPECT_EQ(scene.SceneHead()->Position(), head);
    EXPECT_TRUE(LogContains(LogKind::Warning, "Island B is already spawned!"));
}

TEST_F(SceneControllerTest, MovesToTheNextIslandAndDisposesTheClearedOne) {
    IslandFactory::CreateCubePool(100);
    SceneController scene({A(), B()});
    // The cubes are built in the frames after construction. Two islands take ten each, so 100 - 20
    // = 80 stay in the pool.
    Frames(2);
    ASSERT_EQ(Pooled(), 80);
    IslandBehaviour* first = scene.CurrentIsland();
    IslandBehaviour* second = scene.NextIsland();
    // A weak reference turns false when the object is destroyed, so it can still be tested after
    // the raw pointer has become invalid.
    WeakRef<GameObject> firstObject = first->GetGameObject();
    IslandBehaviour *seenCurrent = nullptr, *seenNext = nullptr, *changed = nullptr;
    int changes = 0;
    scene.CurrentIslandChanged.SubscribeForever([&](IslandBehaviour* island) {
        changed = island;
        ++changes;
    });
    scene.MoveToNextIsland([&](IslandBehaviour* current, IslandBehaviour* next) {
        seenCurrent = current;
        seenNext = next;
        // The new island is switched on only after the transition has been handed both.
        EXPECT_FALSE(next->Enabled());
    });
    // No frame has been stepped since the move, so the callback and the change event both ran
    // inside the call.
    EXPECT_EQ(seenCurrent, first);
    EXPECT_EQ(seenNext, second);
    EXPECT_EQ(changed, second);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scene.CurrentIsland(), second);
    EXPECT_TRUE(second->Enabled());
    EXPECT_FALSE(first->Enabled());
    EXPECT_FALSE(first->GetVirtualCamera()->Component::Enabled());
    EXPECT_EQ(VirtualCamera::Highest(), second->GetVirtualCamera());

    // Hidden after HideDelay (0.5 s), destroyed DisposeDelay (0.25 s) later, in game time.
    Seconds(0.4f);
    // Checked at 0.4, 0.6 and 0.9 s: before the hiding at 0.5, between it and the destruction at
    // 0.75, and after both.
    EXPECT_TRUE(firstObject->ActiveSelf());
    Seconds(0.2f);
    ASSERT_TRUE(firstObject);
    EXPECT_FALSE(firstObject->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(firstObject);
    // Its cubes went back to the pool rather than down with it.
    EXPECT_EQ(Pooled(), 90);
    EXPECT_EQ(Spawned(), 10);

    // The island after next joins behind it.
    scene.SpawnIsland(C());
    // The move left one island in the list, so this one makes two. It lands at 200, where the head
    // stood after the first two.
    ASSERT_EQ(scene.Islands().size(), 2u);
    EXPECT_EQ(scene.NextIsland()->GetGameObject()->Position(), (Vector3{0, 0, 200}));
}

TEST_F(SceneControllerTest, AClearedIslandIsHiddenOnceTheCameraHasSettledOnTheNextOne) {
    // The camera blends over 1 s to the next island; the cleared one would stay for its 3 s hide delay.
    // Nothing of it is seen once the blend is over, so it goes then, unless the saving is switched off.
    struct Case {
        bool Rest;
        float VisibleUntil, HiddenBy;  ///< seconds after the move
    };
    for (const Case c : {Case{true, 0.9f, 1.3f}, Case{false, 2.9f, 3.1f}}) {
        SCOPED_TRACE(c.Rest ? "debris rests" : "switched off");
        // Each round starts from a reset engine and builds its own templates, so the second does
        // not depend on objects of the first.
        Engine::Reset();
        UnseenDebris::SetRests(c.Rest);
        IslandTemplateData slow = SampleIsland("A", 10, 20.0f);
        slow.HideDelay = 3.0f;
        // Keeps the hidden island alive for the last check. Hidden after about 1 s it is due to go
        // at about 2 s, and hidden at 3 s it goes at 4 s, both later than HiddenBy.
        slow.DisposeDelay = 1.0f;
        SceneController scene(
            {IslandFactory::BuildTemplate(slow), IslandFactory::BuildTemplate(SampleIsland("B", 10, 30.0f))});
        auto* brain = GameObject::Create("Brain")->AddComponent<CameraBrain>();
        brain->DefaultBlend.Duration = 1.0f;
        // Gives the brain time to take up the first island's camera, so that the move has a camera
        // to blend from.
        Seconds(0.1f);
        ASSERT_EQ(brain->ActiveCamera(), scene.CurrentIsland()->GetVirtualCamera());
        WeakRef<GameObject> first = scene.CurrentIsland()->GetGameObject();
        scene.MoveToNextIsland();
        Seconds(c.VisibleUntil);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->ActiveSelf());
        // Steps just the remainder, 0.4 s or 0.2 s, so that the time since the move adds up to
        // HiddenBy.
        Seconds(c.HiddenBy - c.VisibleUntil);
        EXPECT_FALSE(brain->IsBlending());
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->ActiveSelf());
    }
    // The switch is static and would otherwise stay off for later tests.
    UnseenDebris::SetRests(true);
}

TEST_F(SceneControllerTest, SnapsTheCurrentIslandToTheOriginKeepingTheLayout) {
    SceneController scene({A(), B()});
    // Taken before the move, since the controller no longer returns this island as current
    // afterwards.
    GameObject* leaving = scene.CurrentIsland()->GetGameObject();
    scene.MoveToNextIsland();
    scene.SpawnIsland(C());
    const Vector3 nextBefore = scene.NextIsland()->GetGameObject()->Position();
    const Vector3 headBefore = scene.SceneHead()->Position();
    // The offset is the current island's position, taken from everything in the scene: 100 becomes
    // 0, the next island's 200 becomes 100, and the cleared island's 0 becomes -100.
    const Vector3 offset = scene.SnapSceneToOrigin();
    EXPECT_EQ(offset, (Vector3{0, 0, 100}));
    EXPECT_EQ(scene.CurrentIsland()->GetGameObject()->Position(), Vector3::Zero());
    EXPECT_EQ(scene.NextIsland()->GetGameObject()->Position(), nextBefore - offset);
    EXPECT_EQ(scene.SceneHead()->Position(), headBefore - offset);
    // The island just cleared stays behind the current one until it is hidden, not on top of it.
    EXPECT_EQ(leaving->Position(), (Vector3{0, 0, -100}));
}

TEST_F(SceneControllerTest, DisposeRemovesTheRootWithEveryCopy) {
    SceneController scene({A(), B()});
    WeakRef<GameObject> root = scene.SceneRoot();
    WeakRef<GameObject> copy = scene.NextIsland()->GetGameObject();
    Frames(2);
    ASSERT_EQ(Spawned(), 20);
    scene.Dispose();
    // The weak references and counts are checked after one more frame, which lets the removal
    // finish.
    Frames(1);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_FALSE(root);
    EXPECT_FALSE(copy);
    EXPECT_EQ(scene.CurrentIsland(), nullptr);
}

TEST_F(SceneControllerTest, DisposeTakesBackTheCubesOfAnIslandOnItsWayOutToo) {
    SceneController scene({A(), B()});
    Frames(2);
    ASSERT_EQ(Spawned(), 20);
    scene.MoveToNextIsland();  // A's dispose routine is still waiting when the game ends
    scene.Dispose();
    Frames(1);
    EXPECT_EQ(Spawned(), 0);
    // Ten of these cubes belong to the island that has already left the list and ten to the
    // current one, so the count reaches 20 only if Dispose deals with both.
    EXPECT_EQ(Pooled(), 20) << "every cube is back for the next game, none destroyed with its island";
}

TEST_F(SceneControllerTest, KeysAreShownOnlyWhileActive) {
    IslandTemplateData data = SampleIsland("Keyed", 1);
    // The key is optional and empty by default, so it needs a value before its position can be
    // written. B is built without one.
    data.Key = KeyData{};
    data.Key->LocalPosition = {0, 6, 10};
    SceneController scene({IslandFactory::BuildTemplate(data), B()});
    EXPECT_TRUE(scene.CurrentIsland()->HasKey());
    EXPECT_FALSE(scene.NextIsland()->HasKey());
    scene.CurrentIsland()->DisableKey();
    EXPECT_FALSE(scene.CurrentIsland()->HasKey());
    // Disabling switches the key object off but keeps it, so Key() still returns it while HasKey()
    // is false.
    ASSERT_NE(scene.CurrentIsland()->Key(), nullptr);
    EXPECT_FALSE(scene.CurrentIsland()->Key()->ActiveSelf());
}

TEST_F(SceneControllerTest, BlankIdsAreReplacedByAFreshGuid) {
    IslandTemplateData data = SampleIsland("Blank", 1);
    // Two spaces, not an empty string: an id made of whitespace counts as blank too.
    data.Id = "  ";
    SceneController scene({IslandFactory::BuildTemplate(data)});
    const std::string& id = scene.CurrentIsland()->Id();
    // The text form of a GUID has 36 characters, with the first hyphen at index 8 and the version
    // digit at index 14, where 4 means a random one.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[14], '4');
}

TEST_F(SceneControllerTest, StageFieldColourCyclesThroughTheListByLevel) {
    StageFieldMaterialController* controller =
        GameObject::Create("Field")->AddComponent<StageFieldMaterialController>();
    controller->_stageFieldMaterial = IslandFactory::StageFieldMaterial();
    for (unsigned c : {0xB8EBD0u, 0xA7D8FFu, 0xD9C2FFu, 0xFFD1B3u, 0xB5F5E0u})
        controller->_colors.push_back(Color::Hex(c));
    // The index is (level - 1) modulo the five colours: level 6 gives 0 and level 12 gives 11 mod
    // 5 = 1. Level 0 gives -1, which must wrap to 4, whereas the plain C++ remainder would stay
    // negative and index outside the list.
    const struct { int Level, Index; } cases[] = {{1, 0}, {2, 1}, {5, 4}, {6, 0}, {12, 1}, {0, 4}};
    for (auto c : cases) {
        controller->SetStageFieldMaterialColor(c.Level);
        EXPECT_EQ(Renderer::Instance().GetMaterial(controller->_stageFieldMaterial).Albedo,
                  controller->_colors[static_cast<std::size_t>(c.Index)])
            << "level " << c.Level;
    }
}

}  // namespace
}  // namespace cubeisles::test
