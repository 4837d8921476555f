/*
 * Builds the playing HUD as a tree of nodes in code, then fills and runs it from the record passed
 * to Open. Build wires the parts into weak references once and returns the panel inactive; Open
 * shows or hides those parts, styles the stage pips and subscribes to detonations, the skip video
 * and world touches. Close and OnDestroy drop those subscriptions. The hint hand is a coroutine
 * that starts numbered cycles, and within a cycle tween completions schedule the following steps.
 * A finish flag and the cycle number, shared by the routine and the callbacks, stop stale steps.
 */
#include "game/screens/InGamePanel.h"

#include <string>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/KeyDisplayElement.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShakeAnimationBehaviour.h"
#include "game/screens/SoundButtonElement.h"
#include "game/screens/VibrationButtonElement.h"
#include "game/world/ProjectileBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/SharedRandom.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/Screen.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

using W = ScreenWidgets;

/// Vertical centres of the HUD's rows, down from the top of the screen.
constexpr float kLevelRowY = -160;
constexpr float kSecondRowY = -320;
constexpr float kThirdRowY = -470;
constexpr float kCircle = 156;  ///< level circles' diameter

// The text box takes its size from the circle, with 18 units free on either side, and not from the
// text. Best fit can then shrink a long level number to stay inside the circle.
UiText* LevelNumber(RectNode* circle, const std::string& name) {
    UiText* text = W::WorldText(circle, name, "1", 80);
    text->SetFitToText(false, false);
    text->SetBestFit(true);
    W::NodeOf(text)->Stretch(18, 0, 18, 6);
    return text;
}

/// The hand's fade to `alpha`, reading and writing its node through weak references that fit in the
/// tween's callbacks without a heap allocation.
Tween HandAlphaTween(RectNode* node, float alpha) {
    // The node may be destroyed while the tween still runs. The getter then reports 0 and the
    // setter does nothing.
    WeakRef<RectNode> weakNode(node);
    return Tweens::To([weakNode] { return weakNode ? weakNode->Alpha() : 0.0f; },
                      [weakNode](float a) {
                          if (RectNode* n = weakNode.Get()) n->SetAlpha(a);
                      },
                      alpha, InGamePanel::HandFadeDuration)
        .SetTarget(node->GetGameObject());
}

/// A white hand pointing up with its fingertip at the node's pivot, and a touch ring under the tip.
GameObject* BuildHand(RectNode* parent) {
    RectNode* hand = Ui::CreateNode("Hand", parent);
    hand->SetSize({200, 320});
    // With the pivot at the top centre, the hand's position is the position of its fingertip, so
    // the hint can be placed and moved without offsets.
    hand->SetPivot({0.5f, 1});
    const Color shadow{0.05f, 0.06f, 0.15f, 0.35f};
    // Created before the body, so that the hand is drawn over the ring.
    UiImage* ring = Ui::CreateImage("TouchRing", hand, Color{1, 1, 1, 0.7f}, {110, 110});
    ring->SetPill();
    ring->SetBorder(9);
    W::NodeOf(ring)->SetAnchor({0.5f, 1});
    RectNode* body = Ui::CreateNode("Body", hand);
    body->SetAnchor({0.5f, 1});
    body->SetSize({200, 320});
    body->SetPivot({0.5f, 1});
    // The tilt turns about the body's top centre, which keeps the fingertip close to the ring. The
    // ring is a child of the hand, not of the body, and stays untilted.
    body->SetRotation(12);
    UiImage* palm = Ui::CreateImage("Palm", body, UiStyle::CardWhite, {150, 150}, 56);
    palm->SetShadow(shadow, {0, -10}, 16);
    W::NodeOf(palm)->SetAnchor({0.5f, 1});
    W::NodeOf(palm)->SetPosition({14, -210});
    UiImage* finger = Ui::CreateImage("Finger", body, UiStyle::CardWhite, {56, 170});
    finger->SetPill();
    finger->SetShadow(shadow, {0, -10}, 16);
    RectNode* fingerNode = W::NodeOf(finger);
    fingerNode->SetAnchor({0.5f, 1});
    fingerNode->SetPivot({0.5f, 1});
    fingerNode->SetPosition({-20, -8});
    UiImage* thumb = Ui::CreateImage("Thumb", body, UiStyle::CardWhite, {50, 110});
    thumb->SetPill();
    RectNode* thumbNode = W::NodeOf(thumb);
    thumbNode->SetAnchor({0.5f, 1});
    thumbNode->SetPosition({-70, -190});
    thumbNode->SetRotation(40);
    // A child of the finger, so its offset is measured from the fingertip.
    UiImage* nail = Ui::CreateImage("Nail", fingerNode, Color::Hex(0xF1E6EA), {30, 34}, 12);
    W::NodeOf(nail)->SetAnchor({0.5f, 1});
    W::NodeOf(nail)->SetPosition({0, -28});
    return hand->GetGameObject();
}

