/*
 * Builds a popup of nine prize boxes in code, then runs one session of it per Open. A tap goes
 * from the box's button through OnTapped and its Clicked event to OnPrizeMachineItemClicked, which
 * draws a prize, spends a key and credits the prize at once through the callbacks in _params;
 * showing the prize, flying crystals and counting up follow on timers. Open must come before any
 * tap counts, since it sets _params and subscribes to the boxes. Delayed work holds weak
 * references, and what touches the popup's state also compares _serial, which Open and Release
 * raise, so leftovers of an earlier session drop out. Every way of closing passes through Release.
 */
#include "game/screens/PrizeMachinePopup.h"

#include <cmath>
#include <string>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/economy/EconomyEvents.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SkinPicture.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"
#include "runtime/Texts.h"

namespace cubeisles {

// The map is handed the fields one by one, so a reference added to the settings struct needs a
// line here too. Index is a plain number and needs none.
void PrizeMachineItemElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_skinAndCrystalContainer);
    copies.Remap(_packetIcon);
    copies.Remap(_skinImage);
    copies.Remap(_crystalContainer);
    copies.Remap(_crystalText);
    copies.Remap(_button);
    copies.Remap(_confetti);
}

// The base class remaps its own references first. _keyImages and _items go in as whole vectors,
// and their order has to survive: keys are hidden by position and boxes are shaken by row.
void PrizeMachinePopup::RemapReferences(const ReferenceMap& copies) {
    PopupView::RemapReferences(copies);
    copies.Remap(_boxSelectionContainer);
    copies.Remap(_adContainer);
    copies.Remap(_noThanksButton);
    copies.Remap(_keyImages);
    copies.Remap(_items);
    copies.Remap(_extraLootBoxButton);
    copies.Remap(_crystalCounter);
    copies.Remap(_crystalIcon);
    copies.Remap(_coinParticleTemplate);
    copies.Remap(_continueButton);
    copies.Remap(_inputPreventer);
}
namespace {

using W = ScreenWidgets;

constexpr Vector2 kCardSize{960, 1480};
constexpr float kBoxSize = 250;
constexpr float kBoxGap = 28;
constexpr Color kBoxFace = Color::Hex(0xF1ECFF);
constexpr Color kBoxEdge = Color::Hex(0xC9BEEA);
constexpr Color kConfetti[] = {Color::Hex(0xFF5C8A), Color::Hex(0xFFC93C), Color::Hex(0x3DD15F),
                               Color::Hex(0x4FB6F2), Color::Hex(0xC13BE8)};

/// A ring of little coloured bits that flies out of an opened box.
RectNode* Confetti(RectNode* parent) {
    RectNode* burst = Ui::CreateNode("Confetti", parent);
    burst->SetSize({10, 10});
    // Twelve bits, each turned 30 degrees further than the last, make a full circle; the five
    // colours repeat, so bit 5 has the colour of bit 0. PlayConfetti places the bits by the same
    // child order and the same 30 degree step.
    for (int i = 0; i < 12; ++i) {
        UiImage* bit = Ui::CreateImage("Bit", burst, kConfetti[i % 5], {18, 30}, 5);
        W::NodeOf(bit)->SetRotation(30.0f * static_cast<float>(i));
    }
    // Hidden until PlayConfetti switches it on; the end of that tween hides it again.
    burst->GetGameObject()->SetActive(false);
    return burst;
}

}  // namespace

// --- one box ---

void PrizeMachineItemElement::ResetBox() {
    // The shake has to end before the rotation is set, or its tween would go on turning the icon.
    StopShake();
    Unlocked = false;
    if (RectNode* icon = _packetIcon.Get()) {
        icon->SetRotation(0);
        icon->GetGameObject()->SetActive(true);
    }
    if (GameObject* prize = _skinAndCrystalContainer.Get()) prize->SetActive(false);
    if (Button* button = _button.Get()) button->SetInteractable(true);
    if (RectNode* confetti = _confetti.Get()) confetti->GetGameObject()->SetActive(false);
}

void PrizeMachineItemElement::OnTapped() {
    // Unlocked is set before the event goes out, so a second tap on the same box does nothing. The
    // popup sets it back to false when it refuses the tap.
    if (Unlocked) return;
    Unlocked = true;
    StopShake();
    Clicked.Raise(this);
}

