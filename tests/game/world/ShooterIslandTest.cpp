// The launcher as the islands carry it: built by the island factory, switched on when the cubes are
// built, aimed and fired by pointer events, detonating its own island (and only it) on the real physics.

#include <gtest/gtest.h>

#include <vector>

#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShooterParts.h"
#include "platform/desktop/PointerInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Screen.h"
#include "support/EventRecorder.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

// Fires the launcher carried by an island copy and follows the ball until it detonates the block
// or leaves play. Screen size, shooter parts and cube pool are set up before a test builds its
// templates. The launcher stays off until the cubes are built, so a test steps the world before it
// shoots. The outcome is read from the recorder's event counts, from a weak reference to the ball
// and from the state of the island's rigid bodies.
class ShooterIslandTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The pointer gestures use this size: a press at x = 270 is at the middle of the 540
        // width.
        Screen::ReportSize(540, 960, false);
        ShooterParts::Install();
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
        Shots.RecordShots();
    }
    void TearDown() override { WorldTest::TearDown(); }
    static bool AllFree(IslandBehaviour* island) {
        for (auto& body : island->VoxelVolume()->Exploder()->Rigidbodies())
            if (!body || body->IsKinematic() || !body->UseGravity() ||
                body->Constraints() != RigidbodyConstraints::None)
                return false;
        // An empty list gives false, so an island whose cubes were never built does not pass as
        // blasted free.
        return !island->VoxelVolume()->Exploder()->Rigidbodies().empty();
    }
    static bool AllFrozen(IslandBehaviour* island) {
        for (auto& body : island->VoxelVolume()->Exploder()->Rigidbodies())
            if (!body || !body->IsKinematic() || body->UseGravity()) return false;
        // An island without bodies counts as frozen, the opposite of what AllFree answers for it.
        return true;
    }
    test::EventRecorder Shots;
};

}  // namespace

TEST_F(ShooterIslandTest, DragAndReleaseOnABuiltIslandDetonatesItOnce) {
    IslandBehaviour* first = IslandFactory::BuildTemplate(SampleIsland("First", 300));
    IslandBehaviour* second = IslandFactory::BuildTemplate(SampleIsland("Second", 100));
    SceneController scene({first, second});
    IslandBehaviour* island = scene.CurrentIsland();
    IslandBehaviour* next = scene.NextIsland();
    ASSERT_NE(island, nullptr);
    ASSERT_NE(next, nullptr);
    auto* shooter = island->Shooter<ShooterBehaviour>();
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(shooter->projectile.Get(), nullptr);
    EXPECT_TRUE(shooter->projectile->GetGameObject()->IsChildOf(island->GetGameObject()))
        << "the copy loads its own projectile, not the template's";

    GameObject* go = GameObject::Create("Player");
    auto* player = go->AddComponent<PlayerControllerBehaviour>();
    player->SetShooter(shooter);
    PointerInput& pointer = PointerInput::Instance();

    // Before the cubes are built the launcher is off: the gesture is ignored.
    pointer.Press({270, 300});
    pointer.Move({268, 300});
    pointer.Release({268, 300});
    // One step is enough to handle the gesture but too short for the cubes to be built, so the
    // launcher must still be off.
    Steps(1);
    EXPECT_FALSE(shooter->Enabled());
    EXPECT_TRUE(shooter->CanShoot() == false);

    Steps(10);
    ASSERT_TRUE(shooter->CanShoot()) << "switched on once the cubes are built";
    ASSERT_TRUE(AllFrozen(island));
    ProjectileBehaviour* projectile = shooter->projectile.Get();
    // Taken before the shot, because the detonation destroys the ball and the loop below needs
    // something it can still test.
    WeakRef<GameObject> ball = projectile->GetGameObject();

    pointer.Press({270, 300});
    pointer.Move({269, 300});
    pointer.Move({269 - 5, 300});  // a slight aim: still straight into the block
    pointer.Release({264, 300});
    // The release alone is not checked: the launch is expected once a step has run.
    Steps(1);
    EXPECT_TRUE(projectile->IsLaunched());
    // Ends when the ball is destroyed or after 120 steps, so a shot that never lands fails the
    // checks below instead of hanging.
    for (int i = 0; i < 120 && ball; ++i) Steps(1);
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_FALSE(ball);
    EXPECT_TRUE(AllFree(island)) << "every cube of the island is blasted free";
    EXPECT_TRUE(AllFrozen(next)) << "the next island is untouched";
    // Leaves time for a late second detonation, or a miss reported after the hit, to show up in
    // the counts.
    Steps(60);
    EXPECT_EQ(Shots.Count("Detonated"), 1);
    EXPECT_EQ(Shots.Count("Missed"), 0);
}

}  // namespace cubeisles::test

namespace cubeisles::test {

TEST_F(ShooterIslandTest, AShotThatFallsIntoTheOutOfPlayVolumeIsOneMiss) {
    IslandTemplateData data = SampleIsland("Low", 100);
    // A wide aim sweeps past the block; beyond the stage field a wall volume marks the end of play.
    data.Shooter.targetAngleThreshold = 45;
    data.Shooter.controlAngleThreshold = 35;
    VolumeData floor;
    floor.Kind = VolumeKind::Trigger;
    floor.Name = "OutOfPlay";
    // The volume is a thin upright wall off to the side at x = 25, tall and long enough for the
    // ball to meet it at whatever height and depth it arrives.
    floor.LocalPosition = {25, 0, 10};
    floor.Size = {1, 100, 200};
    // Entering the volume disposes of the projectile, and for a launched ball that has not
    // detonated this is reported as the miss counted below.
    floor.OnEnter = {VolumeAction::DisposeProjectile};
    data.Volumes.push_back(floor);
    SceneController scene({IslandFactory::BuildTemplate(data)});
    IslandBehaviour* island = scene.CurrentIsland();
    auto* shooter = island->Shooter<ShooterBehaviour>();
    Steps(5);
    ASSERT_TRUE(shooter->CanShoot());
    WeakRef<GameObject> ball = shooter->projectile->GetGameObject();
    // Aims and fires through the shooter itself, with no player or pointer, so the test depends on
    // the flight and not on how a drag is turned into an angle.
    shooter->AdjustAim(0.5f);
    shooter->Shoot();
    for (int i = 0; i < 150 && ball; ++i) Steps(1);
    EXPECT_FALSE(ball) << "disposed of by the volume";
    EXPECT_EQ(Shots.Count("Missed"), 1);
    EXPECT_EQ(Shots.Count("Detonated"), 0);
    // A miss must leave the island intact, so its exploder has not been set off.
    EXPECT_FALSE(island->VoxelVolume()->Exploder()->HasExploded());
}

}  // namespace cubeisles::test
