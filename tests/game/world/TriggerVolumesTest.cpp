// The trigger volumes on the real physics: damping, layer change and restore, deactivation (and the
// cube's way back to the pool), and authored trigger events with the factory's actions.

#include <gtest/gtest.h>

#include "game/world/Deactivator.h"
#include "game/world/DensityVolume.h"
#include "game/world/LayerChangeVolume.h"
#include "game/world/TriggerVolume.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RigidBody.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

class TriggerVolumesTest : public WorldTest {
protected:
    template <class V>
    V* MakeVolume(Vector3 position, Vector3 size) {
        GameObject* object = GameObject::Create("Volume");
        object->SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>(size);
        box->SetIsTrigger(true);
        box->SetLayer(PhysicsLayers::NameToLayer("Volume"));
        // The volume component goes on last, when its collider is already a trigger on the right
        // layer.
        return object->AddComponent<V>();
    }
    /// A pooled cube, freed to move: what a blasted cube is.
    GameObject* FlyingCube(Vector3 position, Vector3 velocity) {
        // Takes a cube from the pool, so a test that resets the engine must make the pool again
        // before calling this.
        CubeBehaviour* cube = QorObjectPoolManager::Spawn(IslandFactory::CubeTemplate());
        GameObject* object = cube->GetGameObject();
        object->SetPosition(position);
        PhysicsLayers::SetLayer(*object, PhysicsLayers::NameToLayer("Voxel"));
        RigidBody* body = cube->Rigidbody();
        // Made non-kinematic before it gets its velocity, so that physics carries it. Without
        // gravity it flies straight, and its place along z is easy to foretell.
        body->SetIsKinematic(false);
        body->SetUseGravity(false);
        body->SetVelocity(velocity);
        return object;
    }
};

TEST_F(TriggerVolumesTest, DensityVolumeTakesItsShareOfVelocityEachStep) {
    auto* volume = MakeVolume<DensityVolume>({0, 0, 0}, {20, 20, 20});
    volume->_velocityDamping = 0.1f;
    RigidBody* body = FlyingCube({0, 0, 0}, {0, 0, 1})->GetComponent<RigidBody>();
    Steps(1);  // the contact is reported after this step
    ASSERT_EQ(volume->BodiesInside().size(), 1u);
    // Read after the first step and not taken as 1, so the check holds whatever that step did to
    // the speed. The next two steps leave 0.9 and then 0.9 * 0.9 = 0.81 of it.
    const float v0 = body->Velocity().z;
    Steps(1);
    EXPECT_NEAR(body->Velocity().z, v0 * 0.9f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().z, v0 * 0.81f, 1e-4f);
}

TEST_F(TriggerVolumesTest, DensityVolumeSetsConstraintsAndKinematicOnEntryAndSkipsGoneBodies) {
    auto* volume = MakeVolume<DensityVolume>({0, 0, 0}, {20, 20, 20});
    volume->_velocityDamping = 0.5f;
    volume->_setConstraints = true;
    volume->_constraints = RigidbodyConstraints::FreezeRotation;
    volume->_setKinematic = false;
    GameObject* a = FlyingCube({0, 0, 0}, {0, 0, 1});
    GameObject* b = FlyingCube({2, 0, 0}, {0, 0, 1});
    Steps(1);
    ASSERT_EQ(volume->BodiesInside().size(), 2u);
    EXPECT_EQ(a->GetComponent<RigidBody>()->Constraints(), RigidbodyConstraints::FreezeRotation);
    // The body goes while it is still on the volume's list of bodies inside, so the next damping
    // step has to pass over it and still reach b.
    GameObject::Destroy(a);
    Steps(2);  // the damping step runs over a body that is gone
    // Half the speed is taken in each of two steps: 1, 0.5, 0.25. The limit of 0.3 fails if the
    // missing body cost b a step.
    EXPECT_LT(b->GetComponent<RigidBody>()->Velocity().z, 0.3f);
}

TEST_F(TriggerVolumesTest, LayerChangeVolumeGivesBackTheLayerABodyCameWith) {
    auto* volume = MakeVolume<LayerChangeVolume>({0, 0, 0}, {2, 2, 2});
    volume->SetLayerName("Voxel3");
    GameObject* cube = FlyingCube({0, 0, -3}, {0, 0, 10});
    // Not the layer FlyingCube gives, so the volume can pass only by remembering what the cube
    // came with, not by falling back on a fixed layer.
    PhysicsLayers::SetLayer(*cube, PhysicsLayers::NameToLayer("Voxel2"));
    bool sawInside = false;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        // Gathered over the steps, because the cube enters and leaves within this loop and its
        // layer at the end says nothing of the time inside.
        sawInside |= PhysicsLayers::LayerOf(*cube) == PhysicsLayers::NameToLayer("Voxel3");
    }
    EXPECT_TRUE(sawInside);
    // The box ends at z = 1. This shows the cube really came out, without which the layer check
    // would prove little.
    EXPECT_GT(cube->Position().z, 2.0f);
    EXPECT_EQ(PhysicsLayers::LayerOf(*cube), PhysicsLayers::NameToLayer("Voxel2"));
}

