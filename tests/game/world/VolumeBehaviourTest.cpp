// Building an island's cubes from the pool over frames, holding them frozen, and the explosion that
// frees them, all on the real physics.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/CubeRenderer.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

// Takes a VolumeBehaviour from template to explosion on the real engine loop. The scene tests
// build islands with SampleIsland and IslandFactory, hand them to a SceneController and run frames
// while the volume takes up to 100 cubes per frame and raises VolumeSpawned one frame after the
// last batch. The exploder then holds the cubes' bodies, frozen until Explode is called. Cube
// order is the shared key: entry i of CurrentGameCubes is compared with entry i of the model. The
// last test goes the other way and turns child objects into a model.
class VolumeBehaviourTest : public WorldTest {};

/// Stands in for the launcher: only its switch matters here.
class FakeShooter : public Component {
    CUBEISLES_COMPONENT(FakeShooter)
public:
    FakeShooter() = default;
    FakeShooter(const FakeShooter&) = default;
};

// Cast to int so that the count compares with the signed numbers of the case table without a
// signed/unsigned mismatch.
int BuiltCubes(const VolumeBehaviour& volume) {
    return static_cast<int>(volume.CurrentGameCubes().size());
}

TEST_F(VolumeBehaviourTest, BuildsFromThePoolABatchPerFrameAndArmsTheExploderAFrameLater) {
    struct Case {
        int Cubes;
        std::vector<int> BuiltAfterFrame;  ///< cubes built after frames 1, 2, ...
        int SpawnedOnFrame;
    };
    // 250 cubes come as batches of 100, 100 and 50, so the count reaches 250 on frame 3 and the
    // event follows on frame 4. 100 cubes fill one batch on frame 1 and report on frame 2. An
    // empty island has no batch to wait for and reports on frame 1.
    const Case cases[] = {{0, {0}, 1}, {100, {100, 100}, 2}, {250, {100, 200, 250, 250}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cubes);
        Engine::Reset();
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
        ASSERT_EQ(Pooled(), 1000);
        IslandTemplateData data = SampleIsland("Block", c.Cubes);
        // Installed before the template is built, so that the scene's island has a shooter whose
        // switch the frame loop can read.
        IslandFactory::SetLauncherBuilder([](IslandParts& parts) {
            parts.Island->SetShooter(parts.Launcher->AddComponent<FakeShooter>());
        });
        IslandBehaviour* templ = IslandFactory::BuildTemplate(data);
        SceneController scene({templ});
        IslandBehaviour* island = scene.CurrentIsland();
        VolumeBehaviour* volume = island->VoxelVolume();
        ASSERT_NE(volume, nullptr);
        ASSERT_NE(volume->Exploder(), nullptr);
        ASSERT_NE(island->ShooterComponent(), nullptr);
        int spawnedFrame = 0, spawnedCount = 0;
        // The handler writes to locals of this loop pass by reference, so the event must not fire
        // once the pass has ended.
        volume->VolumeSpawned.SubscribeForever([&] {
            ++spawnedCount;
            spawnedFrame = static_cast<int>(Time::FrameCount());
        });
        // Frames are counted from here, so the expected numbers do not depend on where the
        // engine's frame counter stands.
        const int start = static_cast<int>(Time::FrameCount());
        for (std::size_t f = 0; f < c.BuiltAfterFrame.size(); ++f) {
            Frames(1);
            EXPECT_EQ(BuiltCubes(*volume), c.BuiltAfterFrame[f]) << "frame " << f + 1;
            // The launcher stays off until the event: the player cannot aim at a half-built island.
            EXPECT_EQ(island->ShooterComponent()->Enabled(), spawnedCount > 0);
        }
        EXPECT_EQ(spawnedCount, 1);
        EXPECT_EQ(spawnedFrame - start, c.SpawnedOnFrame);
        EXPECT_EQ(static_cast<int>(volume->Exploder()->Rigidbodies().size()), c.Cubes);
        // Cubes are taken from the pool, not made beside it: 250 spawned leave 750 of the 1000
        // pooled.
        EXPECT_EQ(Pooled(), 1000 - c.Cubes);
        EXPECT_EQ(Spawned(), c.Cubes);
        scene.Dispose();
        IslandFactory::ResetBuilders();
    }
}

