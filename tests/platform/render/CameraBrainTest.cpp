/*
 * Drives a camera brain through real game objects and checks which virtual camera it makes live,
 * how it blends from one to the next and what it announces. A test adds cameras through the
 * fixture, advances the engine by frames or seconds, and then reads the brain. The frame counts
 * assume 60 frames to a second, and unless a camera sets its own time a blend lasts two seconds.
 * Activations are gathered through a static event, so the fixture has to end its subscription
 * before it goes away.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

// Instantiating a game object copies its components, so both types must stay copyable.
static_assert(std::is_copy_constructible_v<CameraBrain> && std::is_copy_constructible_v<VirtualCamera>);

class CameraBrainTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Subscribing before the brain exists means that even its first activation is recorded.
        // The lambda holds this, so the token must not outlive the fixture.
        _token = CameraBrain::CameraActivated.Subscribe([this](VirtualCamera* to, VirtualCamera* from) {
            Activations.push_back({to, from});
        });
        Brain = GameObject::Create("MainCamera")->AddComponent<CameraBrain>();
    }
    void TearDown() override {
        // Released before the base tear-down, so that an activation raised while the engine shuts
        // down no longer reaches the vector.
        _token.Reset();
        EngineTest::TearDown();
    }
    VirtualCamera* Camera(const char* name, int priority, Vector3 at) {
        GameObject* o = GameObject::Create(name);
        o->SetPosition(at);
        return o->AddComponent<VirtualCamera>(priority);
    }

    // From is null when nothing was live before. The defaulted equality lets a test compare the
    // whole history, order included, in one expectation.
    struct Activation {
        VirtualCamera* To;
        VirtualCamera* From;
        bool operator==(const Activation&) const = default;
    };
    std::vector<Activation> Activations;
    CameraBrain* Brain = nullptr;

private:
    Subscription _token;
};

TEST_F(CameraBrainTest, HighestPriorityIsLiveAndTiesGoToTheMostRecent) {
    VirtualCamera* low = Camera("Low", 5, {0, 0, 0});
    VirtualCamera* high = Camera("High", 20, {10, 0, 0});
    Frames(1);
    EXPECT_EQ(Brain->ActiveCamera(), high);

    VirtualCamera* equal = Camera("Equal", 20, {20, 0, 0});
    Frames(1);
    EXPECT_EQ(Brain->ActiveCamera(), equal) << "enabled last among equals";

    // The priority is already 20, so no number changes; the call by itself makes this camera the
    // most recent among its equals.
    high->SetPriority(20);
    Frames(1);
    EXPECT_EQ(Brain->ActiveCamera(), high) << "re-prioritized last among equals";

    high->GetGameObject()->SetActive(false);
    equal->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Brain->ActiveCamera(), low) << "inactive and disabled cameras are out";
}

TEST_F(CameraBrainTest, FirstCameraCutsInAndLaterOnesBlendOverTheDefaultTwoSeconds) {
    VirtualCamera* a = Camera("A", 10, {0, 0, 0});
    Frames(1);
    EXPECT_FALSE(Brain->IsBlending());
    EXPECT_EQ(Brain->OutputPose().Position, Vector3(0, 0, 0));
    EXPECT_EQ(Brain->GetGameObject()->Position(), Vector3(0, 0, 0));

    VirtualCamera* b = Camera("B", 20, {10, 0, 0});
    Frames(1);
    EXPECT_TRUE(Brain->IsBlending());
    EXPECT_GT(Brain->OutputPose().Position.x, 0.0f);
    EXPECT_LT(Brain->OutputPose().Position.x, 0.1f) << "eased: slow at the start";

    // With the frame above this makes 60 frames, or 1 s of 2 s: weight 0.5 and x = 5.
    Frames(59);  // one second into the blend
    ASSERT_TRUE(Brain->IsBlending());
    EXPECT_NEAR(Brain->OutputPose().Position.x, 5.0f, 0.01f) << "half way at half time";
    EXPECT_NEAR(Brain->BlendWeight(), 0.5f, 0.001f);

    // 60 + 48 = 108 frames are 1.8 s. The next 14 make 122, two past the 120 that end the blend,
    // which leaves room for rounding in the summed frame times.
    Frames(48);
    EXPECT_TRUE(Brain->IsBlending()) << "still blending at 1.8 s";
    Frames(14);
    EXPECT_FALSE(Brain->IsBlending()) << "done after 2 s";
    EXPECT_FLOAT_EQ(Brain->BlendWeight(), 1.0f);
    EXPECT_EQ(Brain->OutputPose().Position, Vector3(10, 0, 0));
    EXPECT_EQ(Brain->ActiveCamera(), b);
    (void)a;
}

TEST_F(CameraBrainTest, ActivationNotificationCarriesToAndFrom) {
    VirtualCamera* a = Camera("A", 10, {0, 0, 0});
    Frames(1);
    VirtualCamera* b = Camera("B", 20, {5, 0, 0});
    Frames(1);
    // Priority 1 is below A's 10, so A takes over again. Three frames run but one entry is
    // expected, since the event reports changes and not frames.
    b->SetPriority(1);
    Frames(3);
    EXPECT_EQ(Activations, (std::vector<Activation>{{a, nullptr}, {b, a}, {a, b}}));
}

TEST_F(CameraBrainTest, BlendsCountRealTimeAndCanBeShortenedPerCamera) {
    Camera("A", 10, {0, 0, 0});
    Frames(1);
    VirtualCamera* b = Camera("B", 20, {10, 0, 0});
    // Set before a frame has seen B, so its blend uses 0.5 s from the start. At time scale 0 only
    // real time can carry it to its end within 0.6 s.
    b->BlendInTime = 0.5f;
    Time::SetTimeScale(0);
    Seconds(0.6f);
    EXPECT_FALSE(Brain->IsBlending()) << "a frozen game still finishes its camera moves";
    EXPECT_EQ(Brain->OutputPose().Position, Vector3(10, 0, 0));
    Time::SetTimeScale(1);
}

TEST_F(CameraBrainTest, ASwitchMidBlendStartsFromWhatIsOnScreen) {
    Camera("A", 10, {0, 0, 0});
    Frames(1);
    VirtualCamera* b = Camera("B", 20, {10, 0, 0});
    Seconds(1.0f);
    // Close to 5, half way between A and B. A new blend starting at B would show about 10 and a
    // cut to A would show 0, so the tolerance of 0.05 rules out both.
    float midway = Brain->OutputPose().Position.x;
    b->SetPriority(0);  // back to A, half way there
    Frames(1);
    EXPECT_TRUE(Brain->IsBlending());
    EXPECT_NEAR(Brain->OutputPose().Position.x, midway, 0.05f) << "no jump back to B's or A's position";
}

TEST_F(CameraBrainTest, DestroyedCameraLeavesTheBrainOnTheNextBest) {
    VirtualCamera* a = Camera("A", 10, {0, 0, 0});
    VirtualCamera* b = Camera("B", 20, {10, 0, 0});
    Frames(1);
    GameObject::Destroy(b->GetGameObject());
    Frames(1);
    EXPECT_EQ(Brain->ActiveCamera(), a);
    // With no candidate left the brain must report null and must not stay in a blend towards a
    // destroyed camera.
    GameObject::Destroy(a->GetGameObject());
    Frames(2);
    EXPECT_EQ(Brain->ActiveCamera(), nullptr);
    EXPECT_FALSE(Brain->IsBlending());
}

TEST_F(CameraBrainTest, CopiedBrainStartsWithoutTheOriginalsBlend) {
    Camera("A", 10, {0, 0, 0});
    Frames(1);
    Camera("B", 20, {10, 0, 0});
    Frames(1);
    ASSERT_TRUE(Brain->IsBlending());
    // Copied in the middle of a blend, and read before another frame runs, so the copy's empty
    // state comes from the copying itself.
    GameObject* copy = GameObject::Instantiate(Brain->GetGameObject());
    auto* brain = copy->GetComponent<CameraBrain>();
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveCamera(), nullptr);
    EXPECT_EQ(CameraBrain::Main(), brain) << "the brain enabled last draws";
}

}  // namespace
