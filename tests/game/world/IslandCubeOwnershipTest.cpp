// One owner per cube: a cube that leaves its blasted island and goes back to the pool may be built into
// an island further on before the blasted one is disposed; disposing it, or blasting it again, must not
// reach into the island that holds the cube now. Small pool, so the returned cubes are the ones reused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/world/Deactivator.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "platform/physics/RigidBody.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

class IslandCubeOwnershipTest : public WorldTest {};

constexpr int kPool = 100;
constexpr int kCubes = 40;     ///< per island: two islands leave 20 idle cubes
constexpr int kLetGo = 30;     ///< of the blasted island's cubes, these leave it
constexpr float kBounds = 60;  ///< edge of the blasted island's cube bounds, around its block

enum class LetGo { BoundsToPool, OwnDeactivate, BoundsSwitchOff };

/// The cubes under a volume that take part in the scene.
int LiveCubesUnder(const VolumeBehaviour& volume) {
    int n = 0;
    for (GameObject* c = volume.GetGameObject()->FirstChild(); c; c = c->NextSibling())
        n += c->GetComponent<CubeBehaviour>() && c->ActiveInHierarchy() ? 1 : 0;
    return n;
}

TEST_F(IslandCubeOwnershipTest, AnIslandBuiltFromCubesAnotherLetGoKeepsThemAllWhenThatOneIsDisposed) {
    struct Case {
        const char* Name;
        LetGo How;
        bool ReusedByNext;  ///< the cubes let go are in the pool when the next island is built
    };
    const Case cases[] = {{"bounds without override", LetGo::BoundsToPool, true},
                          {"the cube's own deactivation", LetGo::OwnDeactivate, true},
                          {"bounds with override (switched off, still held)", LetGo::BoundsSwitchOff, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Reset();
        IslandFactory::CreateCubePool(kPool);
        IslandTemplateData a = SampleIsland("A", kCubes);
        VolumeData bounds;
        bounds.Kind = VolumeKind::Deactivator;
        bounds.Name = "CubeBounds";
        bounds.LocalPosition = a.VoxelVolume.LocalPosition;
        bounds.Size = {kBounds, kBounds, kBounds};
        bounds.Layer = "Volume";
        bounds.OverrideDefaultBehaviour = c.How == LetGo::BoundsSwitchOff;
        a.Volumes.push_back(bounds);
        SceneController scene(
            {IslandFactory::BuildTemplate(a), IslandFactory::BuildTemplate(SampleIsland("B", kCubes))});
        IslandBehaviour* blasted = scene.CurrentIsland();
        VolumeBehaviour* first = blasted->VoxelVolume();
        Frames(2);
        ASSERT_TRUE(first->IsSpawned());
        ASSERT_EQ(Pooled(), kPool - 2 * kCubes);

        // The blast frees the island's cubes (the far-away centre adds no push); some of them leave.
        first->Exploder()->Explode(Vector3{0, 0, -1000}, nullptr);
        std::vector<CubeBehaviour*> built;
        for (auto& cube : first->CurrentGameCubes()) built.push_back(cube.Get());
        for (int i = 0; i < kLetGo; ++i) {
            if (c.How == LetGo::OwnDeactivate)
                built[static_cast<std::size_t>(i)]->DeactivateObject();
            else
                built[static_cast<std::size_t>(i)]->Rigidbody()->SetVelocity({0, 150, 0});
        }
        Steps(25);
        EXPECT_EQ(first->CountHeldCubes(), c.How == LetGo::BoundsSwitchOff ? kCubes : kCubes - kLetGo);
        EXPECT_EQ(LiveCubesUnder(*first), kCubes - kLetGo);

        // The stage is cleared and the island after next is built before the blasted one is disposed.
        scene.MoveToNextIsland();
        scene.SpawnIsland(IslandFactory::BuildTemplate(SampleIsland("C", kCubes)));
        VolumeBehaviour* third = scene.Islands().back()->VoxelVolume();
        Frames(2);
        ASSERT_TRUE(third->IsSpawned());
        int reused = 0;
        for (auto& cube : third->CurrentGameCubes())
            reused += std::count(built.begin(), built.end(), cube.Get()) > 0 ? 1 : 0;
        EXPECT_EQ(reused > 0, c.ReusedByNext) << reused;

        // Blasting the old island again moves only what it still holds.
        first->Exploder()->Explode(Vector3{0, 0, -1000}, nullptr);
        Steps(1);
        int freed = 0;
        for (auto& cube : third->CurrentGameCubes())
            freed += !cube->Rigidbody()->IsKinematic() || cube->Rigidbody()->UseGravity() ? 1 : 0;
        EXPECT_EQ(freed, 0);

        // Disposal gives back what the old island holds, switched off or not, and nothing else.
        Seconds(blasted->HideDelay() + blasted->DisposeDelay() + 0.1f);
        EXPECT_EQ(third->CountHeldCubes(), kCubes);
        EXPECT_EQ(LiveCubesUnder(*third), kCubes);
        EXPECT_EQ(LiveCubesUnder(*scene.CurrentIsland()->VoxelVolume()), kCubes);
        EXPECT_EQ(Spawned(), 2 * kCubes) << "only the two standing islands hold cubes";
        scene.Dispose();
        Frames(1);
        EXPECT_EQ(Spawned(), 0);
    }
}

}  // namespace
}  // namespace cubeisles::test
