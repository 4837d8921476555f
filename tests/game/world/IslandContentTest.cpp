// Real islands from content/islands: every design builds from its template out of the pool, and a
// blasted design throws its cubes.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/VirtualCamera.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

// The path hangs on a macro set at build time, so the tests find the content whatever directory
// they are run from.
std::filesystem::path IslandsDir() {
    return std::filesystem::path(CUBEISLES_SOURCE_DIR) / "content" / "islands";
}

class IslandContentTest : public WorldTest {};

TEST_F(IslandContentTest, EveryDesignBuildsItsPartsAndItsCubesFromThePool) {
    const std::vector<IslandTemplateData> designs = LoadIslandTemplates(IslandsDir());
    // This stops the test when a design is absent, because the sample below indexes the list
    // directly, entry 42 included.
    ASSERT_EQ(designs.size(), static_cast<std::size_t>(IslandTypesCount));
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    for (const IslandTemplateData& data : designs) {
        SCOPED_TRACE(data.Name);
        IslandBehaviour* templ = IslandFactory::BuildTemplate(data);
        ASSERT_NE(templ, nullptr);
        EXPECT_EQ(templ->Id(), data.Id);
        EXPECT_EQ(templ->GetIslandType(), data.IslandType);
        EXPECT_FLOAT_EQ(templ->SceneSpan(), data.SceneSpan());
        EXPECT_EQ(templ->HasKey(), data.HasKey());
        ASSERT_NE(templ->VoxelVolume(), nullptr);
        EXPECT_EQ(templ->VoxelVolume()->VolumeModel().Cubes.size(), data.VoxelVolume.Cubes.size());
    }
    // Building is the costly part: a sample of designs, the largest among them, through the scene.
    std::size_t largest = 0;
    // The strict comparison keeps the earliest design when two hold equally many cubes.
    for (std::size_t i = 0; i < designs.size(); ++i)
        if (designs[i].VoxelVolume.Cubes.size() > designs[largest].VoxelVolume.Cubes.size()) largest = i;
    // If the largest design is also number 0 or 42 it is simply built twice, which does no harm.
    for (std::size_t index : {std::size_t{0}, std::size_t{42}, largest}) {
        const IslandTemplateData& data = designs[index];
        SCOPED_TRACE(data.Name);
        const int cubes = static_cast<int>(data.VoxelVolume.Cubes.size());
        // The pool is counted before the scene exists, so the difference afterwards is what this
        // island took out of it.
        const int before = Pooled();
        SceneController scene({IslandFactory::BuildTemplate(data)});
        VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
        // Rounds up to whole hundreds of cubes: 250 cubes give (250 + 99) / 100 = 3 frames. After
        // those the volume must still report unspawned, and exactly one frame more must complete
        // it.
        Frames((cubes + 99) / 100);
        EXPECT_FALSE(volume->IsSpawned());
        Frames(1);
        ASSERT_TRUE(volume->IsSpawned());
        EXPECT_EQ(static_cast<int>(volume->CurrentGameCubes().size()), cubes);
        // A design may need more cubes than the pool holds, so the expected remainder stops at
        // zero instead of going negative.
        EXPECT_EQ(Pooled(), std::max(0, before - cubes));
        EXPECT_EQ(VirtualCamera::Highest(), scene.CurrentIsland()->GetVirtualCamera());
        scene.Dispose();
        Frames(1);
        // Cubes are destroyed with their island; the pool makes new ones when it runs short.
        IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    }
}

TEST_F(IslandContentTest, ABlastedDesignThrowsEveryCubeAndTheyFallUnderGravity) {
    auto data = LoadIslandTemplate(IslandsDir() / "00_Tower.json");
    ASSERT_TRUE(data.has_value());
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    SceneController scene({IslandFactory::BuildTemplate(*data)});
    VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
    // By the frame count of the test above, six frames are enough for up to 500 cubes: five to
    // place them and one to finish.
    Frames(6);
    ASSERT_TRUE(volume->IsSpawned());
    // The blast point is given in the volume's own space and turned into a world position, since
    // the spark centres are compared with it in world space.
    const Vector3 front = volume->GetGameObject()->TransformPoint({0, 1.0f, -1.5f});
    auto* burst = volume->GetGameObject()->GetComponent<ParticleBurst>();
    auto* shadow = volume->GetGameObject()->GetComponentInChildren<BlobShadow>(true);
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_TRUE(shadow->IsActiveAndEnabled()) << "the standing island casts its blob";
    volume->Exploder()->Explode(front, nullptr);
    // The flash and the sparks go off where the blast struck, and the blob goes with the layout.
    EXPECT_TRUE(burst->IsPlaying());
    // The whole burst is out at once: the live count already equals Count though no frame has run
    // since the explosion.
    EXPECT_EQ(static_cast<int>(burst->LiveParticles()), burst->Count);
    std::vector<BillboardData> sparks;
    burst->AppendBillboards(sparks);
    ASSERT_FALSE(sparks.empty());
    // With no frame between the blast and this read, the sparks have had no time to travel, so
    // their centres must still lie on the blast point.
    for (const BillboardData& b : sparks)
        EXPECT_LT(Vector3::Distance({b.Center[0], b.Center[1], b.Center[2]}, front), 1e-4f);
    EXPECT_FALSE(shadow->IsActiveAndEnabled());
    // A standing cube is held in place by being kinematic; the blast has to release it and switch
    // its gravity on, or it would hang in the air.
    for (auto& cube : volume->CurrentGameCubes()) {
        EXPECT_FALSE(cube->Rigidbody()->IsKinematic());
        EXPECT_TRUE(cube->Rigidbody()->UseGravity());
    }
    Steps(50);
    int moved = 0;
    const auto& model = volume->VolumeModel().Cubes;
    // Relies on CurrentGameCubes keeping the order of the model's cubes, so that index i names the
    // same cube in both lists.
    for (std::size_t i = 0; i < model.size(); ++i) {
        const Vector3 home = volume->GetGameObject()->TransformPoint(model[i].LocalPosition);
        // The comparison adds 1 for a cube more than half a unit from its place in the layout, and
        // 0 otherwise.
        moved += Vector3::Distance(volume->CurrentGameCubes()[i]->GetGameObject()->Position(), home) > 0.5f;
    }
    // Integer arithmetic: a design of 150 cubes gives 450 / 4 = 112, so at least 113 must have
    // moved.
    EXPECT_GT(moved, static_cast<int>(model.size()) * 3 / 4);
}