// Swaps the closed box for its prize and shows either the crystal group or the skin picture. The
// amount is written for a skin as well, but its container is then off. This is display alone:
// crediting is done by the popup.
void PrizeMachineItemElement::SetData(const PrizeItem& prizeItem) {
    if (RectNode* icon = _packetIcon.Get()) icon->GetGameObject()->SetActive(false);
    if (GameObject* prize = _skinAndCrystalContainer.Get()) prize->SetActive(true);
    const bool crystals = prizeItem.IsCrystals();
    if (GameObject* c = _crystalContainer.Get()) c->SetActive(crystals);
    if (UiText* text = _crystalText.Get()) text->SetText(std::to_string(prizeItem.CoinPrize));
    if (UiImage* image = _skinImage.Get()) {
        image->GetGameObject()->SetActive(!crystals);
        if (!crystals) SkinPicture::Show(*image, prizeItem.SkinId);
    }
}

void PrizeMachineItemElement::SetInteractable(bool enable) {
    if (Button* button = _button.Get()) button->SetInteractable(enable);
}

void PrizeMachineItemElement::StartShake(float delay) {
    RectNode* icon = _packetIcon.Get();
    if (!icon) return;
    // A shake already running on this icon is dropped first, so that two tweens never write the
    // same rotation.
    Tweens::KillTweensOf(icon);
    WeakRef<RectNode> weak(icon);
    // Rotation shake: strength 10 degrees, ten swings over 0.8 s, fading out; then still until the next.
    Tweens::Value(0, 1, 0.8f,
                  [weak](float t) {
                      // t * 2 pi * 5 gives five full waves, each 0.16 s long, and 1 - t shrinks
                      // them. The first peak, at t = 0.05, is 10 * 1 * 0.95 = 9.5 degrees; at t =
                      // 1 the angle is 0, so the loop restarts without a jump.
                      if (RectNode* n = weak.Get())
                          n->SetRotation(10.0f * std::sin(t * 6.2831853f * 5.0f) * (1.0f - t));
                  })
        .SetDelay(delay)
        .SetLoops(-1)
        .SetTarget(icon);
}

// Kills by target, which finds the shake because StartShake names the icon as its target. The
// rotation is then put back to 0, as the tween may have been stopped in mid swing.
void PrizeMachineItemElement::StopShake() {
    if (RectNode* icon = _packetIcon.Get()) {
        Tweens::KillTweensOf(icon);
        icon->SetRotation(0);
    }
}

void PrizeMachineItemElement::PlayConfetti() {
    RectNode* confetti = _confetti.Get();
    if (!confetti) return;
    confetti->GetGameObject()->SetActive(true);
    WeakRef<RectNode> weak(confetti);
    // An earlier burst on the same node would move the same bits and could hide them too soon.
    Tweens::KillTweensOf(confetti);
    Tweens::Value(
        0, 1, 0.7f,
        [weak](float t) {
            RectNode* n = weak.Get();
            if (!n) return;
            // The fade is set on the parent node, while each bit is moved separately below.
            n->SetAlpha(1 - t);
            GameObject* object = n->GetGameObject();
            for (int i = 0; i < object->ChildCount(); ++i) {
                RectNode* bit = object->GetChild(i)->GetComponent<RectNode>();
                // 0.5235988 is pi / 6, or 30 degrees, matching the turn each bit got when it was
                // built.
                const float angle = 0.5235988f * static_cast<float>(i);
                const float reach = 40 + 150 * t;
                // Sine for x and cosine for y send bit 0 straight up and bit 3 to the right. Reach
                // grows from 40 to 190, and 60 * t * t pulls the bits down like gravity: at t = 1
                // bit 0 is at (0, 130) and bit 3 at (190, -60).
                if (bit) bit->SetPosition({std::sin(angle) * reach, std::cos(angle) * reach - 60 * t * t});
            }
        })
        .SetEase(Ease::OutQuad)
        .SetTarget(confetti)
        .OnComplete([weak] {
            if (RectNode* n = weak.Get()) n->GetGameObject()->SetActive(false);
        });
}

