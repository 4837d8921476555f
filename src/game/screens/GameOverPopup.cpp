/*
 * Builds the popup shown after a miss, fits it to each record and turns the player's choice into
 * one of that record's actions. Build lays out three overlapping offers once; Open shows one of
 * them, starts the delayed "no thanks" and subscribes to the video and countdown events. Buttons
 * and events end in Restart, Continue or ContinueWithoutAd, which run actions taken from the
 * record. Release undoes what Open started and drops the record, so a choice arriving after it
 * finds no action to run.
 */
#include "game/screens/GameOverPopup.h"

#include <algorithm>
#include <cmath>

#include "ads/CountdownRewardedVideoButtonElement.h"
#include "ads/CustomRewardedVideoButton.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/ScreenWidgets.h"
#include "navigation/ContentAnimations.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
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

constexpr Color kCoral = Color::Hex(0xFF6B6B);
constexpr Color kCoralEdge = Color::Hex(0xD94A52);
constexpr float kBarWidth = 640;

/// Round to the nearest whole number, halves to the even neighbour (so 12.5 is 12 and 37.5 is 38).
long RoundHalfEven(double value) {
    // Taking the floor instead of truncating keeps the rest within 0 to 1 for negative values too:
    // -0.5 gives floor -1 and rest 0.5, and the odd -1 moves up to 0.
    const double floor = std::floor(value);
    const double rest = value - floor;
    long whole = static_cast<long>(floor);
    if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) ++whole;
    return whole;
}

/// A missed target: a white ring round a dot on the badge.
void Target(RectNode* badge, float size) {
    // Both parts scale with the badge: at 200 the ring is 112 wide with a border of 14, and the
    // dot is 32.
    UiImage* ring = Ui::CreateImage("Ring", badge, UiStyle::TextWhite, {size * 0.56f, size * 0.56f});
    ring->SetPill();
    ring->SetBorder(size * 0.07f);
    UiImage* dot = Ui::CreateImage("Dot", badge, UiStyle::TextWhite, {size * 0.16f, size * 0.16f});
    dot->SetPill();
}

}  // namespace

std::string GameOverPopup::ProgressText(float progress) {
    // The value is not clamped here, so a progress of 1.2 reads 120 although the bar stops at full
    // width.
    return Texts::Get("GameOverPopup/Progress",
                      {{"percent", std::to_string(RoundHalfEven(static_cast<double>(progress) * 100.0))}});
}