TEST_F(TriggerVolumesTest, DeactivatorSwitchesOffOrSendsCubesBackToThePool) {
    struct Case {
        bool Override;
        bool ActiveAfter, SpawnedAfter;
    };
    // With the override the cube is only switched off and still counts as spawned. Without it the
    // cube goes back to the pool, which switches it off as well.
    for (const Case c : {Case{true, false, true}, Case{false, false, false}}) {
        SCOPED_TRACE(c.Override);
        // Both cases run in one test, so each starts from a fresh engine and needs its own pool
        // and volume, made after the reset.
        Engine::Reset();
        IslandFactory::CreateCubePool(4);
        auto* volume = MakeVolume<Deactivator>({0, 0, 0}, {4, 4, 4});
        volume->_overrideDefaultBehaviour = c.Override;
        GameObject* leaving = nullptr;
        int raised = 0;
        Subscription token = Deactivator::Deactivating.Subscribe([&](GameObject* o) {
            leaving = o;
            ++raised;
        });
        GameObject* cube = FlyingCube({0, 0, 0}, {0, 0, 20});
        Steps(30);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(leaving, cube);
        EXPECT_EQ(cube->ActiveInHierarchy(), c.ActiveAfter);
        EXPECT_EQ(QorObjectPoolManager::IsSpawned(cube), c.SpawnedAfter);
        // Four cubes were made and one was taken out: 3 are left if it stays spawned, 4 once it
        // has come back.
        EXPECT_EQ(Pooled(), c.SpawnedAfter ? 3 : 4);
        // The event belongs to the class and the callback refers to locals of this pass, so it is
        // dropped before they go.
        token.Reset();
    }
}

TEST_F(TriggerVolumesTest, TriggerVolumeRaisesItsEventsWithTheColliderAtHand) {
    auto* volume = MakeVolume<TriggerVolume>({0, 0, 0}, {2, 2, 2});
    GameObject* cube = FlyingCube({0, 0, -3}, {0, 0, 10});
    std::vector<std::string> seen;
    // The event passes no argument, so the callback asks the volume which collider it is about.
    volume->onEnter.SubscribeForever(
        [&] { seen.push_back("enter " + volume->CurrentCollider()->GetGameObject()->Name()); });
    volume->onExit.SubscribeForever(
        [&] { seen.push_back("exit " + volume->CurrentCollider()->GetGameObject()->Name()); });
    Steps(60);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter " + cube->Name(), "exit " + cube->Name()}));
    // The collider is at hand only while an event is being raised; code that needs it later has to
    // keep it itself.
    EXPECT_EQ(volume->CurrentCollider(), nullptr);
}

TEST_F(TriggerVolumesTest, AuthoredOutOfPlayActionReachesWhatLeftTheIslandsBox) {
    IslandTemplateData data = SampleIsland("Bounded", 0);
    VolumeData bounds;
    bounds.Kind = VolumeKind::Trigger;
    bounds.Name = "PlayBounds";
    bounds.LocalPosition = {0, 0, 0};
    bounds.Size = {4, 4, 4};
    bounds.Layer = "Volume";
    // The island's data only names the action. The code behind the name is supplied through
    // SetVolumeAction, here before the template is built.
    bounds.OnExit = {VolumeAction::DisposeProjectile};
    data.Volumes.push_back(bounds);
    std::vector<std::string> disposed;
    IslandFactory::SetVolumeAction(VolumeAction::DisposeProjectile, [&](Collider& other) {
        disposed.push_back(other.GetGameObject()->Name());
    });
    // Two copies: each binds its own volume.
    IslandBehaviour* templ = IslandFactory::BuildTemplate(data);
    GameObject* first = GameObject::Instantiate(templ->GetGameObject());
    GameObject* second = GameObject::Instantiate(templ->GetGameObject());
    // Moved far off so that its box doesn't enclose the cube. The single entry expected below then
    // shows that the second copy stays silent.
    second->SetPosition({50, 0, 0});
    // Starts at the centre of the first copy's box, which reaches to z = 2, and flies out through
    // its side, so what fires is the exit.
    GameObject* cube = FlyingCube({0, 0, 0}, {0, 0, 20});
    cube->SetName("Runaway");
    Steps(30);
    EXPECT_EQ(disposed, (std::vector<std::string>{"Runaway"}));
    (void)first;
}

}  // namespace
}  // namespace cubeisles::test