// Both the shake, which loops without end, and a running burst target nodes of this box, so they
// are stopped along with it.
void PrizeMachineItemElement::OnDestroy() {
    StopShake();
    if (RectNode* confetti = _confetti.Get()) Tweens::KillTweensOf(confetti);
}

// --- the popup ---

PrizeMachinePopup* PrizeMachinePopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(PrizeMachinePopupParams::ContentTypeName, layer);
    root->Stretch();
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<PrizeMachinePopup>();
    WeakRef<PrizeMachinePopup> self(popup);

    UiImage* card = Ui::CreateCard("Card", root, kCardSize);
    RectNode* cardNode = W::NodeOf(card);
    cardNode->SetPosition({0, 30});
    UiImage* badge = W::Badge(cardNode, UiStyle::Gold, UiStyle::GoldEdge, 210);
    W::KeyIcon(W::NodeOf(badge), "BadgeKey", {0, 0})
        ->GetGameObject()
        ->GetComponent<RectNode>()
        ->SetScale(1.7f);
    UiText* title = W::CardTitle(cardNode, "Title", Texts::Get("PrizeMachinePopup/Title"), 96, 860);
    RectNode* titleNode = W::NodeOf(title);
    titleNode->SetAnchor({0.5f, 1});
    titleNode->SetPivot({0.5f, 1});
    titleNode->SetPosition({0, -140});

    // The keys left, under the title.
    RectNode* keys = Ui::CreateNode("Keys", cardNode);
    keys->SetAnchor({0.5f, 1});
    keys->SetSize({360, 110});
    keys->SetPosition({0, -320});
    for (int i = 0; i < 3; ++i) {
        // The three slots sit at x = -116, 0 and 116.
        const Vector2 at{-116.0f + 116.0f * static_cast<float>(i), 0};
        UiImage* back = Ui::CreateImage("Slot" + std::to_string(i + 1), keys, kBoxEdge, {96, 96});
        back->SetPill();
        W::NodeOf(back)->SetPosition(at);
        UiImage* key = W::KeyIcon(keys, "Key" + std::to_string(i + 1), at);
        W::NodeOf(key)->SetScale(1.1f);
        // Stored from left to right. _clickedBoxAmount is the index of the next key to hide, so
        // the left one goes first.
        popup->_keyImages.emplace_back(key->GetGameObject());
    }

    // The 3 x 3 boxes.
    RectNode* selection = Ui::CreateNode("BoxSelectionContainer", cardNode);
    selection->SetSize({3 * kBoxSize + 2 * kBoxGap, 3 * kBoxSize + 2 * kBoxGap});
    selection->SetPosition({0, -70});
    popup->_boxSelectionContainer = selection->GetGameObject();
    RectNode* grid = Ui::CreateNode("Grid", cardNode);
    grid->SetSize(selection->Size());
    grid->SetPosition({0, -70});
    for (int i = 0; i < 9; ++i) {
        // Column and row are counted from the middle box, with y upwards: box 0 is at (-278, 278),
        // box 4 at (0, 0) and box 5 at (278, 0).
        const float x = (static_cast<float>(i % 3) - 1) * (kBoxSize + kBoxGap);
        const float y = (1 - static_cast<float>(i / 3)) * (kBoxSize + kBoxGap);
        UiImage* face =
            Ui::CreateImage("Box" + std::to_string(i + 1), grid, kBoxFace, {kBoxSize, kBoxSize}, 36);
        face->SetBottomEdge(12, kBoxEdge);
        RectNode* node = W::NodeOf(face);
        node->SetPosition({x, y});
        auto* element = face->GetGameObject()->AddComponent<PrizeMachineItemElement>();
        element->Index = i;
        element->_packetIcon = W::GiftBox(node, "PacketIcon", 0.48f);
        RectNode* prize = Ui::CreateNode("SkinAndCrystalContainer", node);
        prize->SetSize({kBoxSize, kBoxSize});
        RectNode* crystals = Ui::CreateNode("CrystalContainer", prize);
        crystals->SetSize({kBoxSize, kBoxSize});
        W::Gem(crystals, 110)->SetPosition({0, 30});
        UiText* amount = Ui::CreateText("Amount", crystals, "0", 64, UiStyle::TextDark);
        UiStyle::OnCard(*amount);
        amount->SetFitToText(true, true);
        W::NodeOf(amount)->SetPosition({0, -70});
        element->_crystalText = amount;
        element->_crystalContainer = crystals->GetGameObject();
        UiImage* skin = Ui::CreateImage("SkinImage", prize, UiStyle::Grey, {170, 170});
        skin->SetPill();
        element->_skinImage = skin;
        element->_skinAndCrystalContainer = prize->GetGameObject();
        element->_confetti = Confetti(node);
        auto* button = face->GetGameObject()->AddComponent<Button>();
        WeakRef<PrizeMachineItemElement> weak(element);
        button->OnClick.SubscribeForever([weak] {
            if (PrizeMachineItemElement* e = weak.Get()) e->OnTapped();
        });
        element->_button = button;
        // Off until SetData shows it, after the box has been opened.
        prize->GetGameObject()->SetActive(false);
        // Pushed in grid order, so that row r is items 3r to 3r + 2; BoxShake counts on this.
        popup->_items.emplace_back(element);
    }

    // Out of keys: three more for a video, and (a little later) "no thanks".
    RectNode* ad = Ui::CreateNode("AdContainer", cardNode);
    ad->SetSize({800, 200});
    // At y = -740 + 140 = -600, the same place as the Continue button. The two take turns:
    // OnNoThanksClicked hides this one as it shows the other.
    ad->SetPosition({0, -kCardSize.y / 2 + 140});
    Button* extra = W::RewardedPill(
        ad, "ExtraKeysButton",
        Texts::Get("PrizeMachinePopup/ExtraKeys",
                   {{"keys", std::to_string(GameConfig::Instance().PrizeMachineMinimumKeyAmount)}}),
        {600, 170});
    auto* video = extra->GetGameObject()->AddComponent<RewardedVideoButtonBehaviour>();
    video->SetRewardedVideoSource("PrizeMachineKeys");
    popup->_extraLootBoxButton = video;
    popup->_adContainer = ad->GetGameObject();

    RectNode* noThanksNode = Ui::CreateNode("NoThanksButton", root);
    noThanksNode->SetSize({420, 110});
    // The card is centred at y = 30 and reaches down to 30 - 740 = -710, so this sits 100 below
    // its edge. It hangs under the root and not under the ad container, and has to be shown and
    // hidden separately.
    noThanksNode->SetPosition({0, 30 - kCardSize.y / 2 - 100});
    W::WorldText(noThanksNode, "Label", Texts::Get("PrizeMachinePopup/NoThanks"), UiStyle::BodySize);
    auto* noThanks = noThanksNode->GetGameObject()->AddComponent<Button>();
    noThanks->OnClick.SubscribeForever([self] {
        if (PrizeMachinePopup* p = self.Get()) p->OnNoThanksClicked();
    });
    popup->_noThanksButton = noThanks;

    // Continue, once the video's boxes are open or the reveal is shown (closes a little later anyway).
    Button* proceed =
        W::GreenPill(cardNode, "ContinueButton", Texts::Get("PrizeMachinePopup/Continue"), {520, 150});
    W::NodeOf(proceed)->SetPosition({0, -kCardSize.y / 2 + 140});
    proceed->OnClick.SubscribeForever([self] {
        if (PrizeMachinePopup* p = self.Get()) p->OnContinueButtonClick();
    });
    // Stays off until OnNoThanksClicked shows it.
    proceed->GetGameObject()->SetActive(false);
    popup->_continueButton = proceed;

    CrystalAmountElement* balance = W::CrystalCounter(root, "Crystals", {320, 104}, false);
    RectNode* balanceNode = W::NodeOf(balance);
    balanceNode->SetAnchor({1, 1});
    balanceNode->SetPosition({-UiStyle::SafeMargin - 160, -UiStyle::SafeMargin - 70});
    popup->_crystalCounter = balance;
    popup->_crystalIcon = W::CounterGem(*balance);
    popup->_coinParticleTemplate = W::CrystalFlightTemplate("CrystalFlight");

    // Fully transparent: it is there to take presses while won crystals are on their way.
    InputBlocker* blocker = Ui::CreateBlocker("InputPreventer", root, Color{0, 0, 0, 0});
    blocker->GetGameObject()->SetActive(false);
    popup->_inputPreventer = blocker->GetGameObject();
    return popup;
}

