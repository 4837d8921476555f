/*
 * Builds a full-screen ad out of UI nodes once, in the constructor, and afterwards only changes
 * its countdown, progress and close button. The rewarded flag picks one of two layouts at
 * construction, and SetProgress branches on the same flag, so the two must agree on which nodes
 * exist. Time is not measured here: the owner calls SetProgress with the current state, and
 * presses go straight to the two callbacks. Nodes are held through weak references and checked
 * before use, since the canvas may be gone before this object is.
 */
#include "platform/sdk/DesktopFullScreenAd.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/sdk/DesktopAdCreative.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {
namespace {

constexpr float kMargin = 64;
constexpr float kCorner = 116;  // diameter of the countdown and close circles
const Color kPlate{0.05f, 0.04f, 0.14f, 0.55f};

// Expects the component's object to carry a RectNode as well; callers use the result without a
// null check.
RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

/// A dark translucent circle with a white cross.
Button* CloseCircle(RectNode* parent) {
    UiImage* circle = Ui::CreateImage("Close", parent, kPlate, {kCorner, kCorner});
    circle->SetPill();
    RectNode* node = NodeOf(circle);
    // Two thin bars turned 45 degrees each way form the cross. The button is then added to the
    // circle's own object, not to the bars.
    for (float angle : {45.0f, -45.0f}) {
        UiImage* bar = Ui::CreateImage("Bar", node, UiStyle::TextWhite, {62, 12}, 6);
        NodeOf(bar)->SetRotation(angle);
    }
    return node->GetGameObject()->AddComponent<Button>();
}

}  // namespace

