// The crystal counter, the key slots and the flying crystals, on a UI canvas and the simulated clock.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/config/GameConfig.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/KeyDisplayElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "game/world/KeyBehaviour.h"
#include "platform/core/SharedRandom.h"
#include "platform/render/CameraBrain.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

class ScreenElementsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
        // The configuration is a shared instance that the key tests write to, so its value is
        // saved here and put back in TearDown.
        _prizeMachine = GameConfig::Instance().PrizeMachineEnabled.Value;
        Root = NodeOf(Ui::CreateCanvas("Canvas"));
    }
    void TearDown() override {
        GameConfig::Instance().PrizeMachineEnabled.Value = _prizeMachine;
        UiTest::TearDown();
    }
    /// An object whose components are wired before its first enable.
    static GameObject* Inactive(RectNode* node) {
        // Adding a component to an active object would enable it before its fields are set. The
        // caller wires the fields and then activates the object itself.
        node->GetGameObject()->SetActive(false);
        return node->GetGameObject();
    }
    static bool Near(Vector2 a, Vector2 b, float tolerance = 0.5f) {
        // Each axis is compared on its own and the limit is included, so this is a box around the
        // point, not a circle.
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

    RectNode* Root = nullptr;
    bool _prizeMachine = false;
};

// --- crystal counter ---

TEST_F(ScreenElementsTest, CrystalCounterCountsAndItsProxyFollowsTheCounter) {
    UiImage* pill = Ui::CreateImage("Pill", Root, UiStyle::Plate, {260, 96});
    // Anchor and pivot sit at the top right corner while the proxy is a plain node, so matching
    // the two takes more than copying a position.
    NodeOf(pill)->SetAnchor({1, 1});
    NodeOf(pill)->SetPivot({1, 1});
    NodeOf(pill)->SetPosition({-48, -186});
    UiText* text = Ui::CreateText("Count", NodeOf(pill), "", 64, UiStyle::TextWhite);
    RectNode* fake = Ui::CreateNode("Proxy", Root);

    GameObject* host = Inactive(NodeOf(pill));
    auto* element = host->AddComponent<CrystalAmountElement>();
    element->_text = text;
    element->_originalRectTransform = NodeOf(pill);
    element->_fakeRectTransform = fake;
    host->SetActive(true);
    EXPECT_EQ(element->GetText(), text);

    element->SetCurrent(PlayerData::Instance().Crystals());
    EXPECT_EQ(text->Text(), "0");
    element->SetCurrent(999);
    element->QorNumber().ChangeTo(1500);  // a rise takes 0.2 s
    // 0.2 s is 12 frames. Checking after 11 and again after 13 leaves a frame of slack for
    // rounding on the exact boundary.
    Frames(11);
    EXPECT_NE(text->Text(), "1,500");
    Frames(2);
    EXPECT_EQ(text->Text(), "1,500");
    element->QorNumber().ChangeTo(500);  // a fall takes 1 s
    Seconds(0.5f);
    EXPECT_NE(text->Text(), "500");
    // 0.5 + 0.55 s passes the 1 s fall by three frames.
    Seconds(0.55f);
    EXPECT_EQ(text->Text(), "500");

    // Two opposite corners are compared, which checks the size of the proxy as well as its place.
    EXPECT_TRUE(Near(fake->ScreenPoint({0, 0}), NodeOf(pill)->ScreenPoint({0, 0})));
    EXPECT_TRUE(Near(fake->ScreenPoint({1, 1}), NodeOf(pill)->ScreenPoint({1, 1})));
    NodeOf(pill)->SetPosition({-300, -600});
    // The proxy is brought up to date by the frame, so it has to run before the new position is
    // compared.
    Frames(1);
    EXPECT_TRUE(Near(fake->ScreenPoint({0.5f, 0.5f}), NodeOf(pill)->ScreenPoint({0.5f, 0.5f})));

    // Re-enabling drops a count in progress and shows the target at once.
    element->QorNumber().ChangeTo(900);
    // Two of the twelve frames a rise needs, so the count is cut off well before its end.
    Frames(2);
    host->SetActive(false);
    host->SetActive(true);
    EXPECT_EQ(text->Text(), "900");
    EXPECT_FALSE(element->QorNumber().IsAnimating());
}

// --- key slots ---

class KeyDisplayTest : public ScreenElementsTest {
protected:
    KeyDisplayElement* MakeRow(int keys) {
        // The count is stored before the row is activated, because the row shows the held keys
        // when it is enabled.
        PlayerData::Instance().SetLootBoxKeys(keys);
        RectNode* row = Ui::CreateNode("Keys", Root);
        row->SetSize({400, 100});
        GameObject* host = Inactive(row);
        auto* element = host->AddComponent<KeyDisplayElement>();
        for (int i = 0; i < 3; ++i) {
            UiImage* slot = Ui::CreateImage("Slot", row, UiStyle::Plate, {80, 80});
            NodeOf(slot)->SetPosition({-120.0f + 120.0f * static_cast<float>(i), 0});
            slot->GetGameObject()->SetActive(false);  // authored hidden
            Slots.push_back(slot);
            element->_keyImages.emplace_back(slot);
        }
        host->SetActive(true);
        return element;
    }
    // Reads the slot's own flag, not whether it is visible through its parents, so it still tells
    // something when the row itself is off.
    bool Shown(int i) const { return Slots[static_cast<std::size_t>(i)]->GetGameObject()->ActiveSelf(); }
    float ScaleOf(int i) const { return Slots[static_cast<std::size_t>(i)]->GetGameObject()->LocalScale().x; }
    // Left to right, in the order of the row's own list. MakeRow appends, so a second call in one
    // test would leave the indices pointing at the first row.
    std::vector<UiImage*> Slots;
};