void PrizeMachinePopup::Open(const std::shared_ptr<PopupParams>& popupParams) {
    // From here on, timers and coroutines started by an earlier opening no longer match and give
    // up. Everything below puts the session back to its start, whatever state the last one was
    // left in.
    ++_serial;
    _crystalQueue.clear();
    _clickedBoxAmount = 0;
    _rewardedWatched = false;
    _revealed = false;
    _closing = false;
    _counting = false;
    _movingDuration = 0;
    if (GameObject* s = _boxSelectionContainer.Get()) s->SetActive(true);
    if (GameObject* a = _adContainer.Get()) a->SetActive(false);
    if (Button* n = _noThanksButton.Get()) n->GetGameObject()->SetActive(false);
    if (Button* c = _continueButton.Get()) {
        c->GetGameObject()->SetActive(false);
        c->SetInteractable(true);
    }
    if (GameObject* block = _inputPreventer.Get()) block->SetActive(false);
    for (auto& key : _keyImages)
        if (GameObject* k = key.Get()) k->SetActive(true);
    // A null pointer or parameters of another type both give null here. That is logged and the
    // popup still opens, so the later methods test _params before using it.
    _params = std::dynamic_pointer_cast<PrizeMachinePopupParams>(popupParams);
    if (!_params) Log.Error("Prize machine popup params is NULL!");
    // Starts from the player's balance and grows with each crystal prize; it is the number the
    // counter is sent to. With 100 to start with and prizes of 20 and 30 it ends at 150.
    _totalCoinPriceInOneSession = _params ? _params->PlayerTotalCoinAmount : 0;
    if (CrystalAmountElement* counter = _crystalCounter.Get()) {
        // A count still running from the last session would otherwise overwrite the number set
        // next.
        counter->QorNumber().ClearAllAnimations();
        counter->SetCurrent(_totalCoinPriceInOneSession);
    }
    // The old subscriptions go before new ones are made, so that one tap isn't handled twice after
    // a reopening.
    _boxTokens.clear();
    WeakRef<PrizeMachinePopup> self(this);
    for (auto& item : _items)
        if (PrizeMachineItemElement* element = item.Get()) {
            element->ResetBox();
            _boxTokens.push_back(element->Clicked.Subscribe([self](PrizeMachineItemElement* e) {
                if (PrizeMachinePopup* p = self.Get()) p->OnPrizeMachineItemClicked(e);
            }));
        }
    if (RewardedVideoButtonBehaviour* video = _extraLootBoxButton.Get()) {
        _videoToken = video->VideoFinished.Subscribe([self](RewardedVideoResult result) {
            if (PrizeMachinePopup* p = self.Get()) p->OnExtraKeysFinished(result);
        });
        video->SetEnabled(true);
    }
    PopupView::Open(popupParams);
    const PlayerData& record = PlayerData::Instance();
    EconomyEvents::PrizeMachineOpened.Raise(record.LootBoxKeys(), record.PrizeMachinePreviewData(),
                                            record.PrizeMachinePreviewCoins());
    CoroutineController::StartCoroutine(BoxShake(self, _serial));
}

