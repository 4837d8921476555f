// A copy of an island (and of the screens' effect templates) points at its own parts: every reference the
// template's components hold into the template names the copy's counterpart, references leaving the
// template stay, and the authored values come along while run-time state starts anew.

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "game/screens/MovingCrystalAnimator.h"
#include "game/screens/ScreenWidgets.h"
#include "game/world/CubeBehaviour.h"
#include "game/world/DensityVolume.h"
#include "game/world/IntervalledVibrationTriggerVolume.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/LayerChangeVolume.h"
#include "game/world/PathAnimation.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/SplineFollower.h"
#include "game/world/VolumeBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/VirtualCamera.h"
#include "support/WorldTestSupport.h"

namespace cubeisles::test {
namespace {

class CopyReferencesTest : public WorldTest {};

/// The copy's counterpart of a template object, found by the same child names.
GameObject* Counterpart(GameObject* copyRoot, const std::vector<const char*>& path) {
    GameObject* object = copyRoot;
    for (const char* name : path) object = object ? object->FindChild(name) : nullptr;
    return object;
}

TEST_F(CopyReferencesTest, IslandCopyNamesItsOwnPartsAndKeepsSharedOnes) {
    // Outside every island: the cube every volume builds from.
    GameObject* cubeObject = GameObject::CreateTemplate("Cube");
    CubeBehaviour* cubeTemplate = cubeObject->AddComponent<CubeBehaviour>();

    GameObject* root = GameObject::CreateTemplate("Island");
    auto* island = root->AddComponent<IslandBehaviour>();
    auto* shooter = GameObject::Create("Launcher", root)->AddComponent<ShooterBehaviour>();
    auto* camera = GameObject::Create("Camera", root)->AddComponent<VirtualCamera>();
    auto* bounds = GameObject::Create("Bounds", root)->AddComponent<BoxCollider>();
    GameObject* entry = GameObject::Create("Entry", root);
    GameObject* exit = GameObject::Create("Exit", root);
    GameObject* key = GameObject::Create("Key", root);
    GameObject* volumes = GameObject::Create("Volumes", root);
    auto* buzz = GameObject::Create("Buzz", volumes)->AddComponent<IntervalledVibrationTriggerVolume>();
    auto* mud = GameObject::Create("Mud", volumes)->AddComponent<DensityVolume>();
    mud->_velocityDamping = 0.3f;
    mud->_setKinematic = true;
    auto* ghost = GameObject::Create("Ghost", volumes)->AddComponent<LayerChangeVolume>();
    ghost->_layerName = "Projectile";
    GameObject* cubes = GameObject::Create("Cubes", root);
    auto* volume = cubes->AddComponent<VolumeBehaviour>();
    auto* exploder = GameObject::Create("Exploder", cubes)->AddComponent<RigidbodyExploder>();
    exploder->explosionForce = 21;
    volume->SetExploder(exploder);
    volume->SetCubeTemplate(cubeTemplate);
    volume->SetSpawnCountAtOnce(7);
    // An obstacle whose animation drives a follower on another object of the island.
    GameObject* obstacle = GameObject::Create("Obstacle", root);
    auto* follower = GameObject::Create("Rail", obstacle)->AddComponent<SplineFollower>();
    auto* path = obstacle->AddComponent<PathAnimation>();
    path->SetPathController(follower);
    path->_animationEntries = {SequenceEntry{{1, 0, 0}, 2.0f}, SequenceEntry{{0, 0, 0}, 1.0f}};
    path->_looped = true;

    island->SetId("island-a");
    island->SetDelays(1.5f, 0.25f);
    island->SetShooter(shooter);
    island->SetVirtualCamera(camera);
    island->SetBoundingBox(bounds);
    island->SetEntryPoint(entry);
    island->SetExitPoint(exit);
    island->SetKey(key);
    island->SetVoxelVolume(volume);
    island->CollectVibrationTriggerVolumes();

    GameObject* copy = GameObject::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    auto* copyIsland = copy->GetComponent<IslandBehaviour>();
    ASSERT_NE(copyIsland, nullptr);
    ASSERT_NE(copyIsland, island);

    auto componentAt = [&](const std::vector<const char*>& names, auto* typed) {
        GameObject* object = Counterpart(copy, names);
        using T = std::remove_pointer_t<decltype(typed)>;
        return object ? object->GetComponent<T>() : nullptr;
    };
    auto* copyShooter = componentAt({"Launcher"}, shooter);
    auto* copyVolume = componentAt({"Cubes"}, volume);
    auto* copyExploder = componentAt({"Cubes", "Exploder"}, exploder);
    auto* copyPath = componentAt({"Obstacle"}, path);
    auto* copyFollower = componentAt({"Obstacle", "Rail"}, follower);
    ASSERT_TRUE(copyShooter && copyVolume && copyExploder && copyPath && copyFollower);

    // The island's parts.
    EXPECT_EQ(copyIsland->Id(), "island-a");
    EXPECT_EQ(copyIsland->HideDelay(), 1.5f);
    EXPECT_EQ(copyIsland->DisposeDelay(), 0.25f);
    EXPECT_EQ(copyIsland->ShooterComponent(), copyShooter);
    EXPECT_EQ(copyIsland->GetVirtualCamera(), componentAt({"Camera"}, camera));
    EXPECT_EQ(copyIsland->BoundingBox(), componentAt({"Bounds"}, bounds));
    EXPECT_EQ(copyIsland->EntryPointObject(), Counterpart(copy, {"Entry"}));
    EXPECT_EQ(copyIsland->ExitPointObject(), Counterpart(copy, {"Exit"}));
    EXPECT_EQ(copyIsland->Key(), Counterpart(copy, {"Key"}));
    EXPECT_EQ(copyIsland->VoxelVolume(), copyVolume);
    ASSERT_EQ(copyIsland->VibrationTriggerVolumes().size(), 1u);
    EXPECT_EQ(copyIsland->VibrationTriggerVolumes()[0].Get(), componentAt({"Volumes", "Buzz"}, buzz));

    // Volume → exploder inside the island, the shared cube template outside it.
    EXPECT_EQ(copyVolume->Exploder(), copyExploder);
    EXPECT_EQ(copyVolume->CubeTemplate(), cubeTemplate);
    EXPECT_EQ(copyVolume->SpawnCountAtOnce(), 7);
    EXPECT_EQ(copyExploder->explosionForce, 21);

    // The animation's target and script; nothing plays in the copy until asked.
    EXPECT_EQ(copyPath->PathController(), copyFollower);
    ASSERT_EQ(copyPath->_animationEntries.size(), 2u);
    EXPECT_EQ(copyPath->_animationEntries[0].Duration, 2.0f);
    EXPECT_TRUE(copyPath->_looped);
    EXPECT_FALSE(Tween(copyPath->CurrentSequence()).IsActive());

    // The trigger volumes' settings.
    auto* copyMud = componentAt({"Volumes", "Mud"}, mud);
    auto* copyGhost = componentAt({"Volumes", "Ghost"}, ghost);
    ASSERT_TRUE(copyMud && copyGhost);
    EXPECT_EQ(copyMud->_velocityDamping, 0.3f);
    EXPECT_TRUE(copyMud->_setKinematic);
    EXPECT_EQ(copyGhost->LayerName(), "Projectile");

    // The template keeps its own references.
    EXPECT_EQ(island->VoxelVolume(), volume);
    EXPECT_EQ(volume->Exploder(), exploder);
    EXPECT_EQ(path->PathController(), follower);

    // The copy's island waits for its own volume: the launcher goes on once that volume (empty here) has
    // built, and the template's stays as authored.
    EXPECT_FALSE(copyShooter->Enabled());
    Steps(3);
    EXPECT_TRUE(copyVolume->IsSpawned());
    EXPECT_TRUE(copyShooter->Enabled());
    EXPECT_TRUE(copyExploder->Rigidbodies().empty());
}

TEST_F(CopyReferencesTest, CrystalFlightCopyFliesItsOwnCrystals) {
    GameObject* effectTemplate = ScreenWidgets::CrystalFlightTemplate("Flight");
    const auto* original = effectTemplate->GetComponent<MovingCrystalAnimator>();
    ASSERT_NE(original, nullptr);
    ASSERT_FALSE(original->_crystals.empty());

    GameObject* copy = GameObject::Instantiate(effectTemplate);
    auto* animator = copy->GetComponent<MovingCrystalAnimator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->_crystals.size(), original->_crystals.size());
    GameObject* node = copy;  // the crystals and the target sit under the effect's root
    for (std::size_t i = 0; i < animator->_crystals.size(); ++i) {
        GameObject* crystal = animator->_crystals[i].Get();
        ASSERT_NE(crystal, nullptr);
        EXPECT_NE(crystal, original->_crystals[i].Get());
        EXPECT_EQ(crystal->Parent(), node);
        EXPECT_EQ(crystal->Name(), MovingCrystalAnimator::kCrystalName);
    }
    ASSERT_NE(animator->_targetPosition.Get(), nullptr);
    EXPECT_EQ(animator->_targetPosition.Get()->Parent(), node);
    EXPECT_EQ(animator->_targetPosition.Get()->Name(), MovingCrystalAnimator::kTargetName);
}

}  // namespace
}  // namespace cubeisles::test
