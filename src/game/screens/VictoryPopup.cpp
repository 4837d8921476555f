/*
 * Shows the result of a cleared level and carries the player's choice through to the continue
 * action. Build creates both layouts once; Open picks one from the record, resets counters and
 * buttons, and fits the card once it is shown. A choice sets _closing, starts the crystal flight
 * if customization is on, and schedules the later steps. Those steps hold the record themselves
 * and compare the value of _choice they captured, so a later Open makes the waiting ones stop.
 * Closing drops the video subscription and the record, and reports itself once per opening.
 */
#include "game/screens/VictoryPopup.h"

#include <string>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIController.h"
#include "navigation/ContentAnimations.h"
#include "platform/core/GameObject.h"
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
namespace {

using W = ScreenWidgets;

// The card, in canvas units. With the crystal counters and the video offer it has the authored height;
// with one continue button it is cut to the title and the button, measured down from its top edge.
constexpr Vector2 kCardSize{900, 1240};
constexpr float kTitleTop = 150;  ///< the title's top, under the badge
constexpr float kButtonGap = 80;  ///< from the title's last line to the lone continue button
constexpr float kLoneButtonHeight = 176;
constexpr float kBottomPadding = 110;

// Used with level 1 as a placeholder when the popup is built, then with the real level on each
// open.
std::string TitleText(int level) {
    return Texts::Get("VictoryPopup/Title", {{"level", std::to_string(level)}});
}

// Without a getter the earned amount stands in for the balance, so the counter opens at 0 and
// counts up to what was earned.
int CoinAmount(const VictoryPopupParams& params) {
    return params.GetCoinAmount ? params.GetCoinAmount() : params.EarnedCoinAmount;
}

/// A white tick drawn with two rounded bars.
void Tick(RectNode* parent, float size) {
    // The bars lean opposite ways, 40 and -38 degrees, and are offset to either side so that their
    // lower ends meet as a tick.
    UiImage* shortBar = Ui::CreateImage("TickShort", parent, UiStyle::TextWhite, {size * 0.2f, size * 0.42f});
    shortBar->SetPill();
    W::NodeOf(shortBar)->SetPosition({-size * 0.17f, -size * 0.05f});
    W::NodeOf(shortBar)->SetRotation(40);
    UiImage* longBar = Ui::CreateImage("TickLong", parent, UiStyle::TextWhite, {size * 0.2f, size * 0.7f});
    longBar->SetPill();
    W::NodeOf(longBar)->SetPosition({size * 0.08f, size * 0.04f});
    W::NodeOf(longBar)->SetRotation(-38);
}

}  // namespace