Routine PrizeMachinePopup::BoxShake(WeakRef<PrizeMachinePopup> self, unsigned serial) {
    for (int row = 0; row < 3; ++row) {
        PrizeMachinePopup* p = self.Get();
        if (!p || p->_serial != serial) co_return;
        for (int i = row * 3; i < row * 3 + 3 && i < static_cast<int>(p->_items.size()); ++i)
            if (PrizeMachineItemElement* e = p->_items[static_cast<std::size_t>(i)].Get(); e && !e->Unlocked)
                e->StartShake(1.6f);
        const Wait rowGap = Wait::GameSeconds(0.8f);
        co_yield rowGap;
    }
}

void PrizeMachinePopup::OnPrizeMachineItemClicked(PrizeMachineItemElement* element) {
    if (!element || !_params || _closing || _revealed) return;
    const int keysHeld = PlayerData::Instance().LootBoxKeys();
    // A prize is drawn only while a key is held, so a refused tap takes nothing from the pool. No
    // key, no callback and an empty pool all end up as null.
    PrizeItem* randomItem = keysHeld > 0 && _params->GetRandomPrize ? _params->GetRandomPrize() : nullptr;
    if (!randomItem) {
        // No key, or nothing left to draw: the box stays shut and nothing is charged.
        element->Unlocked = false;
        return;
    }
    // A copy: a later reveal may double the entry's crystals in place.
    const PrizeItem prize = *randomItem;
    // Read before the count goes up at the end: the first box of a round hides key 0, the third
    // key 2.
    const int keyIndex = _clickedBoxAmount;
    if (keyIndex >= 0 && keyIndex < static_cast<int>(_keyImages.size()))
        if (GameObject* key = _keyImages[static_cast<std::size_t>(keyIndex)].Get()) key->SetActive(false);
    element->SetInteractable(false);
    if (_params->DecreaseLootBoxKeyAmount) _params->DecreaseLootBoxKeyAmount();
    WeakRef<PrizeMachinePopup> self(this);
    WeakRef<PrizeMachineItemElement> box(element);
    const unsigned serial = _serial;
    // The prize appears 0.4 s after the tap, but the key and the credit are settled now, so
    // closing the popup in between loses nothing.
    CoroutineController::DoAfterGivenTime(SetDataDelay, [box, prize] {
        if (PrizeMachineItemElement* e = box.Get()) {
            e->SetData(prize);
            e->PlayConfetti();
        }
    });
    if (prize.IsCrystals()) {
        if (GameObject* block = _inputPreventer.Get()) block->SetActive(true);
        _totalCoinPriceInOneSession += prize.CoinPrize;
        if (_params->AddCoin) _params->AddCoin(prize.CoinPrize);
        _crystalQueue.push_back(prize.CoinPrize);
        // One counting coroutine serves the whole queue. If it is already running, it picks up the
        // new entry by itself.
        if (!_counting) CoroutineController::StartCoroutine(CrystalCount(self, serial));
        CoroutineController::DoAfterGivenTime(FlightDelay, [self, box, serial] {
            PrizeMachinePopup* p = self.Get();
            if (p && p->_serial == serial) p->FlyCrystals(box.Get());
        });
        CoroutineController::DoAfterGivenTime(InputBlockTime, [self, serial] {
            PrizeMachinePopup* p = self.Get();
            if (p && p->_serial == serial)
                if (GameObject* block = p->_inputPreventer.Get()) block->SetActive(false);
        });
    } else if (_params->UnlockSkin) {
        _params->UnlockSkin(prize.SkinId);
    }
    // Raised after the key and prize callbacks, so the last two values are the balances after this
    // draw. A crystal prize is sent with skin -1, a skin with 0 crystals.
    EconomyEvents::PrizeDrawn.Raise(element->Index, prize.IsCrystals() ? -1 : prize.SkinId,
                                    prize.IsCrystals() ? prize.CoinPrize : 0,
                                    PlayerData::Instance().LootBoxKeys(), PlayerData::Instance().Crystals());
    const bool keysOut = _params->CheckLootBoxKeyFinished && _params->CheckLootBoxKeyFinished();
    // The video is offered once per session; after it has been watched, running out of keys leads
    // to the automatic close below instead.
    if (keysOut && !_rewardedWatched) {
        if (GameObject* s = _boxSelectionContainer.Get()) s->SetActive(false);
        if (GameObject* a = _adContainer.Get()) a->SetActive(true);
        CoroutineController::DoAfterGivenTime(
            NoThanksDelay,
            [self, serial] {
                PrizeMachinePopup* p = self.Get();
                // If the video is watched within the 3 s, the button must not turn up in the
                // second round.
                if (p && p->_serial == serial && !p->_rewardedWatched)
                    if (Button* n = p->_noThanksButton.Get()) n->GetGameObject()->SetActive(true);
            },
            std::nullopt, false, false);
    }
    ++_clickedBoxAmount;
    // Three boxes make a round. After the first, the closed boxes are only disabled, and
    // OnExtraKeysFinished can enable them again; after the video's round the popup closes in 2.5
    // s.
    if (_clickedBoxAmount >= 3) {
        for (auto& item : _items)
            if (PrizeMachineItemElement* e = item.Get(); e && !e->Unlocked) e->SetInteractable(false);
        if (_rewardedWatched) {
            if (GameObject* s = _boxSelectionContainer.Get()) s->SetActive(false);
            if (GameObject* a = _adContainer.Get()) a->SetActive(false);
            CloseAfter(AutoCloseDelay);
        }
    }
}