TEST_F(KeyDisplayTest, RowShowsHeldKeysAndGrowsTheNewOne) {
    GameConfig::Instance().PrizeMachineEnabled.Value = true;
    KeyDisplayElement* row = MakeRow(2);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    // Keys already held when the row appears are at full size at once; only a newly collected one
    // grows.
    EXPECT_EQ(ScaleOf(1), 1.0f);

    // The event carries no count, so the new total must be stored before it is raised.
    PlayerData::Instance().SetLootBoxKeys(3);
    KeyBehaviour::KeyCollected.Raise();
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(ScaleOf(2), 0.0f);
    Seconds(0.15f);
    EXPECT_GT(ScaleOf(2), 0.05f);
    // Halfway through, a cubic start has reached 0.5 x 0.5 x 0.5 = 0.125, inside these bounds;
    // steady growth would be at 0.5.
    EXPECT_LT(ScaleOf(2), 0.3f);  // InCubic: slow start
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(ScaleOf(2), 1.0f);

    // Spending keys shrinks the slots away.
    PlayerData::Instance().SetLootBoxKeys(0);
    row->DisplayKeys(0, true);
    // The slots stay active while they shrink and are switched off only when the animation ends.
    EXPECT_TRUE(Shown(0));
    Seconds(0.35f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i)) << i;

    // An index outside the row is clamped to the nearest end, so -4 gives the first slot and 9 the
    // last.
    EXPECT_EQ(row->GetKey(-4), Slots[0]);
    EXPECT_EQ(row->GetKey(1), Slots[1]);
    EXPECT_EQ(row->GetKey(9), Slots[2]);

    // Disabled, the row no longer listens.
    row->GetGameObject()->SetActive(false);
    // Two held keys would light the first slot if the row still handled the event.
    PlayerData::Instance().SetLootBoxKeys(2);
    KeyBehaviour::KeyCollected.Raise();
    EXPECT_FALSE(Shown(0));
}

TEST_F(KeyDisplayTest, RowHidesItselfWithoutThePrizeMachine) {
    GameConfig::Instance().PrizeMachineEnabled.Value = false;
    KeyDisplayElement* row = MakeRow(2);
    // MakeRow activates the row, and the row switches itself off again on being enabled. The
    // slot's own flag shows that no key was displayed on the way.
    EXPECT_FALSE(row->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Shown(0));
}

TEST_F(KeyDisplayTest, CollectingKeyIsSteeredUnderTheSlotItWillFill) {
    GameConfig::Instance().PrizeMachineEnabled.Value = true;
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* brain = cameraObject->AddComponent<CameraBrain>();
    Frames(1);
    MakeRow(1);
    GameObject* target = GameObject::Create("KeyTarget");
    target->SetPosition({3, -2, 12});

    // With one key held, the next slot has index 1, equal to the count before it rises. Raising
    // the count first would steer the key to the wrong slot.
    KeyBehaviour::KeyCollecting.Raise(target);  // the count rises after this event
    const CameraView view = brain->View();
    const Vector3 onScreen = view.WorldToScreenPoint(target->Position());
    EXPECT_TRUE(Near({onScreen.x, onScreen.y}, NodeOf(Slots[1])->ScreenPoint(), 1.0f));
    // Only the place on screen is changed. The distance in front of the camera stays what the
    // original z of 12 gave.
    EXPECT_NEAR(onScreen.z, 12.0f - view.Pose.Position.z, 1e-3f);
}

// --- flying crystals ---

struct FlightCase {
    Vector2 Icon;  // icon position from the canvas centre
    int Crystals;
};