VictoryPopup* VictoryPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(VictoryPopupParams::ContentTypeName, layer);
    root->Stretch();
    // Off before the component is added, so building the popup does not show it.
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<VictoryPopup>();
    WeakRef<VictoryPopup> self(popup);

    UiImage* card = Ui::CreateCard("Card", root, kCardSize);
    RectNode* cardNode = W::NodeOf(card);
    cardNode->SetPosition({0, 20});
    popup->_card = cardNode;
    UiImage* badge = W::Badge(cardNode, UiStyle::Gold, UiStyle::GoldEdge, 210);
    Tick(W::NodeOf(badge), 210);

    UiText* title = W::CardTitle(cardNode, "Title", TitleText(1), 104, 780);
    RectNode* titleNode = W::NodeOf(title);
    // Anchor and pivot both sit at the top, so a title that wraps grows downwards and its top
    // stays kTitleTop below the card's edge. FitCard measures from that same point.
    titleNode->SetAnchor({0.5f, 1});
    titleNode->SetPivot({0.5f, 1});
    titleNode->SetPosition({0, -kTitleTop});
    popup->_levelCompletedText = title;

    CrystalAmountElement* earned = W::CrystalCounter(cardNode, "Earned", {500, 150}, true);
    W::NodeOf(earned)->SetPosition({0, 90});
    // The sign belongs to the formatter, not to the text, so it stays in place while the number
    // counts: 25 reads as +25.
    earned->QorNumber().Formatter = [](double value) { return "+" + QorNumber::DefaultFormat(value); };
    popup->_earnedAmountElement = earned;
    // The caption belongs to the counter, so that it goes with it when the counters are hidden.
    UiText* caption = Ui::CreateText("Caption", W::NodeOf(earned), Texts::Get("VictoryPopup/CrystalsEarned"),
                                     UiStyle::BodySize, Color::Hex(0x8A90A6));
    caption->SetLetterSpacing(3);
    caption->SetFitToText(true, true);
    W::NodeOf(caption)->SetPosition({0, -120});

    // With customizations: the multiplier video and a plain continue under it.
    RectNode* ads = Ui::CreateNode("AdsContainer", cardNode);
    ads->SetSize({700, 360});
    ads->SetPosition({0, -340});
    // The 3 here is a placeholder; Open rewrites the label with the record's multiplier.
    Button* x3 = W::RewardedPill(ads, "X3ClaimButton",
                                 Texts::Get("VictoryPopup/Claim", {{"multiplier", "3"}}), {660, 176});
    W::NodeOf(x3)->SetPosition({0, 80});
    auto* x3Video = x3->GetGameObject()->AddComponent<RewardedVideoButtonBehaviour>();
    x3Video->SetRewardedVideoSource("VictoryX3");
    popup->_x3ClaimButton = x3Video;
    popup->_x3ClaimLabel = Ui::ButtonLabel(*x3);
    Button* proceed = W::GreenPill(ads, "ContinueButton", Texts::Get("VictoryPopup/Continue"), {460, 128});
    W::NodeOf(proceed)->SetPosition({0, -110});
    popup->_continueButton = proceed;
    popup->_adsContainer = ads->GetGameObject();

    // Without: one continue.
    RectNode* noAds = Ui::CreateNode("NoAdsContainer", cardNode);
    noAds->SetSize({700, 360});
    noAds->SetPosition({0, -340});
    Button* noAdsProceed = W::GreenPill(noAds, "NoAdsContinueButton", Texts::Get("VictoryPopup/Continue"),
                                        {640, kLoneButtonHeight});
    popup->_noAdsContinueButton = noAdsProceed;
    popup->_noAdsContainer = noAds->GetGameObject();
    // Both layouts share one handler. The subscription has no end of its own, so it holds the
    // popup weakly.
    for (Button* button : {proceed, noAdsProceed})
        button->OnClick.SubscribeForever([self] {
            if (VictoryPopup* p = self.Get()) p->OnContinueButtonClicked();
        });

    // The balance, over the world at the top right, where the crystals fly to.
    CrystalAmountElement* balance = W::CrystalCounter(root, "Crystals", {320, 104}, false);
    RectNode* balanceNode = W::NodeOf(balance);
    // Anchored to the top right corner, hence the negative offsets, which move it inwards from the
    // safe margin.
    balanceNode->SetAnchor({1, 1});
    balanceNode->SetPosition({-UiStyle::SafeMargin - 160, -UiStyle::SafeMargin - 70});
    popup->_crystalAmountElement = balance;
    // The gem inside the balance counter is the target that SetCoinParticle gives to each flight.
    popup->_coinIcon = W::CounterGem(*balance);
    popup->_coinParticleTemplate = W::CrystalFlightTemplate("CrystalFlight");
    return popup;
}

// --- opening and closing ---

void VictoryPopup::ShowCounters(bool shown) {
    for (CrystalAmountElement* counter : {_crystalAmountElement.Get(), _earnedAmountElement.Get()})
        if (counter) counter->GetGameObject()->SetActive(shown);
}

// Prepares the contents before the base class shows the popup. A record of another type, or none,
// is logged; the popup still opens, with its earlier contents and the full-size card.
void VictoryPopup::Open(const std::shared_ptr<PopupParams>& popupParams) {
    // Subscribes only when no token is held. Release drops the token on closing, so each reopening
    // subscribes anew, while opening twice without a close does not make one video count twice.
    if (RewardedVideoButtonBehaviour* x3 = _x3ClaimButton.Get(); x3 && !_x3Token) {
        WeakRef<VictoryPopup> self(this);
        _x3Token = x3->VideoFinished.Subscribe([self](RewardedVideoResult result) {
            if (VictoryPopup* p = self.Get()) p->OnRewardedx3ClaimAdFinish(result);
        });
    }
    // From here on, deferred steps of an earlier opening see a different number and give up.
    ++_choice;
    // Lets OnClosed report again for this opening.
    _closedReported = false;
    _victoryParams = std::dynamic_pointer_cast<VictoryPopupParams>(popupParams);
    if (!_victoryParams) {
        Log.Error("Victory popup params is NULL!");
    } else {
        const VictoryPopupParams& params = *_victoryParams;
        const bool custom = params.CustomizationEnabled;
        if (GameObject* ads = _adsContainer.Get()) ads->SetActive(custom);
        if (GameObject* noAds = _noAdsContainer.Get()) noAds->SetActive(!custom);
        ShowCounters(custom);
        if (CrystalAmountElement* balance = _crystalAmountElement.Get()) {
            // Stops a count still running from an earlier opening before the new starting value is
            // set.
            balance->QorNumber().ClearAllAnimations();
            // The reward is already part of the balance, so it is taken off to leave something to
            // count up. With a balance of 340 and 25 earned, the counter starts at 315 and later
            // runs to 340.
            balance->SetCurrent(CoinAmount(params) - params.EarnedCoinAmount);
        }
        if (CrystalAmountElement* earned = _earnedAmountElement.Get()) {
            earned->QorNumber().ClearAllAnimations();
            earned->SetCurrent(params.EarnedCoinAmount);
        }
        if (UiText* title = _levelCompletedText.Get()) title->SetText(TitleText(params.Level));
        if (UiText* label = _x3ClaimLabel.Get())
            label->SetText(Texts::Get("VictoryPopup/Claim",
                                      {{"multiplier", std::to_string(params.RewardCoinMultiplier)}}));
    }
    // Undoes the locking done by an earlier choice, since the same popup object is opened again.
    for (Button* button : {_continueButton.Get(), _noAdsContinueButton.Get()})
        if (button) button->SetInteractable(true);
    if (RewardedVideoButtonBehaviour* x3 = _x3ClaimButton.Get()) x3->SetEnabled(true);
    // Both choice handlers return at once while this is set, so it must be cleared for the new
    // opening to accept a choice.
    _closing = false;
    PopupView::Open(popupParams);
    // Once shown: a text measures its wrapped lines only while it is active.
    FitCard(_victoryParams && _victoryParams->CustomizationEnabled);
}

