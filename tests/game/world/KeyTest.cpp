// Keys: collected by whatever the physics drops into them, counted at the touch and marked on the level
// when the flight to the counter ends; and the rule of when a level offers a key at all.

#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/config/GameConfig.h"
#include "game/world/KeyBehaviour.h"
#include "game/world/KeyRule.h"
#include "platform/io/PreferenceStore.h"
#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// Drives a key through its touch, its flight to the counter and the rule that offers it, with
// stepped physics and player data loaded afresh for each test. The fixture listens to both static
// key events: the first records what a listener sees at the touch, and the second calls the rule,
// which marks the current level. Tests then compare the recorded fields with PlayerData, a
// singleton whose values outlast a single case, so each case sets the ones it depends on.
class KeyTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        PreferenceStore::CloseCurrent();
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        // Set after Load, which could otherwise replace it. The tests rely on this 7 when they
        // check which level was marked.
        PlayerData::Instance().SetLevel(7);
        // The lambda reads the field when the rule asks, so a test can flip PrizeMachineOn later
        // without installing it again.
        KeyRule::SetPrizeMachineAvailability([this] { return PrizeMachineOn; });
        _tokens[0] = KeyBehaviour::KeyCollecting.Subscribe([this](GameObject* target) {
            CollectingTarget = target;
            // Read inside the handler, so the test can tell whether the event comes before or
            // after the count goes up.
            KeysAtCollecting = PlayerData::Instance().LootBoxKeys();
        });
        _tokens[1] = KeyBehaviour::KeyCollected.Subscribe([this] {
            ++Collected;
            KeyRule::OnKeyCollected();  // what the session controller does
        });
    }
    // The handlers and the override capture the fixture, while the events and the rule are static.
    // They are let go before the physics is torn down, so nothing raised from then on can call
    // into a fixture that is going away.
    void TearDown() override {
        _tokens[0].Reset();
        _tokens[1].Reset();
        KeyRule::SetPrizeMachineAvailability(nullptr);
        PhysicsTest::TearDown();
        PreferenceStore::CloseCurrent();
    }

    /// A key floating at `at` with its counter target up and to the right.
    KeyBehaviour* MakeKey(Vector3 at) {
        GameObject* go = GameObject::Create("Key");
        go->SetPosition(at);
        auto* trigger = go->AddComponent<SphereCollider>(0.9f);
        trigger->SetIsTrigger(true);
        trigger->SetLayer(Layer("Key"));
        GameObject* root = GameObject::Create(KeyBehaviour::kRootName, go);
        GameObject* spin = GameObject::Create(KeyBehaviour::kSpinName, root);
        GameObject* glow = GameObject::Create(KeyBehaviour::kGlowName, root);
        // Each call makes a new counter and overwrites Target, so a test that makes several keys
        // can reach just the last counter through this field.
        Target = GameObject::Create("KeyCounter");
        Target->SetPosition({10, 20, 0});
        // Wired while inactive, so that its first OnEnable already sees its parts.
        go->SetActive(false);
        auto* key = go->AddComponent<KeyBehaviour>();
        key->_trigger = trigger;
        key->_keyRoot = root;
        key->_keyTransform = spin;
        key->_keyParticle = glow;
        key->_idleAnimationDuration = 2.0f;
        key->_collectAnimationDuration = 0.5f;
        key->_collectTargetTransform = Target;
        go->SetActive(true);
        return key;
    }

    bool PrizeMachineOn = true;
    GameObject* Target = nullptr;
    GameObject* CollectingTarget = nullptr;
    // No test uses -1 as a key count, so this start value tells a handler that never ran from one
    // that saw zero keys.
    int KeysAtCollecting = -1;
    int Collected = 0;

private:
    Subscription _tokens[2];
};

}  // namespace

