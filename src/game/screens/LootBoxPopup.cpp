/*
 * Offers a closed gift box, opens it after a rewarded video or a free button, and shows the
 * crystals or skin inside. Build lays out every state at once and ManageContainerState switches
 * between them. Open draws the reward from the params' factory, OpenLootBox collects it, and the
 * RevealSequence coroutine then plays the reveal and, for crystals, a flight to the counter.
 * Opening and closing raise a serial, and delayed steps holding an older one stop.
 */
#include "game/screens/LootBoxPopup.h"

#include <cmath>
#include <string>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "game/economy/EconomyEvents.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SkinPicture.h"
#include "navigation/ContentAnimations.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"
#include "runtime/Texts.h"

namespace cubeisles {

// A copied popup must drive its own widgets, not those of the popup it was copied from. A new
// field that refers to a child object needs its line here too.
void LootBoxPopup::RemapReferences(const ReferenceMap& copies) {
    PopupView::RemapReferences(copies);
    copies.Remap(_giftBox);
    copies.Remap(_rewardButton);
    copies.Remap(_crystalIcon);
    copies.Remap(_coinParticleTemplate);
    copies.Remap(_crystalCounter);
    copies.Remap(_crystalRewardContainer);
    copies.Remap(_crystalRewardText);
    copies.Remap(_skinRewardContainer);
    copies.Remap(_skinRewardImage);
    copies.Remap(_closedBoxContainer);
    copies.Remap(_revealParticle);
    copies.Remap(_collectContainer);
    copies.Remap(_adButtonsContainer);
    copies.Remap(_openWithoutAdContainer);
    copies.Remap(_puffEffect);
    copies.Remap(_okButton);
    copies.Remap(_noThanksButton);
    copies.Remap(_title);
}
namespace {

using W = ScreenWidgets;

constexpr Vector2 kCardSize{900, 1180};

/// Soft gold rays behind a revealed reward.
RectNode* Rays(RectNode* parent) {
    RectNode* rays = Ui::CreateNode("RevealParticle", parent);
    rays->SetSize({700, 700});
    for (int i = 0; i < 8; ++i) {
        UiImage* ray = Ui::CreateImage("Ray", rays, Color{1.0f, 0.84f, 0.3f, 0.3f}, {64, 720}, 32);
        // The bars lie across the centre and reach out on both sides, so eight steps of 22.5
        // degrees, covering 180, are enough for sixteen even arms.
        W::NodeOf(ray)->SetRotation(22.5f * static_cast<float>(i));
    }
    return rays;
}

// The text table supplies whatever surrounds the number, so the wording can change without
// touching the code.
std::string Plus(int coin) {
    return Texts::Get("LootBoxPopup/CrystalReward", {{"crystals", std::to_string(coin)}});
}

}  // namespace

LootBoxPopup* LootBoxPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(LootBoxPopupParams::ContentTypeName, layer);
    root->Stretch();
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<LootBoxPopup>();
    // The button handlers below are subscribed for good, so they hold the popup weakly and do
    // nothing once it is gone.
    WeakRef<LootBoxPopup> self(popup);

    UiImage* card = Ui::CreateCard("Card", root, kCardSize);
    RectNode* cardNode = W::NodeOf(card);
    cardNode->SetPosition({0, 40});
    UiImage* badge = W::Badge(cardNode, UiStyle::Magenta, UiStyle::MagentaEdge, 210);
    W::Gem(W::NodeOf(badge), 110);
    UiText* title = W::CardTitle(cardNode, "Title", Texts::Get("LootBoxPopup/Title"), 104, 780);
    RectNode* titleNode = W::NodeOf(title);
    titleNode->SetAnchor({0.5f, 1});
    titleNode->SetPivot({0.5f, 1});
    titleNode->SetPosition({0, -150});
    popup->_title = title;

    // The stage in the card's middle: the closed box, or the reward with its rays and puff.
    RectNode* stage = Ui::CreateNode("Stage", cardNode);
    stage->SetSize({700, 560});
    stage->SetPosition({0, 40});
    RectNode* rays = Rays(stage);
    popup->_revealParticle = rays->GetGameObject();
    RectNode* closed = Ui::CreateNode("ClosedBoxContainer", stage);
    closed->SetSize({420, 420});
    popup->_giftBox = W::GiftBox(closed, "GiftBox", 1.0f)->GetGameObject();
    popup->_closedBoxContainer = closed->GetGameObject();