// Must run while the title is active, because the height of the wrapped text goes into the sum.
// The full size is restored explicitly, as an earlier opening may have cut the card down.
void VictoryPopup::FitCard(bool withCounters) {
    RectNode* card = _card.Get();
    GameObject* noAds = _noAdsContainer.Get();
    UiText* title = _levelCompletedText.Get();
    if (!card) return;
    if (withCounters || !noAds || !title) {
        card->SetSize(kCardSize);
        return;
    }
    // For a title 125 high, the button's top is 150 + 125 + 80 = 355 below the card's top and the
    // card is 355 + 176 + 110 = 641 high. The container then goes to 320.5 - 355 - 88 = -122.5
    // from the centre.
    const float buttonTop = kTitleTop + title->PreferredSize().y + kButtonGap;
    const float height = buttonTop + kLoneButtonHeight + kBottomPadding;
    card->SetSize({kCardSize.x, height});
    // The container sits at the card's centre; its button fills its middle.
    noAds->GetComponent<RectNode>()->SetPositionY(height / 2 - buttonTop - kLoneButtonHeight / 2);
}

// Clears just the popup's own hold on the record. Deferred steps captured their own shared
// pointer, so a continue already under way can still finish after the popup closes.
void VictoryPopup::Release() {
    _x3Token.Reset();
    _victoryParams.reset();
}

// The flag lets one report through per opening, however many closing paths arrive here.
void VictoryPopup::OnClosed() {
    if (_closedReported) return;
    _closedReported = true;
    Tweens::KillTweensOf(GetGameObject());
    PopupView::OnClosed();
}

// OnClosed has to come before the shrink: it kills the tweens on this object and would stop the
// shrink if it ran afterwards.
void VictoryPopup::Close() {
    Release();
    OnClosed();
    // Reported already, so the next screen need not wait for the shrink; opening again stops it.
    SetCloseButtonVisibility(false);
    WeakRef<VictoryPopup> self(this);
    // The qualified call goes past this class's override; a plain Close would start another
    // shrink.
    ContentAnimations::ShrinkOut(GetGameObject(), [self] {
        if (VictoryPopup* p = self.Get()) p->ContentBase::Close();
    });
}

// Skips the shrink and leaves the rest of the closing to the base class.
void VictoryPopup::ClosePopupNow() {
    Release();
    PopupView::ClosePopupNow();
}

void VictoryPopup::OnDestroy() {
    Release();
    PopupView::OnDestroy();
}

// --- choices ---

bool VictoryPopup::CheckContinue(const std::shared_ptr<VictoryPopupParams>& params) const {
    // The record is tested first because the second test dereferences it.
    const char* missing = !params                   ? "Victory popup params is NULL!"
                          : !params->ContinueAction ? "Continue Action is NULL!"
                                                    : nullptr;
    if (!missing) return true;
    Log.Error(missing);
    // Extra detail for the log; the session does not affect the result.
    if (!UIController::Session()) Log.Error("Game controller is NULL!");
    return false;
}