GameOverPopup* GameOverPopup::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(GameOverPopupParams::ContentTypeName, layer);
    root->Stretch();
    // Switched off before the component and the children are added, so the half-built popup is not
    // on screen.
    root->GetGameObject()->SetActive(false);
    auto* popup = root->GetGameObject()->AddComponent<GameOverPopup>();
    // The click handlers below are never unsubscribed, so they hold this weak reference and check
    // it on every click instead of keeping a raw pointer.
    WeakRef<GameOverPopup> self(popup);

    UiImage* card = Ui::CreateCard("Card", root, {900, 1120});
    RectNode* cardNode = W::NodeOf(card);
    cardNode->SetPosition({0, 60});
    UiImage* badge = W::Badge(cardNode, kCoral, kCoralEdge, 200);
    Target(W::NodeOf(badge), 200);

    UiText* progress = W::CardTitle(cardNode, "ProgressText", ProgressText(0), 100, 760);
    RectNode* progressNode = W::NodeOf(progress);
    progressNode->SetAnchor({0.5f, 1});
    progressNode->SetPivot({0.5f, 1});
    progressNode->SetPosition({0, -150});
    popup->_progressText = progress;
    UiImage* track = Ui::CreateImage("ProgressTrack", cardNode, Color::Hex(0xE6EBF4), {kBarWidth, 40});
    track->SetPill();
    RectNode* trackNode = W::NodeOf(track);
    trackNode->SetPosition({0, 110});
    UiImage* fill = Ui::CreateImage("ProgressFill", trackNode, UiStyle::Green, {kBarWidth, 40});
    fill->SetPill();
    fill->SetGradient(UiStyle::GreenLight, UiStyle::Green);
    RectNode* fillNode = W::NodeOf(fill);
    // Anchor and pivot sit on the left edge, so the horizontal scale set in Open shrinks the bar
    // towards the left: a progress of 0.25 leaves 160 of the 640.
    fillNode->SetAnchor({0, 0.5f});
    fillNode->SetPivot({0, 0.5f});
    popup->_progressFill = fillNode;

    // The paid continue: the countdown dial over the rewarded pill, paired so that they pause together.
    RectNode* ad = Ui::CreateNode("AdContainer", cardNode);
    ad->SetSize({700, 440});
    ad->SetPosition({0, -200});
    Button* plain = W::RewardedPill(ad, "ContinueButton", Texts::Get("GameOverPopup/Continue"), {640, 176});
    W::NodeOf(plain)->SetPosition({0, -130});
    auto* twin = plain->GetGameObject()->AddComponent<CustomRewardedVideoButton>();
    // The same source name as on the countdown dial below: both buttons make one offer, and Open
    // gives both the same result handler.
    twin->SetRewardedVideoSource("GameOverContinue");
    popup->_continueButton = twin;
    UiImage* dial = Ui::CreateImage("CountdownButton", ad, UiStyle::Magenta, {190, 190});
    dial->SetPill();
    dial->SetGradient(UiStyle::MagentaLight, UiStyle::Magenta);
    dial->SetBottomEdge(14, UiStyle::MagentaEdge);
    RectNode* dialNode = W::NodeOf(dial);
    dialNode->SetPosition({0, 120});
    UiImage* dialRing = Ui::CreateImage("Ring", dialNode, Color{1, 1, 1, 0.85f}, {158, 158});
    dialRing->SetPill();
    dialRing->SetBorder(8);
    UiText* seconds = Ui::CreateText("Seconds", dialNode, "5", 104, UiStyle::TextWhite);
    seconds->SetShadow(Color{0.3f, 0.05f, 0.4f, 0.6f}, {0, -5}, 4);
    W::NodeOf(seconds)->Stretch();
    UiImage* barTrack = Ui::CreateImage("CountdownTrack", ad, Color::Hex(0xF1E2F8), {300, 18});
    barTrack->SetPill();
    W::NodeOf(barTrack)->SetPosition({0, -6});
    UiImage* bar = Ui::CreateImage("CountdownBar", W::NodeOf(barTrack), UiStyle::Magenta, {300, 18});
    bar->SetPill();
    RectNode* barNode = W::NodeOf(bar);
    barNode->SetAnchor({0, 0.5f});
    barNode->SetPivot({0, 0.5f});
    dial->GetGameObject()->AddComponent<Button>();
    auto* countdown = dial->GetGameObject()->AddComponent<CountdownRewardedVideoButtonElement>();
    countdown->SetRewardedVideoSource("GameOverContinue");
    countdown->SetCountdown(true, "", CountdownSeconds);
    countdown->SetPairedButton(twin);
    countdown->SetCountdownText(seconds);
    countdown->SetCountdownImage(barNode);
    popup->_countdownContinueButton = countdown;
    popup->_adContainer = ad->GetGameObject();

    // Only a retry.
    RectNode* retry = Ui::CreateNode("RetryContainer", cardNode);
    retry->SetSize({700, 200});
    // Nearly the same place as the other two offers; they can overlap because Open activates just
    // one container.
    retry->SetPosition({0, -220});
    Button* retryButton = W::GreenPill(retry, "RetryButton", Texts::Get("GameOverPopup/Retry"), {640, 176});
    retryButton->OnClick.SubscribeForever([self] {
        if (GameOverPopup* p = self.Get()) p->Restart();
    });
    popup->_retryContainer = retry->GetGameObject();

    // The free continue.
    RectNode* free = Ui::CreateNode("ContinueWithoutAdContainer", cardNode);
    free->SetSize({700, 200});
    free->SetPosition({0, -220});
    Button* freeButton =
        W::GreenPill(free, "ContinueWithoutAdButton", Texts::Get("GameOverPopup/Continue"), {640, 176});
    freeButton->OnClick.SubscribeForever([self] {
        if (GameOverPopup* p = self.Get()) p->ContinueWithoutAd();
    });
    popup->_continueWithoutAdButton = freeButton;
    popup->_continueWithoutAdContainer = free->GetGameObject();

    // Under the card, over the dimmed world.
    UiText* noThanks = W::WorldText(root, "NoThanksButton", Texts::Get("GameOverPopup/NoThanks"), 60);
    // Fitting to the text is turned off so that the fixed size below holds and the tap area does
    // not depend on the length of the translation.
    noThanks->SetFitToText(false, false);
    RectNode* noThanksNode = W::NodeOf(noThanks);
    noThanksNode->SetSize({520, 130});
    noThanksNode->SetPosition({0, -640});
    Button* noThanksButton = noThanks->GetGameObject()->AddComponent<Button>();
    noThanksButton->OnClick.SubscribeForever([self] {
        if (GameOverPopup* p = self.Get()) p->Restart();
    });
    noThanks->GetGameObject()->SetActive(false);
    popup->_noThanksButton = noThanksButton;

    CrystalAmountElement* crystals = W::CrystalCounter(root, "Crystals", {320, 104}, false);
    RectNode* crystalsNode = W::NodeOf(crystals);
    crystalsNode->SetAnchor({1, 1});
    // 160 is half the counter's width of 320, so with a centred pivot its right edge stands
    // SafeMargin away from the corner's side.
    crystalsNode->SetPosition({-UiStyle::SafeMargin - 160, -UiStyle::SafeMargin - 70});
    popup->_crystalElement = crystals;
    return popup;
}

