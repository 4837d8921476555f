// A pooled burst switched off goes back to the pool one physics step later, unless within that step it
// has already gone back and out again: then it is its new user's.

#include <gtest/gtest.h>

#include "game/world/AutoRecycleParticle.h"
#include "platform/render/ParticleBurst.h"
#include "runtime/QorObjectPoolManager.h"
#include "support/EngineTest.h"

namespace cubeisles::test {
namespace {

class AutoRecycleParticleTest : public EngineTest {};

TEST_F(AutoRecycleParticleTest, ASwitchedOffBurstGoesBackOnlyFromTheHandOutThatWasSwitchedOff) {
    struct Case {
        const char* Name;
        bool HandedOutAgain;  ///< recycled and spawned to another user before the step is over
        bool SpawnedAfter;
    };
    const Case cases[] = {{"left switched off", false, false}, {"handed out again", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Reset();
        GameObject* firework = GameObject::CreateTemplate("Firework");
        firework->AddComponent<ParticleBurst>();
        firework->AddComponent<AutoRecycleParticle>();
        QorObjectPoolManager::CreatePool(firework, 1);
        GameObject* first = GameObject::Create("FirstUser");
        GameObject* second = GameObject::Create("SecondUser");
        GameObject* burst = QorObjectPoolManager::Spawn(firework, first);
        Frames(1);
        first->SetActive(false);
        if (c.HandedOutAgain) {
            QorObjectPoolManager::Recycle(burst);
            ASSERT_EQ(QorObjectPoolManager::Spawn(firework, second), burst);
        }
        Frames(3);
        EXPECT_EQ(QorObjectPoolManager::IsSpawned(burst), c.SpawnedAfter);
        EXPECT_EQ(burst->Parent() == second, c.HandedOutAgain);
    }
}

}  // namespace
}  // namespace cubeisles::test