DesktopFullScreenAd::DesktopFullScreenAd(bool rewarded, int creativeIndex, std::function<void()> onClose,
                                         std::function<void()> onClick)
    : _rewarded(rewarded) {
    const DesktopAdCreative& creative = DesktopAdCreative::Get(creativeIndex);
    Canvas* canvas =
        Ui::CreateCanvas(rewarded ? "DesktopRewardedVideo" : "DesktopInterstitial", kSortingOrder);
    // The canvas is kept across scene loads, so it stays until the destructor destroys it.
    canvas->GetGameObject()->DontDestroyOnLoad();
    _root = canvas;
    RectNode* root = canvas->Node();

    // The ad covers the screen and swallows every press that misses its own buttons.
    InputBlocker* blocker = Ui::CreateBlocker("Backdrop", root, Color{0, 0, 0, 1});
    UiImage* background = blocker->GetGameObject()->GetComponent<UiImage>();
    background->SetGradient(creative.Top, creative.Bottom);
    // Soft light discs give the flat gradient some depth.
    for (int i = 0; i < 3; ++i) {
        // The discs shrink as they grow brighter: diameters 900, 680 and 460 with alpha 0.07, 0.10
        // and 0.13. They sit at the upper right, upper left and lower right.
        const float d = 900.0f - 220.0f * static_cast<float>(i);
        UiImage* disc =
            Ui::CreateImage("Glow", root, Color{1, 1, 1, 0.07f + 0.03f * static_cast<float>(i)}, {d, d});
        disc->SetPill();
        RectNode* n = NodeOf(disc);
        n->SetAnchor({i == 1 ? 0.1f : 0.85f, i == 2 ? 0.18f : 0.72f});
    }

    // --- the creative: icon, name, tagline, stars, install button ---
    RectNode* body = Ui::CreateNode("Creative", root);
    body->SetAnchor({0.5f, 0.52f});
    body->SetSize({980, 1200});
    RectNode* icon = DesktopAdCreative::BuildIcon(creative, body, 440);
    icon->SetPosition({0, 330});
    UiText* title = Ui::CreateText("Title", body, creative.Title, 104, UiStyle::TextWhite);
    UiStyle::OverWorld(*title);
    NodeOf(title)->SetSize({940, 140});
    title->SetBestFit(true);
    UiText* tagline = Ui::CreateText("Tagline", body, creative.Tagline, 52, UiStyle::TextWhite);
    tagline->SetShadow(UiStyle::Shadow, {0, -4}, 4);
    tagline->SetFitToText(true, true);
    NodeOf(tagline)->SetPosition({0, -100});
    for (int i = 0; i < 5; ++i) {
        UiImage* star = Ui::CreateImage("Star", body, UiStyle::Gold, {54, 54}, 14);
        star->SetBottomEdge(6, UiStyle::GoldEdge);
        RectNode* n = NodeOf(star);
        n->SetRotation(45);
        // Centres the row on the middle star: i = 0 to 4 gives x = -172, -86, 0, 86 and 172.
        n->SetPosition({(static_cast<float>(i) - 2) * 86, -200});
    }
    Button* install =
        Ui::CreatePillButton("Install", body, "INSTALL NOW", UiStyle::Green, UiStyle::GreenEdge, {660, 180});
    NodeOf(install)->SetPosition({0, -390});
    // A press on install only reports through the callback; it neither closes the ad nor touches
    // the countdown.
    install->OnClick.SubscribeForever(std::move(onClick));
    _install = install;

    // --- corner furniture ---
    UiImage* badge = Ui::CreateImage("AdBadge", root, UiStyle::Gold, {120, 68});
    badge->SetPill();
    RectNode* badgeNode = NodeOf(badge);
    badgeNode->SetAnchor({0, 1});
    badgeNode->SetPivot({0, 1});
    // The extra 24 lines the badge up with the close circle: 64 + 24 + 68 / 2 and 64 + 116 / 2
    // both put the centre 122 below the top edge.
    badgeNode->SetPosition({kMargin, -kMargin - 24});
    UiText* badgeText = Ui::CreateText("Label", badgeNode, "AD", 44, UiStyle::TextDark);
    badgeText->SetFitToText(true, true);

    Button* close = CloseCircle(root);
    RectNode* closeNode = NodeOf(close);
    closeNode->SetAnchor({1, 1});
    closeNode->SetPivot({1, 1});
    closeNode->SetPosition({-kMargin, -kMargin});
    close->OnClick.SubscribeForever(std::move(onClose));
    _close = close;

    if (rewarded) {
        // Rewarded: the close button is there from the start (leaving early forfeits the reward); the
        // notice under the badge counts down to the reward, the bar shows how much has played.
        UiImage* notice = Ui::CreateImage("RewardNotice", root, kPlate, {560, 96});
        notice->SetPill();
        RectNode* noticeNode = NodeOf(notice);
        noticeNode->SetAnchor({0.5f, 1});
        noticeNode->SetPivot({0.5f, 1});
        // Centred on the same line as the corner pieces: 64 + 10 + 96 / 2 = 122 below the top.
        noticeNode->SetPosition({0, -kMargin - 10});
        UiText* text = Ui::CreateText("Text", noticeNode, "", 46, UiStyle::TextWhite);
        NodeOf(text)->Stretch(24, 0, 24, 0);
        text->SetBestFit(true);
        _rewardText = text;
        // In a rewarded ad _countdown holds the notice plate, which SetProgress recolours; in an
        // interstitial it holds the ring, which SetProgress hides. _countdownText stays empty
        // here.
        _countdown = noticeNode;

        UiImage* track = Ui::CreateImage("ProgressTrack", root, kPlate, {100, 22}, 11);
        RectNode* trackNode = NodeOf(track);
        trackNode->SetAnchors({0, 0}, {1, 0});
        trackNode->SetPivot({0.5f, 0});
        // With anchors on both sides the width is relative to the screen: -128 leaves a margin of
        // 64 at each end.
        trackNode->SetSizeDelta({-2 * kMargin, 22});
        trackNode->SetPosition({0, kMargin + 40});
        UiImage* fill = Ui::CreateImage("ProgressFill", trackNode, UiStyle::TextWhite, {0, 22}, 11);
        RectNode* fillNode = NodeOf(fill);
        // The fill spans the track from its left edge to the played share of it.
        fillNode->SetAnchors({0, 0}, {0, 1});
        // A zero size delta makes the anchors alone decide the size, so SetProgress needs to move
        // only the right anchor: 0.4 fills 40 percent of the track.
        fillNode->SetSizeDelta({0, 0});
        _progressFill = fillNode;
    } else {
        // Interstitial: a countdown circle stands where the close button appears.
        UiImage* ring = Ui::CreateImage("Countdown", root, kPlate, {kCorner, kCorner});
        ring->SetPill();
        RectNode* ringNode = NodeOf(ring);
        ringNode->SetAnchor({1, 1});
        ringNode->SetPivot({1, 1});
        // Same corner, pivot and size as the close button, so swapping one for the other moves
        // nothing on screen.
        ringNode->SetPosition({-kMargin, -kMargin});
        UiImage* border = Ui::CreateImage("Ring", ringNode, UiStyle::TextWhite, {kCorner - 10, kCorner - 10});
        border->SetPill();
        border->SetBorder(7);
        UiText* number = Ui::CreateText("Seconds", ringNode, "", 54, UiStyle::TextWhite);
        number->SetFitToText(true, true);
        _countdown = ringNode;
        _countdownText = number;
        // Starts hidden to match the initial _shownClose of false. SetProgress acts on changes
        // only, so the two must start out equal.
        closeNode->GetGameObject()->SetActive(false);
    }
    UiText* footer =
        Ui::CreateText("Footer", root, "Test ad - desktop ad network", 36, Color{1, 1, 1, 0.75f});
    footer->SetFitToText(true, true);
    RectNode* footerNode = NodeOf(footer);
    footerNode->SetAnchor({0.5f, 0});
    footerNode->SetPivot({0.5f, 0});
    // A rewarded footer has to clear the progress track, which spans 104 to 126 above the bottom
    // edge: it starts at 154, against 84 in an interstitial.
    footerNode->SetPosition({0, kMargin + (rewarded ? 90.0f : 20.0f)});
}