// The first choice wins: _closing turns away a second click as well as a video that ends later.
void VictoryPopup::OnContinueButtonClicked() {
    if (_closing) return;
    _closing = true;
    if (Button* button = _noAdsContinueButton.Get()) button->SetInteractable(false);
    if (RewardedVideoButtonBehaviour* x3 = _x3ClaimButton.Get()) x3->SetEnabled(false);
    Choose();
    // A local copy keeps the record alive for the deferred steps after Release has cleared the
    // member.
    const std::shared_ptr<VictoryPopupParams> params = _victoryParams;
    if (!CheckContinue(params)) return;
    // With the counters hidden there is nothing to wait for, so just the 0.2 game seconds of
    // FinalDelay pass. Otherwise the action follows 2 real seconds plus those 0.2 after the click.
    if (!params->CustomizationEnabled) {
        CoroutineController::StartCoroutine(DelayedContinue());
        return;
    }
    WeakRef<VictoryPopup> self(this);
    // Captured by value and compared when each step fires, as a weak reference alone cannot tell a
    // reopened popup from the opening that was clicked.
    const unsigned choice = _choice;
    CoroutineController::DoAfterGivenTime(BalanceCountDelay, [self, choice, params] {
        VictoryPopup* p = self.Get();
        if (!p || p->_choice != choice) return;
        if (CrystalAmountElement* balance = p->_crystalAmountElement.Get())
            balance->QorNumber().ChangeTo(CoinAmount(*params));
    });
    CoroutineController::DoAfterGivenTime(ContinueDelay, [self, choice, params] {
        VictoryPopup* p = self.Get();
        if (p && p->_choice == choice) CoroutineController::StartCoroutine(ContinueAfter(self, params));
    });
}

// A video that was not watched to its end changes nothing, so the player can still try again or
// continue. A watched one follows the same timetable as the continue button, with the payout
// added.
void VictoryPopup::OnRewardedx3ClaimAdFinish(RewardedVideoResult result) {
    if (result != RewardedVideoResult::Watched || _closing) return;
    _closing = true;
    Choose();
    const std::shared_ptr<VictoryPopupParams> params = _victoryParams;
    if (!CheckContinue(params)) return;
    WeakRef<VictoryPopup> self(this);
    const unsigned choice = _choice;
    CoroutineController::DoAfterGivenTime(BalanceCountDelay, [self, choice, params] {
        VictoryPopup* p = self.Get();
        if (!p || p->_choice != choice) return;
        // Paid before the balance is read, so that the count below runs to a total that includes
        // the payout.
        if (auto reward = params->X3RewardCallback) reward();
        if (CrystalAmountElement* balance = p->_crystalAmountElement.Get())
            balance->QorNumber().ChangeTo(CoinAmount(*params));
        // 25 earned with a multiplier of 3 counts up to 75. The cast comes before the
        // multiplication, which is therefore done in 64 bits and cannot overflow an int.
        if (CrystalAmountElement* earned = p->_earnedAmountElement.Get())
            earned->QorNumber().ChangeTo(static_cast<std::int64_t>(params->EarnedCoinAmount) *
                                         params->RewardCoinMultiplier);
    });
    CoroutineController::DoAfterGivenTime(ContinueDelay, [self, choice, params] {
        VictoryPopup* p = self.Get();
        if (p && p->_choice == choice) CoroutineController::StartCoroutine(ContinueAfter(self, params));
    });
}

// Plays the crystal flight from the earned counter. With customization off the counters are
// hidden, so there is nothing to fly between.
void VictoryPopup::Choose() {
    if (!_victoryParams || !_victoryParams->CustomizationEnabled) return;
    CrystalAmountElement* earned = _earnedAmountElement.Get();
    RectNode* node = earned ? W::NodeOf(earned) : nullptr;
    if (node) SetCoinParticle(node->ScreenPoint());
}

// The record is copied into the routine when this is called, so a later Release does not take it
// away.
Routine VictoryPopup::DelayedContinue() {
    return ContinueAfter(WeakRef<VictoryPopup>(this), _victoryParams);
}

// Static, with both arguments by value, so the routine's frame owns what it needs. The popup is
// used before the wait and not after it, so the action still runs if the popup is destroyed in
// between.
Routine VictoryPopup::ContinueAfter(WeakRef<VictoryPopup> self, std::shared_ptr<VictoryPopupParams> params) {
    VictoryPopup* popup = self.Get();
    if (!popup || !popup->CheckContinue(params)) co_return;
    const Wait wait = Wait::GameSeconds(FinalDelay);
    co_yield wait;
    if (auto action = params->ContinueAction) action();
}

// Clones the template for each flight and parents the clone to the popup. Without a template or a
// root node there is no effect, and the choice carries on regardless.
void VictoryPopup::SetCoinParticle(Vector2 initialPosition) {
    GameObject* effectTemplate = _coinParticleTemplate.Get();
    RectNode* root = Node();
    if (!effectTemplate || !root) return;
    GameObject* effect = GameObject::Instantiate(effectTemplate, GetGameObject());
    RectNode* node = effect->GetComponent<RectNode>();
    // The anchor is set to the root's pivot so that the converted point and the clone's position
    // count from the same origin.
    node->SetAnchor(root->Pivot());
    node->SetPosition(root->ScreenToLocal(initialPosition));
    auto* animator = effect->GetComponent<MovingCrystalAnimator>();
    if (!animator) return;
    // The target is given before Move starts the flight.
    animator->SetTargetPosition(_coinIcon.Get());
    animator->Move(nullptr);
}

}  // namespace cubeisles