/// The vibration switch: a phone with buzz marks beside it; "off" crosses it out.
GameObject* PhoneIcon(RectNode* parent, const std::string& name, bool on) {
    RectNode* icon = Ui::CreateNode(name, parent);
    icon->Stretch();
    UiImage* phone = Ui::CreateImage("Phone", icon, UiStyle::TextWhite, {40, 64}, 9);
    phone->SetBorder(7);
    for (float side : {-1.0f, 1.0f}) {
        UiImage* buzz = Ui::CreateImage("Buzz", icon, UiStyle::TextWhite, {8, 30}, 4);
        W::NodeOf(buzz)->SetPosition({side * 36, 0});
    }
    if (!on) {
        UiImage* slash = Ui::CreateImage("Slash", icon, Color::Hex(0xFF5B6E), {10, 96}, 5);
        W::NodeOf(slash)->SetRotation(45);
    }
    return icon->GetGameObject();
}

/// The sound switch: a speaker with sound waves; "off" crosses it out.
GameObject* SpeakerIcon(RectNode* parent, const std::string& name, bool on) {
    RectNode* icon = Ui::CreateNode(name, parent);
    icon->Stretch();
    UiImage* box = Ui::CreateImage("Box", icon, UiStyle::TextWhite, {22, 30}, 4);
    W::NodeOf(box)->SetPosition({-22, 0});
    UiImage* cone = Ui::CreateImage("Cone", icon, UiStyle::TextWhite, {26, 58}, 8);
    W::NodeOf(cone)->SetPosition({-4, 0});
    for (int wave = 0; wave < 2; ++wave) {
        // The two waves are concentric rings 34 and 60 units wide; the "off" icon dims them to
        // 0.35 opacity beneath its slash.
        const float size = 34.0f + 26.0f * static_cast<float>(wave);
        UiImage* ring = Ui::CreateImage("Wave", icon, Color{1, 1, 1, on ? 1.0f : 0.35f}, {size, size});
        ring->SetPill();
        ring->SetBorder(6);
        W::NodeOf(ring)->SetPosition({8, 0});
    }
    if (!on) {
        UiImage* slash = Ui::CreateImage("Slash", icon, Color::Hex(0xFF5B6E), {10, 96}, 5);
        W::NodeOf(slash)->SetRotation(45);
    }
    return icon->GetGameObject();
}

}  // namespace

// A weak reference to a part that is added to the settings must be listed here as well, or a
// copied panel would go on changing the original's part.
void InGamePanel::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_vibrationButton);
    copies.Remap(_soundButton);
    copies.Remap(_levelStages);
    copies.Remap(_currentLevelText);
    copies.Remap(_nextLevelText);
    copies.Remap(_handImage);
    copies.Remap(_perfectionText);
    copies.Remap(_skipLevelContainer);
    copies.Remap(_skipLevelRewardedVideoButton);
    copies.Remap(_blockSkipLevel);
    copies.Remap(_skinButtonContainer);
    copies.Remap(_keyElement);
    copies.Remap(_crystalElement);
}