DesktopFullScreenAd::~DesktopFullScreenAd() {
    // The reference is empty if the canvas was already destroyed elsewhere, and then there is
    // nothing left to remove.
    if (Canvas* canvas = _root.Get()) GameObject::Destroy(canvas->GetGameObject());
}

void DesktopFullScreenAd::SetProgress(float secondsLeft, float playedShare, bool closeAvailable,
                                      bool rewardGranted) {
    // Rounds up so that the count reaches 0 only when the time is really over: 4.2 shows 5, 0.1
    // shows 1, and a negative rest shows 0.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft)));
    if (_rewarded) {
        // The share is clamped, so an overrun such as 1.2 cannot push the fill past the end of the
        // track.
        if (RectNode* fill = _progressFill.Get())
            fill->SetAnchorMax({std::clamp(playedShare, 0.0f, 1.0f), 1});
        UiText* text = _rewardText.Get();
        // The text is set again only when the whole second or the grant changes, not on each call.
        // _shownSeconds starts at -1, which no rounded value equals, so the first call always
        // writes.
        if (text && (seconds != _shownSeconds || rewardGranted != _shownGranted)) {
            text->SetText(rewardGranted ? "REWARD GRANTED" : "REWARD IN " + std::to_string(seconds) + " S");
            if (RectNode* notice = _countdown.Get()) {
                if (auto* plate = notice->GetGameObject()->GetComponent<UiImage>())
                    plate->SetColor(rewardGranted ? UiStyle::Green : kPlate);
            }
        }
    } else {
        if (UiText* text = _countdownText.Get(); text && seconds != _shownSeconds)
            text->SetText(std::to_string(seconds));
        // Countdown ring and close button are exact opposites: one is switched off as the other
        // comes on. Rewarded ads ignore closeAvailable, as their close button is never hidden.
        if (closeAvailable != _shownClose) {
            if (RectNode* ring = _countdown.Get()) ring->GetGameObject()->SetActive(!closeAvailable);
            if (Button* close = _close.Get()) close->GetGameObject()->SetActive(closeAvailable);
        }
    }
    // Remembered after both branches, because the comparisons above need the values of the
    // previous call.
    _shownSeconds = seconds;
    _shownGranted = rewardGranted;
    _shownClose = closeAvailable;
}

Canvas* DesktopFullScreenAd::Root() const {
    return _root.Get();
}
Button* DesktopFullScreenAd::CloseButton() const {
    return _close.Get();
}
Button* DesktopFullScreenAd::InstallButton() const {
    return _install.Get();
}

}  // namespace cubeisles