TEST_F(VolumeBehaviourTest, CubesStandFrozenAndAsleepUntilTheExplosion) {
    IslandFactory::CreateCubePool(300);
    SceneController scene({IslandFactory::BuildTemplate(SampleIsland("Block", 250))});
    VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
    // Three batches (100, 100, 50) and the frame that raises the event. One frame fewer and the
    // volume would not be spawned yet.
    Frames(4);
    ASSERT_TRUE(volume->IsSpawned());
    std::vector<Vector3> before;
    for (auto& cube : volume->CurrentGameCubes()) before.push_back(cube->GetGameObject()->Position());
    // The positions are compared for exact equality afterwards, with no tolerance: a frozen cube
    // may not drift at all over 100 physics steps.
    Steps(100);
    std::size_t i = 0;
    for (auto& cube : volume->CurrentGameCubes()) {
        RigidBody* body = cube->Rigidbody();
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_FALSE(body->UseGravity());
        EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeAll);
        EXPECT_FLOAT_EQ(body->MaxAngularVelocity(), RigidbodyExploder::kMaxAngularVelocity);
        EXPECT_EQ(cube->GetGameObject()->Position(), before[i++]);
    }
    EXPECT_EQ(PhysicsWorld::Instance().Stats().AwakeBodies, 0);
}

TEST_F(VolumeBehaviourTest, ExplosionThrowsTheIslandsCubesNearerOnesFasterAndLeavesTheNextIsland) {
    IslandFactory::CreateCubePool(500);
    IslandBehaviour* a = IslandFactory::BuildTemplate(SampleIsland("A", 200));
    IslandBehaviour* b = IslandFactory::BuildTemplate(SampleIsland("B", 200));
    SceneController scene({a, b});
    // 200 cubes need two batches and one more frame. Both volumes being spawned after 3 frames
    // shows that the next island builds alongside the current one and does not wait its turn.
    Frames(3);
    VolumeBehaviour* current = scene.CurrentIsland()->VoxelVolume();
    VolumeBehaviour* next = scene.NextIsland()->VoxelVolume();
    ASSERT_TRUE(current->IsSpawned());
    ASSERT_TRUE(next->IsSpawned());

    // A projectile-like source flying into the front face of the block.
    GameObject* ball = GameObject::Create("Ball");
    ball->SetPosition({0, 0.7f, 0});
    auto* source = ball->AddComponent<RigidBody>();
    source->SetUseGravity(false);
    ball->AddComponent<SphereCollider>()->SetLayer(PhysicsLayers::NameToLayer("Bounds"));
    source->SetVelocity({0, 0, 20});
    Steps(1);
    // A point on the block's front face in the volume's own space: the first row's centres lie at
    // z = -4.5 * 0.7 = -3.15, and half a cube less gives -3.5. The height 0.35 is the centre of
    // the bottom layer. Explode is given the world position, hence the transform.
    const Vector3 blast = current->GetGameObject()->TransformPoint({0, 0.35f, -3.5f});
    current->Exploder()->Explode(blast, source);
    Steps(3);

    for (auto& cube : current->CurrentGameCubes()) {
        RigidBody* body = cube->Rigidbody();
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->UseGravity());
        EXPECT_EQ(body->Constraints(), RigidbodyConstraints::None);
    }
    // The cube nearest the blast and the one farthest from it, by their build positions.
    const auto& cubes = current->CurrentGameCubes();
    const auto& model = current->VolumeModel().Cubes;
    std::size_t nearest = 0, farthest = 0;
    const Vector3 blastLocal{0, 0.35f, -3.5f};
    // The strict comparisons keep the first of equally distant cubes. Nearest is index 4 (x =
    // -0.35, about 0.5 from the blast), which ties with 5. Farthest is index 190, in the top
    // layer's back corner, about 7.4 away. The index is then used on the spawned cubes, so both
    // lists must share one order.
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (Vector3::Distance(model[i].LocalPosition, blastLocal) <
            Vector3::Distance(model[nearest].LocalPosition, blastLocal))
            nearest = i;
        if (Vector3::Distance(model[i].LocalPosition, blastLocal) >
            Vector3::Distance(model[farthest].LocalPosition, blastLocal))
            farthest = i;
    }
    const float nearSpeed = cubes[nearest]->Rigidbody()->Velocity().Length();
    const float farSpeed = cubes[farthest]->Rigidbody()->Velocity().Length();
    EXPECT_GT(nearSpeed, 2.0f);
    EXPECT_GT(nearSpeed, farSpeed * 1.5f);
    // The block has 200 cubes, so this asks that the blast wake most of them and not just those
    // around the impact.
    EXPECT_GT(PhysicsWorld::Instance().Stats().AwakeBodies, 150);

    for (auto& cube : next->CurrentGameCubes()) {
        RigidBody* body = cube->Rigidbody();
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_FALSE(body->UseGravity());
        EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeAll);
    }
    EXPECT_FALSE(next->Exploder()->HasExploded());
}