TEST_F(KeyTest, ACubeBlastedIntoTheKeyCollectsItCountAtTouchLevelAfterTheFlight) {
    PlayerData::Instance().SetLootBoxKeys(2);
    KeyBehaviour* key = MakeKey({0, 5, 0});
    GameObject* spin =
        key->GetGameObject()->FindChild(KeyBehaviour::kRootName)->FindChild(KeyBehaviour::kSpinName);
    // 0.5 s of the 2 s idle turn is a quarter, and 360 / 4 gives the 90 degrees expected below,
    // with 3 degrees of slack for the step size.
    Seconds(0.5f);
    EXPECT_NEAR(spin->LocalRotation().EulerAngles().y, 90, 3)
        << "a quarter turn in a quarter of the idle time";

    GameObject* cube = Box("Cube", {0, 9, 0});
    cube->GetComponent<BoxCollider>()->SetLayer(Layer("Voxel"));
    // Steps one at a time and stops at the touch, so the checks below see the state before the
    // flight has moved on. If 120 steps pass without a touch, the assertion after the loop ends
    // the test.
    for (int i = 0; i < 120 && !key->IsCollecting(); ++i) Steps(1);
    ASSERT_TRUE(key->IsCollecting());
    EXPECT_EQ(CollectingTarget, Target);
    EXPECT_EQ(KeysAtCollecting, 2) << "KeyCollecting comes just before the count is recorded";
    EXPECT_EQ(PlayerData::Instance().LootBoxKeys(), 3) << "the count rises at the touch";
    EXPECT_EQ(PlayerData::Instance().CollectedKeyLevel(), -1) << "the level is marked only at the end";
    EXPECT_FALSE(key->GetGameObject()->GetComponent<SphereCollider>()->Enabled()) << "collected once";
    EXPECT_FALSE(key->GetGameObject()
                     ->FindChild(KeyBehaviour::kRootName)
                     ->FindChild(KeyBehaviour::kGlowName)
                     ->ActiveSelf());

    // The flight ends between 0.7 s and 0.8 s after the touch, although _collectAnimationDuration
    // is 0.5, so the whole sequence lasts longer than that field alone. Whoever changes its timing
    // must move both waits.
    Seconds(0.7f);
    EXPECT_EQ(Collected, 0);
    EXPECT_TRUE(key->GetGameObject()->ActiveSelf());
    Seconds(0.1f);
    EXPECT_EQ(Collected, 1);
    EXPECT_FALSE(key->GetGameObject()->ActiveSelf());
    // The root child is what travels and shrinks to nothing at the counter, so its position and
    // scale are checked, not those of the key object.
    GameObject* root = key->GetGameObject()->FindChild(KeyBehaviour::kRootName);
    EXPECT_NEAR(Vector3::Distance(root->Position(), Target->Position()), 0, 1e-3f);
    EXPECT_NEAR(root->LocalScale().x, 0, 1e-4f);
    // This is the level from SetUp, written when the fixture's KeyCollected handler calls the
    // rule. The rule then refuses a key because the marked level equals the current one.
    EXPECT_EQ(PlayerData::Instance().CollectedKeyLevel(), 7);
    EXPECT_FALSE(KeyRule::LevelHasKey()) << "no more keys on this level";

    // More touches change nothing.
    Box("Another", {0, 9, 0})->GetComponent<BoxCollider>()->SetLayer(Layer("Voxel"));
    Seconds(1);
    EXPECT_EQ(PlayerData::Instance().LootBoxKeys(), 3);
    EXPECT_EQ(Collected, 1);
}

TEST_F(KeyTest, TheRuleOffersAKeyOnlyWhenThePrizeMachineCanUseIt) {
    struct Case {
        const char* Name;
        bool PrizeMachine;
        int Keys;
        int CollectedLevel;
        bool Offered;
    };
    // The current level is 7, so a key taken on level 3 does not block the second case, but one
    // taken on 7 blocks the fourth. Each refused case breaks a single condition and meets the
    // other two, so a failure points at one condition.
    const Case cases[] = {
        {"fresh level", true, 0, -1, true},
        {"two keys", true, 2, 3, true},
        {"three keys: the machine is full", true, 3, -1, false},
        {"key already taken on this level", true, 1, 7, false},
        {"prize machine switched off", false, 0, -1, false},
    };
    for (const Case& c : cases) {
        PrizeMachineOn = c.PrizeMachine;
        PlayerData::Instance().SetLootBoxKeys(c.Keys);
        PlayerData::Instance().SetCollectedKeyLevel(c.CollectedLevel);
        EXPECT_EQ(KeyRule::LevelHasKey(), c.Offered) << c.Name;
        // Game start stores the rule's answer in the player data, so it has to run after this
        // case's values are set.
        KeyRule::OnGameStart();
        EXPECT_EQ(PlayerData::Instance().HadKeyThisLevel(), c.Offered) << c.Name;
        KeyBehaviour* key = MakeKey({0, 5, 0});
        EXPECT_EQ(KeyRule::ApplyToKey(key), c.Offered) << c.Name;
        // MakeKey leaves the key active, so an inactive key here was switched off by ApplyToKey.
        EXPECT_EQ(key->GetGameObject()->ActiveSelf(), c.Offered) << c.Name;
        GameObject::DestroyImmediate(key->GetGameObject());
    }
}

TEST_F(KeyTest, WithoutOverrideThePrizeMachineNeedsBothRemoteSwitches) {
    // Removes the fixture's override, so the answer now comes from the two config switches.
    KeyRule::SetPrizeMachineAvailability(nullptr);
    GameConfig& config = GameConfig::Instance();
    // The config is a singleton shared with other tests, so its values are saved here and put back
    // at the end. The EXPECT checks do not leave the function when they fail, so the restoring
    // lines are still reached.
    const bool customizations = config.CustomizationsEnabled.Value, prize = config.PrizeMachineEnabled.Value;
    config.CustomizationsEnabled.Value = true;
    config.PrizeMachineEnabled.Value = false;
    EXPECT_FALSE(KeyRule::PrizeMachineAvailable());
    config.PrizeMachineEnabled.Value = true;
    EXPECT_TRUE(KeyRule::PrizeMachineAvailable());
    config.CustomizationsEnabled.Value = customizations;
    config.PrizeMachineEnabled.Value = prize;
}