// Parts that depend on the opening record start hidden or with placeholder values, and Open sets
// them. The root is not activated again here, so the returned panel is still inactive.
InGamePanel* InGamePanel::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(InGamePanelParams::ContentTypeName, layer);
    root->Stretch();
    // Nothing wakes before it is wired: the rewarded button reads its settings when it first comes alive.
    root->GetGameObject()->SetActive(false);
    auto* panel = root->GetGameObject()->AddComponent<InGamePanel>();
    panel->Log.SetComponentName("InGamePanel");
    panel->_perfectionTexts.clear();
    for (const char* praise :
         {"InGamePanel/Praise/Perfect", "InGamePanel/Praise/Awesome", "InGamePanel/Praise/Great",
          "InGamePanel/Praise/Boom", "InGamePanel/Praise/Superb", "InGamePanel/Praise/Amazing",
          "InGamePanel/Praise/NiceShot"})
        panel->_perfectionTexts.push_back(Texts::Get(praise));
    // The values are fill, diameter, ring width, lip colour and lip height. The next look is a 54
    // unit ring, 9 wide and without a lip; the other two are filled, and the current one is the
    // largest at 76.
    panel->_clearedLevelSprite = {UiStyle::Gold, 54, 0, UiStyle::GoldEdge, 6};
    panel->_currentLevelSprite = {UiStyle::CardWhite, 76, 0, UiStyle::GoldEdge, 8};
    panel->_nextLevelSprite = {Color{1, 1, 1, 0.95f}, 54, 9, Color{0, 0, 0, 0}, 0};

    // --- level bar: current level, stage pips, next level ---
    RectNode* bar = Ui::CreateNode("LevelBar", root);
    bar->SetAnchor({0.5f, 1});
    bar->SetSize({940, 180});
    bar->SetPosition({0, kLevelRowY});
    // The track comes first in the bar so that the circles and pips created after it lie on top.
    UiImage* track = Ui::CreateImage("Track", bar, UiStyle::Plate, {600, 22});
    track->SetPill();

    UiImage* current = Ui::CreateImage("CurrentLevel", bar, UiStyle::Gold, {kCircle, kCircle});
    current->SetPill();
    current->SetGradient(Color::Hex(0xFFD95E), UiStyle::Gold);
    current->SetBottomEdge(12, UiStyle::GoldEdge);
    current->SetShadow(Color{0.05f, 0.06f, 0.15f, 0.3f}, {0, -14}, 18);
    W::NodeOf(current)->SetPosition({-360, 0});
    panel->_currentLevelText = LevelNumber(W::NodeOf(current), "CurrentLevelText");

    UiImage* next = Ui::CreateImage("NextLevel", bar, UiStyle::Plate, {kCircle, kCircle});
    next->SetPill();
    W::NodeOf(next)->SetPosition({360, 0});
    UiImage* nextRing = Ui::CreateImage("Ring", W::NodeOf(next), UiStyle::TextWhite, {kCircle, kCircle});
    nextRing->SetPill();
    nextRing->SetBorder(10);
    panel->_nextLevelText = LevelNumber(W::NodeOf(next), "NextLevelText");

    RectNode* stages = Ui::CreateNode("Stages", bar);
    stages->SetSize({520, 100});
    auto* row = stages->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(44);
    row->SetChildAlignment(UiAlign::Center);
    // Both lists grow together, so one index finds a pip and the look it was given. A null look
    // means SetLevelStages has not styled that pip yet.
    for (int i = 0; i < StageCount; ++i) {
        UiImage* pip = Ui::CreateImage("Stage" + std::to_string(i + 1), stages, UiStyle::CardWhite, {54, 54});
        pip->SetPill();
        panel->_levelStages.emplace_back(pip);
        panel->_stageSpriteOf.push_back(nullptr);
    }

    // --- second row: skip level or vibration (left), keys (middle), balance (right) ---
    RectNode* skip = Ui::CreateNode("SkipLevel", root);
    skip->SetAnchor({0, 1});
    skip->SetSize({330, 130});
    // 165 is half the width of 330, which puts the left edge on the screen margin. The other parts
    // at the sides are placed by the same sum, such as 62 for a width of 124.
    skip->SetPosition({UiStyle::SafeMargin + 165, kSecondRowY});
    Button* skipButton = W::RewardedPill(skip, "SkipButton", Texts::Get("InGamePanel/Skip"), {330, 124});
    auto* skipVideo = skipButton->GetGameObject()->AddComponent<RewardedVideoButtonBehaviour>();
    skipVideo->SetRewardedVideoSource("SkipLevel");
    skipVideo->SetReusable(true);
    panel->_skipLevelRewardedVideoButton = skipVideo;
    // Added after the button and slightly larger than it, so that it covers the whole pill and
    // takes the touches meant for it while Open leaves it active.
    UiImage* block = Ui::CreateImage("BlockSkipLevel", skip, Color{0.72f, 0.74f, 0.78f, 0.85f}, {336, 136});
    block->SetPill();
    block->GetGameObject()->AddComponent<InputBlocker>();
    block->GetGameObject()->SetActive(false);
    panel->_blockSkipLevel = block->GetGameObject();
    panel->_skipLevelContainer = skip->GetGameObject();

    UiImage* vibration = Ui::CreateImage("VibrationButton", root, UiStyle::Plate, {124, 124});
    vibration->SetPill();
    RectNode* vibrationNode = W::NodeOf(vibration);
    vibrationNode->SetAnchor({0, 1});
    vibrationNode->SetPosition({UiStyle::SafeMargin + 62, kSecondRowY});
    auto* vibrationElement = vibration->GetGameObject()->AddComponent<VibrationButtonElement>();
    vibrationElement->_onContainer = PhoneIcon(vibrationNode, "On", true);
    vibrationElement->_offContainer = PhoneIcon(vibrationNode, "Off", false);
    // Both icons exist from the start and one of them is active. The saved setting picks the first
    // state, as no click has happened yet.
    const bool vibrating = PlayerData::Instance().Vibration();
    vibrationElement->_onContainer.Get()->SetActive(vibrating);
    vibrationElement->_offContainer.Get()->SetActive(!vibrating);
    // The click subscription has no token to end it, so the callback holds the element weakly and
    // does nothing once it is gone.
    WeakRef<VibrationButtonElement> vibrationRef(vibrationElement);
    vibration->GetGameObject()->AddComponent<Button>()->OnClick.SubscribeForever([vibrationRef] {
        if (VibrationButtonElement* v = vibrationRef.Get()) v->OnButtonClick();
    });
    panel->_vibrationButton = vibrationElement;

    // The sound switch, below the vibration switch's place: shown on every stage, as the skip area
    // takes that row from the second stage on.
    UiImage* sound = Ui::CreateImage("SoundButton", root, UiStyle::Plate, {124, 124});
    sound->SetPill();
    RectNode* soundNode = W::NodeOf(sound);
    soundNode->SetAnchor({0, 1});
    soundNode->SetPosition({UiStyle::SafeMargin + 62, kThirdRowY});
    auto* soundElement = sound->GetGameObject()->AddComponent<SoundButtonElement>();
    soundElement->_onContainer = SpeakerIcon(soundNode, "On", true);
    soundElement->_offContainer = SpeakerIcon(soundNode, "Off", false);
    soundElement->Refresh();
    WeakRef<SoundButtonElement> soundRef(soundElement);
    sound->GetGameObject()->AddComponent<Button>()->OnClick.SubscribeForever([soundRef] {
        if (SoundButtonElement* s = soundRef.Get()) s->OnButtonClick();
    });
    panel->_soundButton = soundElement;

    RectNode* keys = Ui::CreateNode("Keys", root);
    keys->SetAnchor({0.5f, 1});
    keys->SetSize({320, 100});
    keys->SetPosition({0, kSecondRowY});
    auto* keyRow = keys->GetGameObject()->AddComponent<KeyDisplayElement>();
    for (int i = 0; i < 3; ++i) {
        // The slots are centred at x -104, 0 and 104. A key lies over its empty slot at the same
        // place and starts hidden.
        const Vector2 at{-104.0f + 104.0f * static_cast<float>(i), 0};
        UiImage* back = Ui::CreateImage("Slot" + std::to_string(i + 1), keys, UiStyle::Plate, {84, 84});
        back->SetPill();
        W::NodeOf(back)->SetPosition(at);
        UiImage* key = W::KeyIcon(keys, "Key" + std::to_string(i + 1), at);
        key->GetGameObject()->SetActive(false);
        keyRow->_keyImages.emplace_back(key);
    }
    keys->GetGameObject()->SetActive(false);
    panel->_keyElement = keyRow;

    CrystalAmountElement* balance = W::CrystalCounter(root, "Crystals", {300, 100}, false);
    RectNode* balanceNode = W::NodeOf(balance);
    balanceNode->SetAnchor({1, 1});
    // Measured from the right edge: 150 is half the width of 300, so the counter ends at the
    // margin.
    balanceNode->SetPosition({-UiStyle::SafeMargin - 150, kSecondRowY});
    balance->GetGameObject()->SetActive(false);
    panel->_crystalElement = balance;

    // --- third row: the customization button ---
    RectNode* skin = Ui::CreateNode("SkinButtonContainer", root);
    skin->SetAnchor({1, 1});
    skin->SetSize({150, 150});
    skin->SetPosition({-UiStyle::SafeMargin - 75, kThirdRowY});
    UiImage* skinFace = Ui::CreateImage("SkinButton", skin, UiStyle::CardWhite, {146, 146});
    skinFace->SetPill();
    skinFace->SetBottomEdge(12, Color::Hex(0xC9CFDC));
    skinFace->SetShadow(Color{0.05f, 0.06f, 0.15f, 0.3f}, {0, -14}, 18);
    RectNode* brush = Ui::CreateNode("Brush", W::NodeOf(skinFace));
    brush->GetGameObject()->AddComponent<ShakeAnimationBehaviour>();
    UiImage* handle = Ui::CreateImage("Handle", brush, Color::Hex(0x8A5A3C), {22, 80}, 11);
    W::NodeOf(handle)->SetPosition({14, -14});
    W::NodeOf(handle)->SetRotation(-35);
    UiImage* tip = Ui::CreateImage("Tip", brush, UiStyle::Magenta, {42, 52}, 18);
    W::NodeOf(tip)->SetPosition({-18, 22});
    W::NodeOf(tip)->SetRotation(-35);
    WeakRef<InGamePanel> self(panel);
    // This token lasts as long as the panel. Unsubscribe leaves it alone because Build subscribes
    // once and Open would not renew it.
    panel->_skinToken = skinFace->GetGameObject()->AddComponent<Button>()->OnClick.Subscribe([self] {
        if (InGamePanel* p = self.Get()) p->OnSkinButtonClick();
    });
    skin->GetGameObject()->SetActive(false);
    panel->_skinButtonContainer = skin->GetGameObject();

    // --- the phrase and the hint hand ---
    UiText* phrase =
        W::WorldText(root, "PerfectionText", Texts::Get("InGamePanel/Praise/Perfect"), PhraseFontSize);
    phrase->SetLetterSpacing(4);
    W::NodeOf(phrase)->SetPosition({0, 420});
    phrase->GetGameObject()->SetActive(false);
    panel->_perfectionText = phrase;

    GameObject* hand = BuildHand(root);
    RectNode* handNode = hand->GetComponent<RectNode>();
    // Anchored to the bottom centre, so the hand's heights are measured up from the bottom edge
    // and its x from the middle of the screen.
    handNode->SetAnchor({0.5f, 0});
    // Beside the ball (right of it, fingertip at its height), never over it: the swing shows the drag
    // without hiding what is dragged.
    panel->_handInitPos = {250, HandRestY, 0};
    // The swing is uneven: from the rest at x 250 the hand moves 110 units left to 140, and 150
    // units right to 400.
    panel->_leftPos = {140, HandRestY, 0};
    panel->_rightPos = {400, HandRestY, 0};
    hand->SetLocalPosition(panel->_handInitPos);
    hand->SetActive(false);
    panel->_handImage = hand;
    return panel;
}

