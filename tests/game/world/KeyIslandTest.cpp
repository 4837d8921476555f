// A key as the islands carry it: built by the island factory above the block, collected when the shot
// blasts the cubes into it, on the real physics.

#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/world/KeyBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShooterParts.h"
#include "platform/io/PreferenceStore.h"
#include "platform/physics/Collider.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

// Runs one island with a key through the whole collecting sequence on stepped physics. The fixture
// prepares the preference store, player data, shooter parts and cube pool. The test then builds
// the island from a template, fires one shot and steps the world until the key is touched. Two
// events and the player's key count show the order: the count rises at the touch, and the
// collected event follows once the animation has run.
class KeyIslandTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Closing the current store comes before the stats are initialized and loaded. The test
        // later expects exactly one key, so the count has to start at zero.
        PreferenceStore::CloseCurrent();
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        ShooterParts::Install();
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    }
    void TearDown() override {
        WorldTest::TearDown();
        PreferenceStore::CloseCurrent();
    }
};

}  // namespace

TEST_F(KeyIslandTest, TheBlastThrowsCubesIntoTheKeyWhichCountsAtOnceAndReportsAfterItsFlight) {
    IslandTemplateData data = SampleIsland("Keyed", 300);
    KeyData key;
    key.LocalPosition = {0, 3.2f, 10};
    key.TriggerRadius = 1.2f;
    key._collectAnimationDuration = 0.5f;
    data.Key = key;
    SceneController scene({IslandFactory::BuildTemplate(data)});
    IslandBehaviour* island = scene.CurrentIsland();
    ASSERT_TRUE(island->HasKey());
    auto* behaviour = island->Key()->GetComponent<KeyBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    // The root must lie under this island's own key object; a reference still pointing into the
    // template would animate the wrong object.
    EXPECT_TRUE(behaviour->_keyRoot->IsChildOf(island->Key())) << "the copy animates its own parts";

    // Starting at -1 separates an event that never fired from one that fired while the count was
    // still zero.
    int collecting = 0, collected = 0, keysAtCollected = -1;
    auto t1 = KeyBehaviour::KeyCollecting.Subscribe([&](GameObject*) { ++collecting; });
    auto t2 = KeyBehaviour::KeyCollected.Subscribe([&] {
        ++collected;
        keysAtCollected = PlayerData::Instance().LootBoxKeys();
    });
    Steps(10);
    EXPECT_FALSE(behaviour->IsCollecting()) << "the frozen block does not touch it";
    auto* shooter = island->Shooter<ShooterBehaviour>();
    ASSERT_TRUE(shooter->CanShoot());
    shooter->AdjustAim(0);
    shooter->Shoot();
    int touchStep = -1;
    // Stepping singly and stopping at the first touch lets the checks below see the key before its
    // flight ends. After 200 steps without contact, touchStep stays -1 and the assertion fails.
    for (int i = 0; i < 200 && touchStep < 0; ++i) {
        Steps(1);
        if (behaviour->IsCollecting()) touchStep = i;
    }
    ASSERT_GE(touchStep, 0) << "no cube reached the key";
    EXPECT_TRUE(island->VoxelVolume()->Exploder()->HasExploded());
    EXPECT_EQ(collecting, 1);
    EXPECT_EQ(PlayerData::Instance().LootBoxKeys(), 1) << "counted at the touch";
    EXPECT_EQ(collected, 0);
    // Covers the 0.5 s flight set above plus 0.25 s of shrinking. The cast drops any fraction, and
    // three extra steps absorb that: with a 0.02 s step, 37.5 becomes 37, then 40.
    Steps(static_cast<int>((0.5f + 0.25f) / Time::FixedDeltaTime()) + 3);
    EXPECT_EQ(collected, 1) << "after the flight and the shrink";
    EXPECT_EQ(keysAtCollected, 1);
    EXPECT_FALSE(island->HasKey());
    // The handlers capture locals by reference, so they must not outlive this test body.
    t1.Reset();
    t2.Reset();
}

}  // namespace cubeisles::test