    RectNode* crystals = Ui::CreateNode("CrystalRewardContainer", stage);
    crystals->SetSize({500, 400});
    W::Gem(crystals, 240)->SetPosition({0, 60});
    // Zero is only a placeholder; the real amount is written when the box is revealed.
    UiText* amount = Ui::CreateText("Amount", crystals, Plus(0), 130, UiStyle::TextDark);
    UiStyle::OnCard(*amount);
    amount->SetFitToText(true, true);
    W::NodeOf(amount)->SetPosition({0, -140});
    popup->_crystalRewardText = amount;
    popup->_crystalRewardContainer = crystals;

    RectNode* skin = Ui::CreateNode("SkinRewardContainer", stage);
    skin->SetSize({400, 400});
    UiImage* shadow = Ui::CreateImage("Shadow", skin, Color{0.1f, 0.1f, 0.2f, 0.18f}, {300, 50});
    shadow->SetPill();
    W::NodeOf(shadow)->SetPosition({0, -175});
    UiImage* picture = Ui::CreateImage("SkinImage", skin, UiStyle::Grey, {330, 330});
    picture->SetPill();
    popup->_skinRewardImage = picture;
    popup->_skinRewardContainer = skin;

    UiImage* puff = Ui::CreateImage("Puff", stage, Color{1, 1, 1, 0.9f}, {300, 300});
    puff->SetPill();
    puff->SetBorder(30);
    popup->_puffEffect = W::NodeOf(puff);

    // Under the stage: the video that opens the box, or (once open) the collect button.
    RectNode* ads = Ui::CreateNode("AdButtonsContainer", cardNode);
    ads->SetSize({700, 200});
    // The two containers that follow take this same place. ManageContainerState shows one of the
    // three at a time, so they do not cover each other.
    ads->SetPosition({0, -380});
    Button* open = W::RewardedPill(ads, "OpenButton", Texts::Get("LootBoxPopup/Open"), {620, 176});
    // Build only attaches the video component. Open subscribes to its result, once per opening,
    // and Release drops that subscription.
    auto* video = open->GetGameObject()->AddComponent<RewardedVideoButtonBehaviour>();
    video->SetRewardedVideoSource("LootBox");
    popup->_rewardButton = video;
    popup->_adButtonsContainer = ads;

    RectNode* withoutAd = Ui::CreateNode("OpenWithoutAdContainer", cardNode);
    withoutAd->SetSize({700, 200});
    withoutAd->SetPosition({0, -380});
    Button* openFree = W::GreenPill(withoutAd, "OpenFreeButton", Texts::Get("LootBoxPopup/Open"), {620, 176});
    // Skips the video but joins the same path as a watched one, so both kinds of opening behave
    // alike from there on.
    openFree->OnClick.SubscribeForever([self] {
        if (LootBoxPopup* p = self.Get()) p->OpenLootBox();
    });
    popup->_openWithoutAdContainer = withoutAd->GetGameObject();

    RectNode* collect = Ui::CreateNode("CollectContainer", cardNode);
    collect->SetSize({700, 200});
    collect->SetPosition({0, -380});
    Button* ok = W::GreenPill(collect, "OkButton", Texts::Get("LootBoxPopup/Collect"), {560, 176});
    ok->OnClick.SubscribeForever([self] {
        if (LootBoxPopup* p = self.Get()) p->OnOkClicked();
    });
    popup->_okButton = ok;
    popup->_collectContainer = collect->GetGameObject();

    // "No thanks" under the card, quiet white text over the dimmed world.
    RectNode* noThanksNode = Ui::CreateNode("NoThanksButton", root);
    noThanksNode->SetSize({420, 110});
    // The card's lower edge is at 40 - 590 = -550, and the button's centre lies 110 below it at
    // -660. Half its height is 55, which leaves a gap of 55.
    noThanksNode->SetPosition({0, 40 - kCardSize.y / 2 - 110});
    UiText* noThanksText =
        W::WorldText(noThanksNode, "Label", Texts::Get("LootBoxPopup/NoThanks"), UiStyle::BodySize);
    (void)noThanksText;
    auto* noThanks = noThanksNode->GetGameObject()->AddComponent<Button>();
    noThanks->OnClick.SubscribeForever([self] {
        if (LootBoxPopup* p = self.Get()) p->OnNoThanksClicked();
    });
    popup->_noThanksButton = noThanks;

    CrystalAmountElement* balance = W::CrystalCounter(root, "Crystals", {320, 104}, false);
    RectNode* balanceNode = W::NodeOf(balance);
    balanceNode->SetAnchor({1, 1});
    // Counted from the top right corner. The 160 is half the counter's width, so its right edge
    // ends one safe margin from the screen's side.
    balanceNode->SetPosition({-UiStyle::SafeMargin - 160, -UiStyle::SafeMargin - 70});
    popup->_crystalCounter = balance;
    popup->_crystalIcon = W::CounterGem(*balance);
    popup->_coinParticleTemplate = W::CrystalFlightTemplate("CrystalFlight");
    return popup;
}