// --- opening and closing ---

void InGamePanel::Open(const std::shared_ptr<PanelParams>& panelParams) {
    PanelView::Open(panelParams);
    // Open can run again without a Close between, as skipping a level does. A token that is still
    // held means the listener is in place, so it is not added again.
    if (!_detonatedToken) {
        WeakRef<InGamePanel> self(this);
        _detonatedToken = ProjectileBehaviour::Detonated.Subscribe([self](ProjectileBehaviour* projectile) {
            if (InGamePanel* p = self.Get()) p->OnDetonated(projectile);
        });
    }
    // Must be cleared before the hint routine starts, because a set flag ends that routine at its
    // first check.
    _handAnimFinishCheck = false;
    PlaceHand();

    // A null or foreign record leaves this pointer null. Open then stops after logging, and the
    // skip and customization handlers do nothing until a matching record arrives.
    _ingamePanelParams = std::dynamic_pointer_cast<InGamePanelParams>(panelParams);
    if (!_ingamePanelParams) {
        Log.Error("Panel params is NOT InGamePanelParams! " +
                  (panelParams ? panelParams->ToString() : "NULL"));
        return;
    }
    const InGamePanelParams& params = *_ingamePanelParams;
    if (UiText* text = _currentLevelText.Get()) text->SetText(std::to_string(params.CurrentPlayerLevel));
    if (UiText* text = _nextLevelText.Get()) text->SetText(std::to_string(params.NextPlayerLevel));

    if (GameObject* skip = _skipLevelContainer.Get()) skip->SetActive(params.ShowSkipLevel);
    // The cover is a child of the skip container, so it matters only while ShowSkipLevel keeps
    // that container active.
    if (GameObject* block = _blockSkipLevel.Get()) block->SetActive(!params.CanSkipLevel);
    if (RewardedVideoButtonBehaviour* button = _skipLevelRewardedVideoButton.Get(); button && !_skipToken) {
        WeakRef<InGamePanel> self(this);
        _skipToken = button->VideoFinished.Subscribe([self](RewardedVideoResult result) {
            if (InGamePanel* p = self.Get()) p->OnRewardedVideoFinished(result);
        });
    }

    EnableStages();
    SetLevelStages();

    if (GameObject* skin = _skinButtonContainer.Get()) skin->SetActive(params.ShowSkinButton);
    if (VibrationButtonElement* vibration = _vibrationButton.Get())
        vibration->GetGameObject()->SetActive(params.ShowVibrationButton);
    if (KeyDisplayElement* keys = _keyElement.Get()) keys->GetGameObject()->SetActive(params.ShowKeyElement);
    if (CrystalAmountElement* crystals = _crystalElement.Get()) {
        // The balance follows the game configuration and not the record, and its amount is read
        // afresh at this opening.
        const bool shown = GameConfig::Instance().CustomizationsEnabled;
        crystals->GetGameObject()->SetActive(shown);
        crystals->SetCurrent(PlayerData::Instance().Crystals());
    }

    // A hint that is still running when the HUD reopens carries on; a second routine would drive
    // the same hand and tween slots.
    if (params.ShowHintHand && !IsHandAnimationRunning()) {
        Routine routine = StartHandAnimation();
        // The key has to be taken before the routine is moved away. It is the handle by which the
        // hint is later found and stopped.
        _handRoutineKey = CoroutineController::GenerateKey(routine);
        CoroutineController::StartCoroutine(std::move(routine));
    }
    if (!IsHandAnimationRunning())
        if (GameObject* hand = _handImage.Get()) hand->SetActive(false);
    if (!_worldToken) {
        // The first touch on the world is the player starting to aim: the hint has done its job.
        WeakRef<InGamePanel> self(this);
        // Only the press itself counts, and the flag keeps later presses from finishing again.
        // This also happens on stages without a hint, where its visible effect is to hide the
        // customization button.
        _worldToken = PointerInput::Instance().WorldPointer.Subscribe([self](const PointerEvent& e) {
            InGamePanel* p = self.Get();
            if (p && e.Phase == PointerPhase::Down && !p->_handAnimFinishCheck) p->FinishHandAnimation();
        });
    }
    IsSuccess = false;
}

