// The island transition: the band's reach and retreat on the configured durations, the firework pairs
// along it, one firework routine at a time; and the camera watcher's one completion event per blend.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/config/GameConfig.h"
#include "game/world/CameraBlendWatcher.h"
#include "game/world/CameraRenderTarget.h"
#include "game/world/IslandTransitionBehaviour.h"
#include "game/world/SpawnParticleBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/VirtualCamera.h"
#include "runtime/CoroutineController.h"
#include "runtime/QorObjectPoolManager.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

class TransitionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The template is also the key to the pool: spawned and pooled bursts are looked up by it.
        Firework = GameObject::CreateTemplate("Firework");
        Firework->AddComponent<ParticleBurst>()->Lifetime = 0.5f;
        Firework->AddComponent<SpawnParticleBehaviour>();

        GameObject* go = GameObject::Create("IslandTransition");
        Band = GameObject::Create("ScaleRoot", go);
        GameObject* left = GameObject::Create("SpawnLeft", go);
        // The offset isn't used as it stands: bursts from the spawn points at -0.3 and 0.3 are
        // expected at x = -3 and 3.
        left->SetLocalPosition({-0.3f, 0, 0});
        GameObject* right = GameObject::Create("SpawnRight", go);
        right->SetLocalPosition({0.3f, 0, 0});
        // Made without a parent, so the bursts under it don't go dark when the transition switches
        // its own object off.
        Particles = GameObject::Create("Particles");
        Transition = go->AddComponent<IslandTransitionBehaviour>();
        Transition->_scaleRoot = Band;
        Transition->_particleSpawnLeft = left;
        Transition->_particleSpawnRight = right;
        Transition->_particles = Particles;
        Transition->_fireworkParticle = Firework;
        Transition->_defaultScale = {2, 0.5f, 1};
        // Linear easing makes the band's length proportional to time, which lets the tests check
        // it half way.
        Transition->_easing = Ease::Linear;
        // The object starts switched off, so Transition has to switch it on itself before anything
        // can run.
        go->SetActive(false);
        Frames(1);
    }
    std::vector<Vector3> Bursts() const {
        std::vector<GameObject*> spawned;
        QorObjectPoolManager::GetSpawned(Firework, spawned);
        std::vector<Vector3> at;
        for (GameObject* o : spawned) at.push_back(o->Position());
        // Ordered by z and then x, so pairs come near to far with the left burst first, whatever
        // order the pool hands them out in.
        std::sort(at.begin(), at.end(),
                  [](Vector3 a, Vector3 b) { return a.z < b.z || (a.z == b.z && a.x < b.x); });
        return at;
    }

    GameObject* Firework = nullptr;
    GameObject* Band = nullptr;
    GameObject* Particles = nullptr;
    IslandTransitionBehaviour* Transition = nullptr;
};

}  // namespace

TEST_F(TransitionTest, BandReachesTheEntryInTheReachTimeAndRetreatsIntoIt) {
    int completed = 0;
    const Vector3 start{2, 1, 10}, end{2, 1, 40};
    Transition->Transition(start, end, [&] { ++completed; });
    GameObject* self = Transition->GetGameObject();
    EXPECT_TRUE(self->ActiveSelf());
    // Read after the call, when the configured values have reached the component. Together they
    // give 1.5 + 0.75 = 2.25 s for the whole transition.
    EXPECT_FLOAT_EQ(Transition->_reachDuration, 1.5f) << "durations come from the configuration";
    EXPECT_FLOAT_EQ(Transition->_cleanupDuration, 0.75f);
    EXPECT_FLOAT_EQ(Transition->_fireworkSpacing, 14.0f);
    EXPECT_EQ(Band->LocalScale().z, 0);
    EXPECT_EQ(Band->LocalScale().x, 2);

    Seconds(0.75f);
    // The band covers 30 units in 1.5 s, 20 a second, so half the time gives 15. The 0.6 allows
    // for about 0.03 s of frame rounding.
    EXPECT_NEAR(Band->LocalScale().z, 15, 0.6f) << "half way after half the reach";
    EXPECT_NEAR(Band->Position().z, 10, 1e-4f);
    Seconds(0.77f);  // just past 1.5 s: the band has turned and starts to shrink
    // The way back takes 0.75 s, 40 units a second. At about 1.52 s some 0.8 units are gone, so
    // the length must lie just under 30.
    EXPECT_GT(Band->LocalScale().z, 27);
    EXPECT_LE(Band->LocalScale().z, 30.0001f);
    // The root moves to the far end and turns round, so shrinking its length pulls the near edge
    // towards the entry while the far edge stays put.
    EXPECT_NEAR(Band->Position().z, 40, 1e-4f) << "anchored at the destination";
    EXPECT_NEAR(Band->Forward().z, -1, 1e-4f) << "facing back along the way it came";
    EXPECT_EQ(completed, 0);
    Seconds(0.70f);  // 2.22 s
    EXPECT_TRUE(self->ActiveSelf());
    EXPECT_EQ(completed, 0);
    // The waits add up to 2.28 s. The steps on either side of 2.25 s pin down the end, and the
    // callback must come then and not before.
    Seconds(0.06f);  // past 2.25 s
    EXPECT_FALSE(self->ActiveSelf());
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(Band->LocalScale().z, 0, 1e-4f);
}