// The reward and params must be in place before ManageContainerState, which reads both, and the
// serial is raised first so leftovers of an earlier opening stop acting.
void LootBoxPopup::Open(const std::shared_ptr<PopupParams>& popupParams) {
    ++_serial;
    _opened = false;
    _myParams = std::dynamic_pointer_cast<LootBoxPopupParams>(popupParams);
    if (!_myParams) Log.Error("Loot box popup params is NULL!");
    if (_myParams && _myParams->Factory) {
        // The reward is drawn here, before the player decides to open the box. The factory returns
        // it together with the action that collects it.
        auto [reward, collect] = _myParams->Factory();
        _lootable = reward;
        _collectMethod = std::move(collect);
    } else {
        // Without params or a factory the popup still opens, with an empty reward and nothing to
        // collect.
        _lootable = LootableData(0, 0);
        _collectMethod = nullptr;
    }
    // Reports either a skin or an amount: skin 7 is raised as (7, 0), and 50 crystals as (-1, 50).
    EconomyEvents::LootBoxOffered.Raise(_lootable.Skin ? _lootable.Skin->Id() : -1,
                                        _lootable.Skin ? 0 : _lootable.Coin);
    if (GameObject* rays = _revealParticle.Get()) rays->SetActive(false);
    if (Button* noThanks = _noThanksButton.Get()) {
        noThanks->SetInteractable(true);
        noThanks->GetGameObject()->SetActive(true);
    }
    if (RewardedVideoButtonBehaviour* video = _rewardButton.Get()) {
        WeakRef<LootBoxPopup> self(this);
        _videoToken = video->VideoFinished.Subscribe([self](RewardedVideoResult result) {
            if (LootBoxPopup* p = self.Get()) p->OnRewardButtonFinished(result);
        });
        video->SetEnabled(true);
    }
    if (CrystalAmountElement* counter = _crystalCounter.Get()) {
        // A count still running from the last opening would overwrite the balance set on the next
        // line.
        counter->QorNumber().ClearAllAnimations();
        counter->SetCurrent(_myParams && _myParams->FetchCrystals ? _myParams->FetchCrystals() : 0);
    }
    // The button has its own switch apart from its container, because with crystals it appears
    // only some time after the container does.
    if (Button* ok = _okButton.Get()) ok->GetGameObject()->SetActive(false);
    if (UiText* title = _title.Get()) title->SetText(Texts::Get("LootBoxPopup/Title"));
    ManageContainerState(ContainerState::WatchAdToReveal);
    PopupView::Open(popupParams);
    StartWobble();
}

// The tween is bound to the box's node, not to the popup's object, so it can be restarted alone
// and Release has to stop it separately.
void LootBoxPopup::StartWobble() {
    GameObject* gift = _giftBox.Get();
    RectNode* node = gift ? gift->GetComponent<RectNode>() : nullptr;
    if (!node) return;
    Tweens::KillTweensOf(node);
    node->SetRotation(0);
    WeakRef<RectNode> weak(node);
    // A fading wiggle every two seconds: the box wants to be opened.
    Tweens::Value(0, 1, 0.8f,
                  [weak](float t) {
                      // Four swings per pass, starting at up to 10 degrees and fading to nothing:
                      // the first peak, at t = 1/16, is about 9.4 degrees. Each pass ends at zero,
                      // so the next one starts without a jump.
                      if (RectNode* n = weak.Get())
                          n->SetRotation(10.0f * std::sin(t * 6.2831853f * 4.0f) * (1.0f - t));
                  })
        .SetDelay(0.6f)
        .SetLoops(-1)
        .SetTarget(node);
}