TEST_F(IslandContentTest, BlastedCubesThatFellBelowTheFieldStopMeetingSolidsUntilHandedOutAgain) {
    auto data = LoadIslandTemplate(IslandsDir() / "00_Tower.json");
    ASSERT_TRUE(data.has_value());
    IslandFactory::CreateCubePool(IslandFactory::kCubePoolSize);
    SceneController scene({IslandFactory::BuildTemplate(*data)});
    VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
    Frames(6);
    ASSERT_TRUE(volume->IsSpawned());
    RigidbodyExploder* exploder = volume->Exploder();
    exploder->Explode(volume->GetGameObject()->TransformPoint({0, 1.0f, -1.5f}), nullptr);
    Steps(90);
    // kFieldUnderside is relative to the island, so the island's height is added before comparing
    // it with world bounds.
    const float underside =
        scene.CurrentIsland()->GetGameObject()->Position().y + RigidbodyExploder::kFieldUnderside;
    int below = 0, onField = 0;
    std::vector<RigidBody*> bodies;
    for (std::size_t i = 0; i < exploder->Rigidbodies().size(); ++i) {
        RigidBody* body = exploder->ControlledBody(i);
        // Slots without a body, or whose body is out of the simulation, are passed over and are
        // not handed out again below.
        if (!body || !body->IsInSimulation()) continue;
        bodies.push_back(body);
        // Bounds wholly below the underside must have lost solid contact, and bounds wholly above
        // must have kept it. Bodies within half a unit of the line are not judged, since they may
        // be just crossing it.
        if (body->WorldBounds().Max().y < underside - 0.5f) {
            ++below;
            EXPECT_FALSE(body->SolidContacts());
        } else if (body->WorldBounds().Min().y > underside + 0.5f) {
            ++onField;
            EXPECT_TRUE(body->SolidContacts());
        }
    }
    // Without bodies on both sides the checks in the loop would pass without having tested
    // anything.
    EXPECT_GT(below, 0);
    EXPECT_GT(onField, 0);
    // Handing the same bodies to the exploder again must give solid contact back to those that
    // fell as well as to those that stayed.
    exploder->Initialize(bodies);
    for (RigidBody* body : bodies) EXPECT_TRUE(body->SolidContacts());
}

TEST_F(IslandContentTest, DebrisThatSettlesOnTheFieldFallsAsleep) {
    // Three layers of cubes blown apart; what comes to rest on the field must stop costing the
    // simulation, however it lies against its neighbours (a heap sleeps only once all of it is calm).
    IslandFactory::CreateCubePool(400);
    SceneController scene({IslandFactory::BuildTemplate(SampleIsland("A", 300))});
    VolumeBehaviour* volume = scene.CurrentIsland()->VoxelVolume();
    Frames(6);
    ASSERT_TRUE(volume->IsSpawned());
    RigidbodyExploder* exploder = volume->Exploder();
    exploder->Explode(volume->GetGameObject()->TransformPoint({0, 0.5f, -4.0f}), nullptr);
    Steps(600);
    const float underside =
        scene.CurrentIsland()->GetGameObject()->Position().y + RigidbodyExploder::kFieldUnderside;
    int onField = 0, asleep = 0;
    for (std::size_t i = 0; i < exploder->Rigidbodies().size(); ++i) {
        RigidBody* body = exploder->ControlledBody(i);
        // A body counts as resting on the field when its lowest point is not under the underside,
        // so cubes that dropped off the edge are left out.
        if (!body || !body->IsInSimulation() || body->WorldBounds().Min().y < underside) continue;
        ++onField;
        asleep += body->IsSleeping() ? 1 : 0;
    }
    EXPECT_GT(onField, 100);
    // Nine in ten, without rounding: with 101 bodies on the field, 909 is needed, so at least 91
    // must sleep.
    EXPECT_GE(asleep * 10, onField * 9) << asleep << " of " << onField << " asleep";
    // The world's own count must agree, which also shows that no dynamic body outside this
    // selection is asleep.
    EXPECT_EQ(PhysicsWorld::Instance().Stats().SleepingDynamicBodies, asleep);
}

}  // namespace
}  // namespace cubeisles::test