// The record is dropped before OnClosed, so Params() is already empty for whatever that call
// reaches.
void InGamePanel::Close() {
    ContentBase::Close();
    Unsubscribe();
    if (UiText* phrase = _perfectionText.Get()) {
        // Killed before hiding: a phrase still waiting out its delay would otherwise activate the
        // object again after the HUD has closed.
        Tweens::KillTweensOf(phrase->GetGameObject());
        phrase->GetGameObject()->SetActive(false);
    }
    _ingamePanelParams.reset();
    OnClosed();
}

// Empty tokens are what Open tests for, so resetting them here lets the next Open subscribe again.
void InGamePanel::Unsubscribe() {
    _skipToken.Reset();
    _detonatedToken.Reset();
    _worldToken.Reset();
}

// A panel can be destroyed without being closed, so the subscriptions are dropped here too. The
// hand's tweens are stopped before the base class cleans up.
void InGamePanel::OnDestroy() {
    Unsubscribe();
    KillHandTweens();
    PanelView::OnDestroy();
}

// --- stages ---

void InGamePanel::EnableStages() {
    if (!_ingamePanelParams) return;
    const int required = _ingamePanelParams->RequiredStagesCountForLevelUp;
    // With 3 stages required, pips 0 to 2 are shown and pip 3 is hidden. A requirement above the
    // number of pips shows them all.
    for (int i = 0; i < static_cast<int>(_levelStages.size()); ++i)
        if (UiImage* pip = _levelStages[static_cast<std::size_t>(i)].Get())
            pip->GetGameObject()->SetActive(i < required);
}

