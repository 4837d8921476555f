/*
 * Checks the tweens that scale, move and turn a GameObject, and what becomes of them when the
 * object is destroyed. The TweenManager is one shared instance, so the fixture empties it before
 * and after each test, and before the engine's own teardown. Updates are given by hand, with game
 * and real time either equal or set apart.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

class TransformTweensTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Instance().KillAll();
    }
    void TearDown() override {
        TweenManager::Instance().KillAll();
        EngineTest::TearDown();
    }
    static void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) TweenManager::Instance().Update(seconds, seconds);
    }
};

}  // namespace

TEST_F(TransformTweensTest, PopupScalesInWithOvershootAndLandsOnItsSize) {
    GameObject* popup = GameObject::Create("Popup");
    popup->SetLocalScale(Vector3::One() * 0.3f);
    Tween pop = TransformTweens::LocalScale(popup, 1.0f, 0.3f).SetEase(Ease::OutBack);
    float largest = 0;
    // 18 frames of 1/60 s make up the 0.3 s. OutBack peaks near 1.1, so the scale reaches about
    // 0.3 + 0.7 * 1.1 = 1.07 on its way to 1.
    for (int i = 0; i < 18; ++i) {
        Step(1.0f / 60);
        largest = std::max(largest, popup->LocalScale().x);
    }
    EXPECT_GT(largest, 1.05f);
    EXPECT_EQ(popup->LocalScale(), Vector3::One());
    EXPECT_FALSE(pop.IsActive());
}

TEST_F(TransformTweensTest, TweensTargetTheirObjectAndOutliveItSafely) {
    GameObject* panel = GameObject::Create("Panel");
    panel->SetLocalPosition({0, 1200, 0});
    TransformTweens::LocalMoveY(panel, 0, 0.7f).SetEase(Ease::OutExpo).SetRealTime();
    TransformTweens::LocalRotate(panel, Vector3{0, 0, 10}, 0.1f).SetLoops(-1, LoopType::Yoyo);
    // Game time stands still while real time covers half of the 0.7 s move.
    TweenManager::Instance().Update(0, 0.35f);
    EXPECT_EQ(panel->LocalPosition().x, 0.0f);
    EXPECT_NEAR(panel->LocalPosition().y, 1200 * (1 - Eases::Evaluate(Ease::OutExpo, 0.5f)), 1e-3f);
    EXPECT_EQ(panel->LocalRotation(), Quaternion::Identity()) << "game-time tween held at time scale 0";
    EXPECT_EQ(TweenManager::Instance().CountTweensOf(panel), 2);
    EXPECT_EQ(TweenManager::Instance().KillTweensOf(panel), 2);

    GameObject* key = GameObject::Create("Key");
    Tween spin = TransformTweens::LocalRotate(key, Vector3{0, 360, 0}, 1).SetRelative().SetLoops(-1);
    Step(0.25f);
    GameObject::DestroyImmediate(key);
    Step(0.25f, 4);  // writes nothing, reads nothing, does not crash
    // Destroying the object does not end the tween; being endless, it stays until it is killed,
    // here by TearDown.
    EXPECT_TRUE(spin.IsActive());
    EXPECT_FALSE(TransformTweens::LocalMove(nullptr, {}, 1).IsActive());
    EXPECT_TRUE(LogContains(LogKind::Error, "TransformTweens: LocalMove needs an object"));
}