// Sends a copy of the flight template from the opened box to the counter's gem. Purely visual: the
// crystals were credited at the tap, so returning early when a node is gone costs the player
// nothing.
void PrizeMachinePopup::FlyCrystals(PrizeMachineItemElement* from) {
    GameObject* effectTemplate = _coinParticleTemplate.Get();
    RectNode* root = Node();
    RectNode* start = from ? from->GetGameObject()->GetComponent<RectNode>() : nullptr;
    if (!effectTemplate || !root || !start) return;
    GameObject* effect = GameObject::Instantiate(effectTemplate, GetGameObject());
    RectNode* node = effect->GetComponent<RectNode>();
    // Anchored at the root's pivot so that the local point worked out next can serve directly as
    // the position.
    node->SetAnchor(root->Pivot());
    node->SetPosition(root->ScreenToLocal(start->ScreenPoint()));
    if (auto* animator = effect->GetComponent<MovingCrystalAnimator>()) {
        animator->SetTargetPosition(_crystalIcon.Get());
        animator->Move(nullptr);
        // Kept for CrystalCount, which times its wait by it.
        _movingDuration = animator->GetDuration();
    }
}

// Moves the counter once for each queued prize, after its flight. Every wait is followed by a new
// lookup of the popup and a check of the serial, since either may have changed.
Routine PrizeMachinePopup::CrystalCount(WeakRef<PrizeMachinePopup> self, unsigned serial) {
    PrizeMachinePopup* p = self.Get();
    if (!p || p->_serial != serial) co_return;
    p->_counting = true;
    while (true) {
        p = self.Get();
        if (!p || p->_serial != serial || p->_crystalQueue.empty()) break;
        // With a stored flight of 1.5 s, for example, the wait is 1.5 + 2.1 = 3.6 game seconds.
        const Wait flight = Wait::GameSeconds(p->_movingDuration + CountExtraWait);
        co_yield flight;
        p = self.Get();
        if (!p || p->_serial != serial) co_return;
        if (!p->_crystalQueue.empty()) p->_crystalQueue.pop_front();
        // The target is the running total and not the queued amount. If two prizes are already in,
        // the first pass shows both and the second repeats the same number.
        if (CrystalAmountElement* counter = p->_crystalCounter.Get())
            counter->QorNumber().ChangeTo(p->_totalCoinPriceInOneSession);
        const Wait settle = Wait::GameSeconds(0.5f);
        co_yield settle;
    }
    // Cleared only for the same session; a newer one may have its own count running under this
    // flag.
    if ((p = self.Get()) && p->_serial == serial) p->_counting = false;
}