void InGamePanel::SetLevelStages() {
    if (!_ingamePanelParams) return;
    // The count includes the stage being played. A count of 2 gives last = 1: pip 0 is cleared,
    // pip 1 is current and the rest are next. A count of 0 gives -1, so no pip is cleared or
    // current.
    const int last = _ingamePanelParams->CompletedStagesCount - 1;
    _stageSpriteOf.resize(_levelStages.size(), nullptr);
    for (int i = 0; i < static_cast<int>(_levelStages.size()); ++i) {
        UiImage* pip = _levelStages[static_cast<std::size_t>(i)].Get();
        if (!pip) continue;
        const StageSprite& sprite = i < last    ? _clearedLevelSprite
                                    : i == last ? _currentLevelSprite
                                                : _nextLevelSprite;
        ApplySprite(*pip, sprite);
        // Stores the address of one of the panel's own three sprites, so a caller can tell the
        // looks apart by comparing pointers. The address is good for as long as the panel lives.
        _stageSpriteOf[static_cast<std::size_t>(i)] = &sprite;
    }
}

// Sets every property a look defines, because pips are restyled in place. Without clearing the
// lip, a pip going from current back to next would keep its gold edge.
void InGamePanel::ApplySprite(UiImage& pip, const StageSprite& sprite) {
    pip.SetColor(sprite.Fill);
    pip.SetBorder(sprite.Border);
    if (sprite.EdgeHeight > 0)
        pip.SetBottomEdge(sprite.EdgeHeight, sprite.Edge);
    else
        pip.ClearBottomEdge();
    pip.GetGameObject()->GetComponent<RectNode>()->SetSize({sprite.Size, sprite.Size});
}

// An index outside the list gives null, the same answer as for a pip without a look.
const InGamePanel::StageSprite* InGamePanel::StageSpriteOf(int index) const {
    if (index < 0 || index >= static_cast<int>(_stageSpriteOf.size())) return nullptr;
    return _stageSpriteOf[static_cast<std::size_t>(index)];
}

// --- detonation phrase and skip ---

void InGamePanel::OnDetonated(ProjectileBehaviour* /*projectile*/) {
    UiText* phrase = _perfectionText.Get();
    if (!phrase || _perfectionTexts.empty()) return;
    // The upper bound is the list's size and is not itself drawn: seven phrases give indices 0 to
    // 6.
    const int pick = SharedRandom::Range(0, static_cast<int>(_perfectionTexts.size()));
    SetPhrase(*phrase, _perfectionTexts[static_cast<std::size_t>(pick)]);
    GameObject* object = phrase->GetGameObject();
    // A second detonation can come while the last phrase is still popping. Its tweens are ended
    // first so that two animations do not pull at the same scale.
    Tweens::KillTweensOf(object);
    WeakRef<GameObject> weak(object);
    // It pops out of nothing rather than appearing at full size.
    TransformTweens::LocalScale(object, PhraseGrowScale, PhraseGrowDuration)
        .SetDelay(PhraseDelay)
        .SetRealTime()
        .SetEase(Ease::OutQuad)
        .OnStart([weak] {
            if (GameObject* o = weak.Get()) o->SetActive(true);
        })
        .OnComplete([weak] {
            if (GameObject* o = weak.Get())
                TransformTweens::LocalScale(o, 1.0f, PhraseSettleDuration)
                    .SetRealTime()
                    .SetEase(Ease::OutQuad);
        });
    // The last phrase left the scale at 1, so it is set back for the new one.
    object->SetLocalScale({0.4f, 0.4f, 1});
}