TEST_F(VolumeBehaviourTest, LayersFollowTheQualityCountAndRestartAtEveryBatch) {
    const int voxel = PhysicsLayers::NameToLayer("Voxel"), voxel2 = PhysicsLayers::NameToLayer("Voxel2"),
              voxel3 = PhysicsLayers::NameToLayer("Voxel3");
    struct Case {
        int LayerCount;
        std::vector<int> FirstOfBatch, FirstOfSecondBatch;
    };
    // With three layers the fourth cube wraps round to Voxel. A count of 0 does not wrap there:
    // its fourth cube stays on Voxel3. The second batch starts at cube 100. Were the cycle carried
    // on across batches, three layers would give 100 % 3 = 1 and so Voxel2, but Voxel is expected
    // because each batch starts afresh.
    const Case cases[] = {{1, {voxel, voxel, voxel, voxel}, {voxel, voxel}},
                          {2, {voxel, voxel2, voxel, voxel2}, {voxel, voxel2}},
                          {3, {voxel, voxel2, voxel3, voxel}, {voxel, voxel2}},
                          {0, {voxel, voxel2, voxel3, voxel3}, {voxel, voxel2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LayerCount);
        Engine::Reset();
        VolumeBehaviour::SetVolumeLayerCount(c.LayerCount);
        SceneController scene({IslandFactory::BuildTemplate(SampleIsland("Block", 150))});
        VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
        // Two frames build 100 and then 50 cubes. The layers are already set when a cube is built,
        // so there is no need to wait for the spawned event.
        Frames(2);
        const auto& cubes = volume->CurrentGameCubes();
        ASSERT_EQ(cubes.size(), 150u);
        for (std::size_t i = 0; i < c.FirstOfBatch.size(); ++i)
            EXPECT_EQ(PhysicsLayers::LayerOf(*cubes[i]->GetGameObject()), c.FirstOfBatch[i]) << i;
        for (std::size_t i = 0; i < c.FirstOfSecondBatch.size(); ++i)
            EXPECT_EQ(PhysicsLayers::LayerOf(*cubes[100 + i]->GetGameObject()), c.FirstOfSecondBatch[i]) << i;
        scene.Dispose();
    }
    // The layer count is static and outlives the scene, so it is put back to 1 for the tests that
    // follow.
    VolumeBehaviour::SetVolumeLayerCount(1);
}

TEST_F(VolumeBehaviourTest, CreateVolumeDataRecordsTheChildCubesAndRemovesThem) {
    GameObject* object = GameObject::Create("Volume");
    object->SetLocalPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    auto* volume = object->AddComponent<VolumeBehaviour>();
    for (int i = 0; i < 3; ++i) {
        GameObject* cube = GameObject::Create("Cube", object);
        cube->SetLocalPosition({static_cast<float>(i), 0, 0});
        // The depth differs per cube (0.5, 1.5, 2.5), so a size recorded against the wrong cube
        // would show.
        cube->SetLocalScale({0.5f, 0.5f, 0.5f + static_cast<float>(i)});
        cube->AddComponent<CubeRenderer>(static_cast<MaterialId>(i == 1 ? 7 : 4));
    }
    volume->CreateVolumeData();
    // Checked with no frame run in between: the children must be gone when CreateVolumeData
    // returns.
    EXPECT_EQ(object->ChildCount(), 0);
    const VoxelVolumeModel& model = volume->VolumeModel();
    EXPECT_EQ(model.LocalPosition, (Vector3{1, 2, 3}));
    EXPECT_NEAR(model.Rotation.y, 90, 1e-3);
    ASSERT_EQ(model.Cubes.size(), 3u);
    EXPECT_EQ(model.Cubes[2].LocalPosition, (Vector3{2, 0, 0}));
    EXPECT_EQ(model.Cubes[2].Size, (Vector3{0.5f, 0.5f, 2.5f}));
    // A cube's Material is a key into the volume's own materials, so it is resolved through
    // MaterialFor before it is compared with the renderer's id.
    EXPECT_EQ(volume->MaterialFor(model.Cubes[0].Material), 4);
    EXPECT_EQ(volume->MaterialFor(model.Cubes[1].Material), 7);
    EXPECT_EQ(volume->MaterialFor(model.Cubes[2].Material), 4);
}

}  // namespace
}  // namespace cubeisles::test