void PrizeMachinePopup::OnExtraKeysFinished(RewardedVideoResult result) {
    // Keys are given for a video watched to the end, once per session, and not after the reveal or
    // once closing has begun.
    if (result != RewardedVideoResult::Watched || _rewardedWatched || _revealed || _closing || !_params)
        return;
    if (_params->AddLootBoxKey) _params->AddLootBoxKey();
    for (auto& key : _keyImages)
        if (GameObject* k = key.Get()) k->SetActive(true);
    if (GameObject* a = _adContainer.Get()) a->SetActive(false);
    if (Button* n = _noThanksButton.Get()) n->GetGameObject()->SetActive(false);
    if (GameObject* s = _boxSelectionContainer.Get()) s->SetActive(true);
    // Starts a second round of three: keys are hidden from the left again, and its third box
    // triggers the automatic close.
    _clickedBoxAmount = 0;
    _rewardedWatched = true;
    // Undoes the disabling done at the end of the first round. Opened boxes stay disabled.
    for (auto& item : _items)
        if (PrizeMachineItemElement* e = item.Get(); e && !e->Unlocked) e->SetInteractable(true);
}

// The prizes are drawn here, at the reveal, and neither AddCoin nor UnlockSkin is called.
// _revealed makes it run once per session and blocks later taps and video rewards.
void PrizeMachinePopup::RevealUnlockedItems() {
    if (!_params || _revealed) return;
    _revealed = true;
    const int multiplier = GameConfig::Instance().RevealPrizeExtraCoinMultiplier;
    for (auto& item : _items) {
        PrizeMachineItemElement* e = item.Get();
        if (!e || e->Unlocked) continue;
        PrizeItem* prize = _params->GetRandomPrize ? _params->GetRandomPrize() : nullptr;
        e->SetInteractable(false);
        e->StopShake();
        // With nothing left to draw, the box stays closed but is already disabled and still.
        if (!prize) continue;
        // Changes the pool's own entry, so 50 crystals with a multiplier of 2 become 100 for later
        // draws of it as well. This is why a tap works on a copy.
        if (prize->CoinPrize > 0 && prize->IsCrystals()) prize->CoinPrize *= multiplier;
        e->SetData(*prize);
    }
}