void InGamePanel::SetPhrase(UiText& phrase, const std::string& text) {
    // Back to full size first, since a long phrase before this one may have left a smaller size
    // behind.
    phrase.SetFontSize(PhraseFontSize);
    phrase.SetText(text);
    const RectNode* root = Node();
    // Without a laid-out width there is nothing to fit to, so the phrase keeps its full size.
    if (!root || root->Size().x <= 0) return;
    // The text is measured at scale 1 but peaks at PhraseGrowScale, so the width between the
    // margins is divided by that scale.
    const float room = (root->Size().x - 2 * UiStyle::SafeMargin) / PhraseGrowScale;
    const float edges = 2 * PhraseEdgeShare * PhraseFontSize;
    // Guards the scaling below against a zero or negative font size on a very narrow root.
    if (room <= edges) return;
    // The letter spacing does not shrink with the size, so one step can leave it a little too wide.
    for (int step = 0; step < 3; ++step) {
        const float letters = phrase.PreferredSize().x;
        if (letters + edges <= room) return;
        // Edges are 2 * 0.1 * 150 = 30. With a room of 700 and letters 1000 wide, the size becomes
        // 150 * 670 / 1000 = 100.5. Letters cannot be 0 here, as they are wider than room minus
        // edges, which is positive.
        phrase.SetFontSize(phrase.FontSize() * (room - edges) / letters);
    }
}

void InGamePanel::OnRewardedVideoFinished(RewardedVideoResult result) {
    // Any other result leaves the level as it is.
    if (result != RewardedVideoResult::Watched) return;
    if (_ingamePanelParams && _ingamePanelParams->SkipLevelAction) {
        // A copy: skipping reopens the HUD, which replaces the record.
        auto action = _ingamePanelParams->SkipLevelAction;
        action();
    }
}

void InGamePanel::OnSkinButtonClick() {
    if (_ingamePanelParams && _ingamePanelParams->OpenCustomizationPanel) {
        // Copied for the same reason as the skip action: the call may close or reopen this HUD and
        // so release the record that owns the function while it runs.
        auto action = _ingamePanelParams->OpenCustomizationPanel;
        action();
    }
}

// --- hint hand ---

Routine InGamePanel::StartHandAnimation() {
    // The routine gets a weak reference in place of `this`, because it can outlast the panel
    // between two cycles.
    return HandAnimation(WeakRef<InGamePanel>(this));
}

Routine InGamePanel::HandAnimation(WeakRef<InGamePanel> self) {
    if (InGamePanel* panel = self.Get()) panel->PlaceHand();
    for (;;) {
        // Looked up again after each wait, since the panel may have been destroyed meanwhile. A
        // raw pointer must not be kept across the yield.
        InGamePanel* panel = self.Get();
        if (!panel || panel->_handAnimFinishCheck) co_return;
        panel->RunHandCycle();
        // A cycle takes 0.2 s to press, 1.0 s left and back, 1.0 s of pause, 1.0 s right and back
        // and 0.2 s to fade: 3.4 s at normal game speed, just inside the 3.5 s interval.
        // Lengthening a step means checking this sum.
        const Wait interval = Wait::GameSeconds(HandCycleInterval);
        co_yield interval;
    }
}

bool InGamePanel::IsHandAnimationRunning() const {
    // An empty key means no hint was ever started, so the controller is not asked.
    return !_handRoutineKey.empty() && CoroutineController::IsCoroutineRunning(_handRoutineKey);
}

bool InGamePanel::HandCycleLives(unsigned cycle) const {
    // A step left over from an earlier cycle carries an older number and is refused, so it cannot
    // move the hand in the middle of a newer cycle.
    return !_handAnimFinishCheck && cycle == _handCycle && _handImage;
}

void InGamePanel::PlaceHand() {
    GameObject* hand = _handImage.Get();
    if (!hand) return;
    // Raised with the world above whatever covers the bottom edge (a banner).
    hand->SetLocalPosition(_handInitPos + Vector3{0, BottomInsetUnits(), 0});
}

void InGamePanel::Update() {
    GameObject* hand = _handImage.Get();
    if (!hand || !hand->ActiveSelf()) return;
    const Vector3 at = hand->LocalPosition();
    const float y = _handInitPos.y + BottomInsetUnits();
    // Changes the height alone and leaves x to the running swing. Both heights come from the same
    // sum, so the exact comparison differs only when the inset or the rest height has changed.
    if (at.y != y) hand->SetLocalPosition({at.x, y, at.z});
}

float InGamePanel::BottomInsetUnits() const {
    const RectNode* root = Node();
    const Canvas* canvas = root ? root->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 0.0f;
    // The inset is in screen pixels: 150 pixels at a scale of 1.5 are 100 canvas units. Without a
    // canvas, or with a scale of 0, the result is 0 and no division takes place.
    return scale > 0 ? Screen::BottomInset() / scale : 0.0f;
}