// Sets every container from the state, the reward and the params, so it can be called in any
// order. The lines after the early return run only for a revealed box, filling in the reward and
// growing it.
void LootBoxPopup::ManageContainerState(ContainerState state) {
    _state = state;
    const bool revealed = state == ContainerState::Revealed;
    const bool hasSkin = _lootable.Skin != nullptr;
    // Missing params count as "with ad", so one of the two open buttons shows in either case.
    const bool withAd = !_myParams || _myParams->OpenWithAd;
    if (RectNode* c = _crystalRewardContainer.Get()) c->GetGameObject()->SetActive(revealed && !hasSkin);
    if (RectNode* s = _skinRewardContainer.Get()) s->GetGameObject()->SetActive(revealed && hasSkin);
    if (GameObject* closed = _closedBoxContainer.Get()) closed->SetActive(!revealed);
    if (RectNode* ads = _adButtonsContainer.Get()) {
        ads->GetGameObject()->SetActive(!revealed && withAd);
        // RevealSequence shrinks this container to nothing; without the reset it would stay
        // invisible at the next opening.
        if (!revealed) ads->SetScale(1);
    }
    if (GameObject* free = _openWithoutAdContainer.Get()) free->SetActive(!revealed && !withAd);
    if (GameObject* collect = _collectContainer.Get()) collect->SetActive(revealed);
    if (RectNode* puff = _puffEffect.Get()) {
        puff->GetGameObject()->SetActive(revealed);
        if (revealed) {
            puff->SetScale(0.4f);
            puff->SetAlpha(1);
            WeakRef<RectNode> weak(puff);
            Tweens::Value(0, 1, 0.45f, [weak](float t) {
                if (RectNode* n = weak.Get()) {
                    // The puff swells from 0.4 to 2.2 while it fades out; halfway it has scale 1.3
                    // and alpha 0.5.
                    n->SetScale(0.4f + 1.8f * t);
                    n->SetAlpha(1 - t);
                }
            }).SetTarget(GetGameObject());
        }
    }
    if (!revealed) return;
    if (UiText* title = _title.Get())
        title->SetText(Texts::Get(hasSkin ? "LootBoxPopup/NewBall" : "LootBoxPopup/YouGot"));
    RectNode* grow = nullptr;
    if (hasSkin) {
        if (UiImage* image = _skinRewardImage.Get()) SkinPicture::Show(*image, _lootable.Skin->Id());
        // A skin has no flight to wait for, so it can be accepted at once. For crystals the button
        // comes from the end of RevealSequence.
        if (Button* ok = _okButton.Get()) ok->GetGameObject()->SetActive(true);
        grow = _skinRewardContainer.Get();
    } else {
        if (UiText* amount = _crystalRewardText.Get()) amount->SetText(Plus(_lootable.Coin));
        grow = _crystalRewardContainer.Get();
    }
    if (grow) {
        grow->SetScale(0);
        WeakRef<RectNode> weak(grow);
        // OutBack passes the end value before settling, so the reward swells a little beyond full
        // size and springs back.
        Tweens::Value(0, 1, RewardGrow,
                      [weak](float t) {
                          if (RectNode* n = weak.Get()) n->SetScale(t);
                      })
            .SetEase(Ease::OutBack)
            .SetTarget(GetGameObject());
    }
}

void LootBoxPopup::OnRewardButtonFinished(RewardedVideoResult result) {
    // A video that was not watched to the end leaves the box closed and the popup as it was.
    if (result != RewardedVideoResult::Watched) return;
    OpenLootBox();
}

void LootBoxPopup::OpenLootBox() {
    // The free button and the video both lead here; this lets only the first call of an opening
    // collect the reward.
    if (_opened) return;
    _opened = true;
    if (GameObject* rays = _revealParticle.Get()) {
        rays->SetActive(true);
        RectNode* node = rays->GetComponent<RectNode>();
        WeakRef<RectNode> weak(node);
        // Rotations 0 and 360 look the same, so the endless loop shows no seam. Release stops it
        // through the popup's object.
        Tweens::Value(0, 360, 12,
                      [weak](float a) {
                          if (RectNode* n = weak.Get()) n->SetRotation(a);
                      })
            .SetLoops(-1)
            .SetTarget(GetGameObject());
    }
    CoroutineController::StartCoroutine(RevealSequence(WeakRef<LootBoxPopup>(this), _serial));
    // The reward is granted here and not by the collect button, so closing during the reveal does
    // not lose it. Calling a local copy keeps the function alive even if the call replaces or
    // clears the member.
    if (auto collect = _collectMethod) collect();
    if (Button* noThanks = _noThanksButton.Get()) {
        noThanks->SetInteractable(false);
        noThanks->GetGameObject()->SetActive(false);
    }
}