void PrizeMachinePopup::OnNoThanksClicked() {
    if (_closing) return;
    // Before CloseAfter, so that the prizes are on show for the whole 1.6 s delay.
    RevealUnlockedItems();
    if (Button* n = _noThanksButton.Get()) n->GetGameObject()->SetActive(false);
    if (GameObject* a = _adContainer.Get()) a->SetActive(false);
    if (RewardedVideoButtonBehaviour* video = _extraLootBoxButton.Get()) video->SetEnabled(false);
    if (Button* c = _continueButton.Get()) c->GetGameObject()->SetActive(true);
    CloseAfter(RevealCloseDelay);
}

void PrizeMachinePopup::OnContinueButtonClick() {
    if (Button* c = _continueButton.Get()) c->SetInteractable(false);
    if (RewardedVideoButtonBehaviour* video = _extraLootBoxButton.Get()) video->SetEnabled(false);
    CloseAfter(0.3f);
}

void PrizeMachinePopup::CloseAfter(float seconds) {
    // The first close asked for sets the time; later calls neither move it nor add a second one.
    if (_closing) return;
    _closing = true;
    WeakRef<PrizeMachinePopup> self(this);
    const unsigned serial = _serial;
    CoroutineController::DoAfterGivenTime(seconds, [self, serial] {
        PrizeMachinePopup* p = self.Get();
        if (!p || p->_serial != serial) return;
        // Goes through the manager while this is its active view. Otherwise the popup closes
        // itself, so that a different active popup isn't closed by mistake.
        PopupManager* popups = Nav::Popup();
        if (popups && popups->ActiveView.Get() == p)
            popups->Close();
        else
            p->Close();
    });
}

// Shared by Close, ClosePopupNow and OnDestroy, and may run more than once for one session, for
// instance on closing and again on destruction. Repeats do no harm: _params is empty by then, so
// CloseAction runs once.
void PrizeMachinePopup::Release() {
    ++_serial;
    _boxTokens.clear();
    _videoToken.Reset();
    for (auto& key : _keyImages)
        if (GameObject* k = key.Get()) k->SetActive(true);
    for (auto& item : _items)
        if (PrizeMachineItemElement* e = item.Get()) e->StopShake();
    _counting = false;
    if (GameObject* block = _inputPreventer.Get()) block->SetActive(false);
    if (_params) {
        // The action is copied out and _params dropped before the call. The copy outlives the
        // parameters, and if the action closes this popup again, the nested Release finds nothing
        // to call.
        std::function<void()> closeAction = _params->CloseAction;
        _params.reset();
        if (closeAction) closeAction();
    }
}

void PrizeMachinePopup::Close() {
    // Release comes first, so CloseAction runs before the base class closes the view.
    Release();
    PopupView::Close();
}

void PrizeMachinePopup::ClosePopupNow() {
    Release();
    PopupView::ClosePopupNow();
}

void PrizeMachinePopup::OnDestroy() {
    // Covers a popup destroyed while open: its CloseAction still runs, and its subscriptions and
    // shakes end before the base class cleans up.
    Release();
    PopupView::OnDestroy();
}

}  // namespace cubeisles