// The tween is kept in `slot` so that KillHandTweens can reach it. If the hand is gone, `next` is
// dropped and the cycle ends there.
void InGamePanel::HandMoveX(Tween& slot, float x, std::function<void()> next) {
    GameObject* hand = _handImage.Get();
    if (!hand) return;
    slot = TransformTweens::LocalMoveX(hand, x, HandMoveDuration)
               .SetEase(Ease::InOutSine)
               .OnComplete(std::move(next));
}

std::function<void()> InGamePanel::HandStepCall(unsigned cycle, HandStep step) {
    return [self = WeakRef<InGamePanel>(this), cycle, step] {
        // Checked when the step is due and not when it is scheduled, because the hint may finish
        // or the panel may go while the tween before it runs.
        if (InGamePanel* p = self.Get(); p && p->HandCycleLives(cycle)) p->RunHandStep(cycle, step);
    };
}

// Each step before FadeOut starts one tween and names its successor. The way out and the way back
// can share a slot, as the first tween has completed by the time the second is stored.
void InGamePanel::RunHandStep(unsigned cycle, HandStep step) {
    switch (step) {
        case HandStep::Left:
            HandMoveX(_leftTween, _leftPos.x, HandStepCall(cycle, HandStep::LeftBack));
            return;
        case HandStep::LeftBack:
            HandMoveX(_leftTween, _handInitPos.x, HandStepCall(cycle, HandStep::Pause));
            return;
        case HandStep::Pause: {
            // A tween that holds the hand where it is, on the real clock as the pause always ran: unlike
            // a routine started for it, it costs the heap nothing, every cycle of the hint.
            GameObject* hand = _handImage.Get();
            if (!hand) return;
            // Moves the hand from its current x to that same x, so the tween serves purely as a
            // timer. It uses the right slot, which is free until the next step.
            _rightTween = TransformTweens::LocalMoveX(hand, hand->LocalPosition().x, HandPauseDuration)
                              .SetRealTime()
                              .OnComplete(HandStepCall(cycle, HandStep::Right));
            return;
        }
        case HandStep::Right:
            HandMoveX(_rightTween, _rightPos.x, HandStepCall(cycle, HandStep::RightBack));
            return;
        case HandStep::RightBack:
            HandMoveX(_rightTween, _handInitPos.x, HandStepCall(cycle, HandStep::FadeOut));
            return;
        case HandStep::FadeOut: {
            GameObject* hand = _handImage.Get();
            RectNode* node = hand ? hand->GetComponent<RectNode>() : nullptr;
            if (!node) return;
            // The last step schedules nothing; the routine's next turn starts a new cycle. The
            // hand grows from its pressed scale back to 1 as it fades.
            _finishFadeTween = HandAlphaTween(node, 0.0f);
            _finishScaleTween = TransformTweens::LocalScale(hand, 1.0f, HandFadeDuration);
            return;
        }
    }
}

void InGamePanel::RunHandCycle() {
    GameObject* hand = _handImage.Get();
    if (!hand) return;
    // Raised before any tween starts, which makes steps still pending from the cycle before stale.
    const unsigned cycle = ++_handCycle;
    RectNode* node = hand->GetComponent<RectNode>();
    hand->SetActive(true);
    // Set in the same call that shows the hand, so it fades in from nothing and does not flash at
    // the opacity it had before.
    node->SetAlpha(0);
    hand->SetLocalScale({1, 1, 1});
    _startFadeTween = HandAlphaTween(node, 1.0f);
    // The fade and the press run side by side for the same 0.2 s, so one completion is enough to
    // start the swing.
    _startScaleTween = TransformTweens::LocalScale(hand, HandPressedScale, HandFadeDuration)
                           .OnComplete(HandStepCall(cycle, HandStep::Left));
}

void InGamePanel::KillHandTweens() {
    // A new hand tween needs a place in this list, or it would go on moving the hand after the
    // hint has ended.
    for (Tween* t : {&_startFadeTween, &_startScaleTween, &_rightTween, &_leftTween, &_finishFadeTween,
                     &_finishScaleTween})
        if (t->IsActive()) t->Kill();
}

void InGamePanel::FinishHandAnimation() {
    if (GameObject* hand = _handImage.Get()) hand->SetActive(false);
    // Set before the routine and tweens are stopped: a step or a routine turn that still gets to
    // run sees the flag and does nothing. Open is what clears it.
    _handAnimFinishCheck = true;
    // Back to the rest position, so the next hint does not begin from the middle of a swing.
    PlaceHand();
    if (IsHandAnimationRunning()) CoroutineController::StopCoroutine(_handRoutineKey);
    if (GameObject* skin = _skinButtonContainer.Get()) skin->SetActive(false);
    KillHandTweens();
}

}  // namespace cubeisles