TEST_F(TransitionTest, WithoutCallbackTheEasedTransitionStillEndsInactive) {
    Transition->_easing = Ease::InOutSine;
    // The callback is optional; leaving it out must not keep the object from being switched off.
    Transition->Transition({0, 0, 0}, {0, 0, 20});
    // The two checks at 2.2 s and 2.3 s enclose the same 2.25 s as with linear easing.
    Seconds(2.2f);
    EXPECT_TRUE(Transition->GetGameObject()->ActiveSelf()) << "the ease does not shorten the whole";
    Seconds(0.1f);
    EXPECT_FALSE(Transition->GetGameObject()->ActiveSelf());
}

TEST_F(TransitionTest, FireworkPairsEveryFourteenUnitsNoneNearTheEnds) {
    Transition->Transition({0, 0, 0}, {0, 0, 30});
    // The routine is found by its name, and that name is what keeps a second one from starting
    // beside it.
    EXPECT_TRUE(CoroutineController::IsCoroutineRunning("Fireworks"));
    Frames(1);
    EXPECT_EQ(Bursts().size(), 2u) << "the first pair at once";
    Seconds(0.1f);
    EXPECT_EQ(Bursts().size(), 2u) << "the next pair after 0.15 s";
    // About 0.2 s have now passed, beyond the 0.15 s gap, while the first pair is still within its
    // 0.5 s lifetime. All four bursts can be counted at once.
    Seconds(0.1f);
    std::vector<Vector3> at = Bursts();
    ASSERT_EQ(at.size(), 4u) << "z = 5 and 19; 33 is beyond 30 - 5";
    const Vector3 expected[] = {{-3, 0, 5}, {3, 0, 5}, {-3, 0, 19}, {3, 0, 19}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(at[i].x, expected[i].x, 1e-4f);
        EXPECT_NEAR(at[i].z, expected[i].z, 1e-4f);
    }
    // Looks at the first child only, which is enough to show that bursts are put under this
    // object.
    for (GameObject* o : std::vector<GameObject*>{Particles->FirstChild()})
        ASSERT_NE(o, nullptr) << "under _particles";
    Seconds(0.3f);
    EXPECT_FALSE(CoroutineController::IsCoroutineRunning("Fireworks"));
}

TEST_F(TransitionTest, ShortHopHasNoFireworksAndOverlappingTransitionsShareOneRoutine) {
    // The first pair would stand at z = 5, but the band may carry fireworks no further than 9 - 5
    // = 4, so there is none.
    Transition->Transition({0, 0, 0}, {0, 0, 9});
    EXPECT_TRUE(Bursts().empty());
    // Waits past the 2.25 s of the first transition, so the next one starts from rest.
    Seconds(2.4f);

    // Long enough for seven pairs, z = 5 to 89 in steps of 14. At 0.15 s each the routine runs for
    // about 0.9 s, so the next call falls well inside it.
    Transition->Transition({0, 0, 0}, {0, 0, 100});
    Frames(1);
    const std::size_t first = Bursts().size();
    EXPECT_EQ(first, 2u);
    // Started while the first one's fireworks still run: no fireworks of its own.
    Transition->Transition({0, 0, 200}, {0, 0, 300});
    Frames(1);
    // The second band lies between z = 200 and 300, so one burst of its own would break this
    // limit.
    for (Vector3 p : Bursts()) EXPECT_LT(p.z, 100) << "no burst along the second band";
}

TEST_F(TransitionTest, BurstsGoBackToThePoolWhenTheyHavePlayedOut) {
    Transition->Transition({0, 0, 0}, {0, 0, 30});
    Seconds(0.2f);
    // Both pairs are out after 0.2 s, and none has reached its lifetime of 0.5 s.
    ASSERT_EQ(QorObjectPoolManager::CountSpawned(Firework), 4);
    Seconds(1.5f);
    EXPECT_EQ(QorObjectPoolManager::CountSpawned(Firework), 0);
    // The bursts are kept for reuse and not destroyed. The pool may hold more than these four, so
    // this is a lower bound.
    EXPECT_GE(QorObjectPoolManager::CountPooled(Firework), 4);
}