TEST_F(ScreenElementsTest, CrystalsFlyToTheIconWhichPulsesAtEachArrival) {
    // The icon lies up and right, down and left, and at the canvas centre itself, with a different
    // number of crystals each time.
    const FlightCase cases[] = {{{300, 700}, 5}, {{-400, -900}, 3}, {{0, 0}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Icon.x);
        UiImage* icon = Ui::CreateImage("Icon", Root, UiStyle::Plate, {80, 80});
        NodeOf(icon)->SetPosition(c.Icon);
        RectNode* effect = Ui::CreateNode("Effect", Root);
        effect->SetSize({10, 10});
        std::vector<GameObject*> crystals;
        for (int i = 0; i < c.Crystals; ++i)
            crystals.push_back(
                Ui::CreateImage(MovingCrystalAnimator::kCrystalName, effect, UiStyle::Plate, {40, 40})
                    ->GetGameObject());
        Ui::CreateNode(MovingCrystalAnimator::kTargetName, effect);
        auto* animator = effect->GetGameObject()->AddComponent<MovingCrystalAnimator>();
        // The effect destroys itself when it is done, and the animator goes with it. This
        // reference tells when that has happened, so neither raw pointer is used afterwards.
        WeakRef<GameObject> effectRef(effect->GetGameObject());
        SharedRandom::Seed(7);
        animator->SetTargetPosition(icon->GetGameObject());

        int arrivals = 0;
        bool pulsedAfterEveryArrival = true;
        int pendingCheck = 0;
        animator->Move([&] {
            // Runs inside Frames, so the flag is left for the loop to look at one frame later,
            // when the pulse has had time to show.
            ++arrivals;
            pendingCheck = 1;
        });
        Seconds(0.28f);
        EXPECT_EQ(arrivals, 0);  // still bursting out
        float far = 0;
        // The limit of 240 frames, or 4 s, turns an effect that never goes away into a failed
        // check instead of an endless loop.
        for (int frame = 0; frame < 240 && effectRef.Get(); ++frame) {
            // Taken and cleared before the frame runs, so check means an arrival in the previous
            // frame and pendingCheck, read after it, means one in this frame.
            const int check = pendingCheck;
            pendingCheck = 0;
            Frames(1);
            // A later arrival in the same frame restarts the pulse from rest; otherwise the icon must be
            // growing one frame after every arrival.
            const bool restarted = pendingCheck != 0;
            if (check && !restarted && icon->GetGameObject()->LocalScale().x <= 1.01f)
                pulsedAfterEveryArrival = false;
            // The largest duration seen is kept outside the animator, which is gone by the time it
            // is checked.
            if (effectRef.Get()) far = std::max(far, animator->GetDuration());
        }
        EXPECT_EQ(arrivals, c.Crystals);
        EXPECT_TRUE(pulsedAfterEveryArrival);
        EXPECT_FLOAT_EQ(icon->GetGameObject()->LocalScale().x, 1.0f);  // back at rest
        EXPECT_EQ(effectRef.Get(), nullptr);                           // the effect removed itself
        EXPECT_GT(far, 0.0f);
        // The icon hangs under Root, not under the effect, so it outlives the effect and has to be
        // removed before the next case.
        GameObject::Destroy(icon->GetGameObject());
        Frames(1);
    }
}

TEST_F(ScreenElementsTest, FarFlightsLandOnTheIconBeforeTheEffectGoes) {
    UiImage* icon = Ui::CreateImage("Icon", Root, UiStyle::Plate, {80, 80});
    NodeOf(icon)->SetPosition({500, 1400});  // about 1500 units away: flights of about 1.5 s
    RectNode* effect = Ui::CreateNode("Effect", Root);
    std::vector<GameObject*> crystals;
    for (int i = 0; i < 4; ++i)
        crystals.push_back(
            Ui::CreateImage(MovingCrystalAnimator::kCrystalName, effect, UiStyle::Plate, {40, 40})
                ->GetGameObject());
    RectNode* target = Ui::CreateNode(MovingCrystalAnimator::kTargetName, effect);
    auto* animator = effect->GetGameObject()->AddComponent<MovingCrystalAnimator>();
    WeakRef<GameObject> effectRef(effect->GetGameObject());
    animator->SetTargetPosition(icon->GetGameObject());
    // Aiming moves the effect's own target node onto the icon. Crystals and target share a parent,
    // so their local positions can be compared directly below.
    EXPECT_TRUE(Near(target->ScreenPoint(), NodeOf(icon)->ScreenPoint(), 1.0f));

    int arrivals = 0;
    std::vector<Vector3> landings;
    animator->Move([&] {
        ++arrivals;
        for (GameObject* g : crystals)
            if (!g->ActiveSelf() && landings.size() < static_cast<std::size_t>(arrivals))
                landings.push_back(g->LocalPosition());
    });
    Seconds(1.5f);
    EXPECT_TRUE(effectRef.Get() != nullptr);  // outlives the plain 1.3 s lifetime
    EXPECT_EQ(arrivals, 0);
    EXPECT_GT(animator->GetDuration(), 1.2f);
    // Read while the effect still exists; a second later the target node is gone together with it.
    const Vector3 end = target->GetGameObject()->LocalPosition();
    // 2.5 s in all, enough for flights of about 1.5 s after the opening burst and for the effect
    // to remove itself.
    Seconds(1.0f);
    EXPECT_EQ(arrivals, 4);
    EXPECT_EQ(effectRef.Get(), nullptr);
    ASSERT_EQ(landings.size(), 4u);
    for (const Vector3& p : landings) EXPECT_LT(Vector3::Distance(p, end), 0.5f) << p.x << "," << p.y;
}

}  // namespace
}  // namespace cubeisles::test