// --- opening and closing ---

void GameOverPopup::Open(const std::shared_ptr<PopupParams>& panelParams) {
    // Each opening may report its close once more; OnClosed sets the flag again.
    _closedReported = false;
    // A null record or one of another type casts to null. The base still opens the popup then, but
    // the offers, texts and subscriptions below are left as they were.
    _gameOverParams = std::dynamic_pointer_cast<GameOverPopupParams>(panelParams);
    if (!_gameOverParams) {
        Log.Error("Game over popup params is NULL!");
        PopupView::Open(panelParams);
        return;
    }
    const GameOverPopupParams& params = *_gameOverParams;
    if (UiText* text = _progressText.Get()) text->SetText(ProgressText(params.Progress));
    // Clamped because a scale above 1 would run past the track and a negative one would flip the
    // bar.
    if (RectNode* fill = _progressFill.Get()) fill->SetScale({std::clamp(params.Progress, 0.0f, 1.0f), 1});

    if (CountdownRewardedVideoButtonElement* countdown = _countdownContinueButton.Get())
        countdown->SetEnabled(true);
    // These three conditions leave exactly one container active. The free continue wins over
    // EnforceRetry: with both flags set only the free container shows, with neither set only the
    // paid one.
    if (GameObject* retry = _retryContainer.Get())
        retry->SetActive(params.EnforceRetry && !params.ContinueWithoutAd);
    if (GameObject* ad = _adContainer.Get()) ad->SetActive(!params.EnforceRetry && !params.ContinueWithoutAd);
    if (GameObject* free = _continueWithoutAdContainer.Get()) free->SetActive(params.ContinueWithoutAd);

    if (Button* noThanks = _noThanksButton.Get()) noThanks->GetGameObject()->SetActive(false);
    // Started under a key so that Release can stop it; otherwise a popup closed within the delay
    // and opened again could show the button too early.
    CoroutineController::StartCoroutine(NoThanksRoutine(), NoThanksRoutineKey, true);

    // ContinueWithoutAd turns the button off after a tap, so every opening has to turn it on
    // again.
    if (Button* free = _continueWithoutAdButton.Get()) free->SetInteractable(true);
    SubscribeRestart();
    // Tokens still held mean that the popup was opened again without a Release. Subscribing once
    // more would run the continue action twice for one video.
    if (!_countdownVideoToken && !_continueVideoToken) {
        WeakRef<GameOverPopup> self(this);
        auto heard = [self](RewardedVideoResult result) {
            if (GameOverPopup* p = self.Get()) p->OnRewardedVideoFinished(result);
        };
        if (CountdownRewardedVideoButtonElement* countdown = _countdownContinueButton.Get())
            _countdownVideoToken = countdown->VideoFinished.Subscribe(heard);
        if (CustomRewardedVideoButton* button = _continueButton.Get())
            _continueVideoToken = button->VideoFinished.Subscribe(heard);
    }

    if (CrystalAmountElement* crystals = _crystalElement.Get()) {
        crystals->SetCurrent(params.TotalPlayerCoin);
        crystals->GetGameObject()->SetActive(params.CustomizationEnabled);
    }
    // The base opens last, when the texts, the offer and the subscriptions already match the
    // record.
    PopupView::Open(panelParams);
}

void GameOverPopup::SubscribeRestart() {
    CountdownRewardedVideoButtonElement* countdown = _countdownContinueButton.Get();
    // Kept apart from the video subscriptions because a watched video drops this token alone; the
    // next Open then restores it even if the video tokens are still held.
    if (_restartToken || !countdown) return;
    WeakRef<GameOverPopup> self(this);
    _restartToken = countdown->CountdownFinished.Subscribe([self] {
        if (GameOverPopup* p = self.Get()) p->Restart();
    });
}