namespace {

class BlendWatcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* main = GameObject::Create("MainCamera");
        Brain = main->AddComponent<CameraBrain>();
        // Added after the brain on the same object, since its work is to set that brain's default
        // blend.
        main->AddComponent<CameraConfigurationBehaviour>();
        Watcher = main->AddComponent<CameraBlendWatcher>();
        _token =
            Watcher->onCameraBlendCompleteEvent.Subscribe([this](VirtualCamera* to, VirtualCamera* from) {
                Completed.push_back({to, from});
            });
    }
    VirtualCamera* Camera(const char* name, int priority) {
        // The camera with the higher priority takes over, so each test starts a blend by adding
        // one above the last: 10, 20, 30.
        return GameObject::Create(name)->AddComponent<VirtualCamera>(priority);
    }
    struct Pair {
        VirtualCamera* To;
        VirtualCamera* From;
    };
    CameraBrain* Brain = nullptr;
    CameraBlendWatcher* Watcher = nullptr;
    std::vector<Pair> Completed;

private:
    Subscription _token;
};

}  // namespace

TEST_F(BlendWatcherTest, OneEventWhenTheBlendEndsNoneForTheFirstCamera) {
    GameConfig::Instance().ITDuration = 1.0f;
    GameObject* other = GameObject::Create("Configured");
    auto* brain2 = other->AddComponent<CameraBrain>();
    // The check follows with no frame between, so the configured duration has to reach the brain
    // while this component is being added.
    other->AddComponent<CameraConfigurationBehaviour>();
    EXPECT_FLOAT_EQ(brain2->DefaultBlend.Duration, 1.0f) << "the default blend is the configured one";
    GameObject::DestroyImmediate(other);
    // The configuration is one shared instance, so the value is put back by hand after the trial
    // with 1 second.
    GameConfig::Instance().ITDuration = 2.0f;
    EXPECT_FLOAT_EQ(Brain->DefaultBlend.Duration, 2.0f);

    VirtualCamera* a = Camera("IslandA", 10);
    Seconds(0.5f);
    EXPECT_TRUE(Completed.empty()) << "the very first camera is no blend";
    EXPECT_FALSE(Watcher->IsChecking());

    VirtualCamera* b = Camera("IslandB", 20);
    // The blend lasts 2 s: 1.8 s is still inside it, and the further 0.4 s go past its end.
    Seconds(1.8f);
    EXPECT_TRUE(Completed.empty()) << "still blending";
    Seconds(0.4f);
    ASSERT_EQ(Completed.size(), 1u);
    EXPECT_EQ(Completed[0].To, b);
    EXPECT_EQ(Completed[0].From, a);
    // One more second with nothing changing shows that the finished blend isn't reported again.
    Seconds(1);
    EXPECT_EQ(Completed.size(), 1u);
}

TEST_F(BlendWatcherTest, TwoActivationsInOneBlendGiveOneEventWithTheLatestPrevious) {
    VirtualCamera* a = Camera("IslandA", 10);
    // Camera a has to be live first; otherwise b could be taken as the very first camera, which is
    // no blend.
    Frames(2);
    VirtualCamera* b = Camera("IslandB", 20);
    Seconds(0.5f);
    VirtualCamera* c = Camera("IslandC", 30);
    // Longer than a full 2 s blend counted from c's arrival, so the interrupted blend is over too.
    // The event names b, the camera c replaced, not a, where the movement began.
    Seconds(3);
    ASSERT_EQ(Completed.size(), 1u);
    EXPECT_EQ(Completed[0].To, c);
    EXPECT_EQ(Completed[0].From, b);
    (void)a;
}

TEST_F(BlendWatcherTest, RenderTargetIsTheScreenDownsampled) {
    // The size is reported before the component is added, because the texture is checked straight
    // afterwards without a frame: 540 x 960 halves to 270 x 480.
    Screen::ReportSize(540, 960, false);
    auto* target = Brain->GetGameObject()->AddComponent<CameraRenderTarget>();
    ASSERT_TRUE(target->_renderTexture);
    EXPECT_EQ(target->_renderTexture->Width(), 270);
    EXPECT_EQ(target->_renderTexture->Height(), 480);
    Frames(2);  // drawn every frame; with the null renderer there is simply no picture
}