// Takes the popup weakly and the serial by value, since the popup may close, reopen or be
// destroyed during a wait. After each wait alive() must be asked again, and a pointer from before
// the wait must not be used.
Routine LootBoxPopup::RevealSequence(WeakRef<LootBoxPopup> self, unsigned serial) {
    auto alive = [&self, serial] {
        LootBoxPopup* p = self.Get();
        return p && p->_serial == serial ? p : nullptr;
    };
    const Wait first = Wait::GameSeconds(RevealWait);
    co_yield first;
    if (LootBoxPopup* p = alive()) {
        if (RectNode* ads = p->_adButtonsContainer.Get()) {
            WeakRef<RectNode> weak(ads);
            Tweens::Value(1, 0, ButtonsExit, [weak](float s) {
                if (RectNode* n = weak.Get()) n->SetScale(s);
            }).SetTarget(p->GetGameObject());
        }
    } else {
        co_return;
    }
    const Wait exit = Wait::GameSeconds(ButtonsExit);
    // Waits as long as the shrink lasts, so the buttons are gone before the containers switch.
    co_yield exit;
    LootBoxPopup* p = alive();
    if (!p) co_return;
    p->ManageContainerState(ContainerState::Revealed);
    // A skin is complete at this point; the remaining steps only move crystals to the counter.
    if (p->_lootable.Skin) co_return;
    const Wait before = Wait::GameSeconds(FlightWait);
    co_yield before;
    p = alive();
    if (!p) co_return;
    GameObject* effectTemplate = p->_coinParticleTemplate.Get();
    RectNode* root = p->Node();
    UiText* from = p->_crystalRewardText.Get();
    // Runs when the flight lands, possibly after this coroutine has ended, so it has its own
    // copies and repeats the serial check. The balance is fetched only now: if collecting raised
    // it from 120 to 170, the counter runs up from the 120 set in Open.
    auto arrived = [self, serial] {
        LootBoxPopup* q = self.Get();
        if (!q || q->_serial != serial) return;
        if (CrystalAmountElement* counter = q->_crystalCounter.Get())
            counter->QorNumber().ChangeTo(
                q->_myParams && q->_myParams->FetchCrystals ? q->_myParams->FetchCrystals() : 0);
        CoroutineController::DoAfterGivenTime(OkButtonDelay, [self, serial] {
            LootBoxPopup* r = self.Get();
            if (!r || r->_serial != serial) return;
            if (Button* ok = r->_okButton.Get()) ok->GetGameObject()->SetActive(true);
        });
    };
    // Without the parts for a flight the ending is run directly; otherwise the collect button
    // would not appear.
    if (!effectTemplate || !root || !from) {
        arrived();
        co_return;
    }
    GameObject* effect = GameObject::Instantiate(effectTemplate, p->GetGameObject());
    RectNode* node = effect->GetComponent<RectNode>();
    // ScreenToLocal measures from the root's pivot, so anchoring the effect at that same point
    // makes the converted position land on the amount text.
    node->SetAnchor(root->Pivot());
    node->SetPosition(root->ScreenToLocal(ScreenWidgets::NodeOf(from)->ScreenPoint()));
    auto* animator = effect->GetComponent<MovingCrystalAnimator>();
    if (!animator) {
        arrived();
        co_return;
    }
    // The target has to be known before Move starts the flight.
    animator->SetTargetPosition(p->_crystalIcon.Get());
    animator->Move(arrived);
}

void LootBoxPopup::OnOkClicked() {
    // Goes through the manager when there is one, so that its own record of open popups stays
    // right; the direct call is the fallback.
    if (PopupManager* popups = Nav::Popup())
        popups->Close();
    else
        Close();
}

void LootBoxPopup::OnNoThanksClicked() {
    if (_opened) return;
    PopupManager* popups = Nav::Popup();
    // Closes only when this popup is the manager's active view, because Close acts on the manager
    // and could otherwise shut a different popup.
    if (popups && popups->ActiveView.Get() == this) popups->Close();
}

// Runs on closing and again on destruction, so every step here must bear being repeated. The
// wobble needs its own kill because its tween is bound to the box's node.
void LootBoxPopup::Release() {
    _myParams.reset();
    _videoToken.Reset();
    Tweens::KillTweensOf(GetGameObject());
    if (GameObject* gift = _giftBox.Get()) Tweens::KillTweensOf(gift->GetComponent<RectNode>());
}

void LootBoxPopup::Close() {
    // Ends a reveal that is still waiting: a sequence started with serial 1 finds 2 and stops at
    // its next check.
    ++_serial;
    Release();
    PopupView::Close();
}

// Does the same cleanup as Close, so neither way out leaves a tween or a video subscription
// behind.
void LootBoxPopup::ClosePopupNow() {
    ++_serial;
    Release();
    PopupView::ClosePopupNow();
}

void LootBoxPopup::OnDestroy() {
    // Needs no new serial, since the delayed steps hold the popup weakly and find it gone.
    Release();
    PopupView::OnDestroy();
}

}  // namespace cubeisles