// Shared by every way of closing. It can run twice, since the second pass finds the tokens empty
// and the routine stopped.
void GameOverPopup::Release() {
    if (Button* noThanks = _noThanksButton.Get()) noThanks->GetGameObject()->SetActive(false);
    if (CountdownRewardedVideoButtonElement* countdown = _countdownContinueButton.Get())
        countdown->SetEnabled(false);
    if (CoroutineController::IsCoroutineRunning(NoThanksRoutineKey))
        CoroutineController::StopCoroutine(NoThanksRoutineKey);
    _restartToken.Reset();
    _countdownVideoToken.Reset();
    _continueVideoToken.Reset();
    // Restart and both continues test this pointer, so from here on they do nothing.
    _gameOverParams.reset();
}

void GameOverPopup::OnClosed() {
    // Close reports before its animation starts; the flag swallows any further report until the
    // next Open.
    if (_closedReported) return;
    _closedReported = true;
    PopupView::OnClosed();
}

void GameOverPopup::Close() {
    // Release comes first so that neither the countdown nor a late video result can trigger an
    // action while the popup shrinks.
    Release();
    OnClosed();
    SetCloseButtonVisibility(false);
    WeakRef<GameOverPopup> self(this);
    ContentAnimations::ShrinkOut(GetGameObject(), [self] {
        // Goes straight to ContentBase, past PopupView::Close, once the animation is over. The
        // weak reference covers a popup destroyed in the meantime.
        if (GameOverPopup* p = self.Get()) p->ContentBase::Close();
    });
}

void GameOverPopup::ClosePopupNow() {
    // The same release as in Close, but with no shrink animation before the base closes.
    Release();
    PopupView::ClosePopupNow();
}

void GameOverPopup::OnDestroy() {
    // A held token marks an opening that was not released, as when the popup is destroyed while
    // still open. After a normal close all three are empty.
    if (_restartToken || _countdownVideoToken || _continueVideoToken) Release();
    PopupView::OnDestroy();
}

// --- choices ---

void GameOverPopup::OnRewardedVideoFinished(RewardedVideoResult result) {
    PlatformLog::Write(LogKind::Warning,
                       std::string("[DBG] RewardedVideoFinished! result: ") + ToString(result));
    // Any other result leaves the popup as it is, with its countdown subscription still in place.
    if (result != RewardedVideoResult::Watched) return;
    // The action may close the popup and so run Release; the reset that follows also covers an
    // action that leaves it open.
    Continue();
    // Paid for: the countdown may no longer restart the level.
    _restartToken.Reset();
}

void GameOverPopup::Continue() {
    if (Button* noThanks = _noThanksButton.Get()) noThanks->GetGameObject()->SetActive(false);
    if (_gameOverParams && _gameOverParams->ContinueAction) {
        // Copied before the call because the action may close the popup: Release would then drop
        // the record, and with it possibly the function that is still running.
        auto action = _gameOverParams->ContinueAction;
        action();
    }
}

void GameOverPopup::ContinueWithoutAd() {
    if (_gameOverParams && _gameOverParams->ContinueAction) {
        auto action = _gameOverParams->ContinueAction;
        action();
    }
    // Blocks a second tap, which would continue twice, until the next Open.
    if (Button* free = _continueWithoutAdButton.Get()) free->SetInteractable(false);
}

void GameOverPopup::Restart() {
    PlatformLog::Write(LogKind::Warning, "[DBG] Restart was invoked!");
    // The action is tested as well as the record, because calling an empty std::function throws
    // and a free-continue record carries no restart action.
    if (_gameOverParams && _gameOverParams->RestartAction) {
        auto action = _gameOverParams->RestartAction;
        action();
    }
}

Routine GameOverPopup::NoThanksRoutine() {
    // Hands over to a static routine: a member coroutine would keep a raw this across the wait,
    // while the weak reference is copied into the coroutine's own frame.
    return ShowNoThanksLater(WeakRef<GameOverPopup>(this));
}

Routine GameOverPopup::ShowNoThanksLater(WeakRef<GameOverPopup> self) {
    const Wait wait = Wait::GameSeconds(NoThanksDelay);
    co_yield wait;
    // Resolved only after the wait, as the popup may have been destroyed during those seconds.
    GameOverPopup* popup = self.Get();
    Button* noThanks = popup ? popup->_noThanksButton.Get() : nullptr;
    if (noThanks) noThanks->GetGameObject()->SetActive(true);
}

}  // namespace cubeisles
