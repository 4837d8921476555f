/*
 * Builds a hidden card that covers its layer, then runs its cycle of opening, waiting for the
 * connection and closing. Opening plays the entrance, subscribes once to connectivity changes and
 * reports opened. A change to connected, or a connection found shortly after opening, leads to
 * CloseSelf, which picks between the overlay manager and a direct close. Closing and destruction
 * both drop the subscription through StopListening, and the flag it clears also cancels a check
 * still pending from OpenOverlay.
 */
#include "game/screens/NoInternetOverlay.h"

#include "game/screens/ScreenWidgets.h"
#include "navigation/ContentAnimations.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {
using W = ScreenWidgets;
}  // namespace

NoInternetOverlay* NoInternetOverlay::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(ContentTypeName, layer);
    root->Stretch();
    root->GetGameObject()->SetActive(false);
    auto* overlay = root->GetGameObject()->AddComponent<NoInternetOverlay>();

    UiImage* card = Ui::CreateCard("Card", root, {900, 760});
    RectNode* cardNode = W::NodeOf(card);
    // A signal of three bars, the last one out, on a grey badge.
    UiImage* badge = W::Badge(cardNode, UiStyle::Grey, UiStyle::GreyEdge, 200);
    RectNode* badgeNode = W::NodeOf(badge);
    for (int i = 0; i < 3; ++i) {
        // The bars rise by 28 from a base of 40, so their heights are 40, 68 and 96.
        const float height = 40.0f + 28.0f * static_cast<float>(i);
        UiImage* signal = Ui::CreateImage(
            "Signal", badgeNode, i < 2 ? UiStyle::TextWhite : Color{1, 1, 1, 0.35f}, {26, height}, 8);
        RectNode* signalNode = W::NodeOf(signal);
        // With the pivot at the bottom edge the bars stand on one line at y -46 whatever their
        // height; a centred pivot would let the taller ones hang lower. Their x positions are -40,
        // 0 and 40.
        signalNode->SetPivot({0.5f, 0});
        signalNode->SetPosition({-40.0f + 40.0f * static_cast<float>(i), -46});
    }
    UiImage* slash = Ui::CreateImage("Slash", badgeNode, Color::Hex(0xFF5B6E), {16, 150}, 8);
    W::NodeOf(slash)->SetRotation(40);

    UiText* title =
        W::CardTitle(cardNode, "Title", Texts::Get("NoInternetOverlay/Title"), UiStyle::HeadingSize, 760);
    W::NodeOf(title)->SetPosition({0, 60});
    UiText* message = Ui::CreateText("Message", cardNode, Texts::Get("NoInternetOverlay/Message"), 44,
                                     Color::Hex(0x5C6178));
    message->SetFitToText(true, true);
    W::NodeOf(message)->SetPosition({0, -90});
    UiText* waiting = Ui::CreateText("Waiting", cardNode, Texts::Get("NoInternetOverlay/Waiting"), 36,
                                     Color::Hex(0xA0A6B8));
    waiting->SetLetterSpacing(3);
    waiting->SetFitToText(true, true);
    W::NodeOf(waiting)->SetPosition({0, -250});
    return overlay;
}

void NoInternetOverlay::OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) {
    OverlayParams = overlayParams;
    Open(overlayParams);
    // Each opening gets its own number, so that a check deferred by an earlier opening can tell it
    // is out of date.
    ++_openSerial;
    GameObject* object = GetGameObject();
    // A tween left from an earlier opening or closing would go on changing the card. Killing it
    // can leave the scale part way, so the scale is set back to one, which is also the final look
    // when no animation plays.
    Tweens::KillTweensOf(object);
    object->SetLocalScale(Vector3::One());
    if (Animated()) ContentAnimations::PopIn(object, nullptr);
    // Opening again without a close in between keeps the existing subscription rather than adding
    // a second.
    if (!_listening) {
        WeakRef<NoInternetOverlay> self(this);
        _statusToken = InternetConnectionController::StatusChanged.Subscribe([self](bool hasConnection) {
            if (NoInternetOverlay* o = self.Get()) o->OnConnectionChanged(hasConnection);
        });
        _listening = true;
    }
    OnOpened();
    // Opened while the connection is already there, it would wait for a change that never comes and keep
    // every touch blocked; it goes again one physics step later instead.
    if (InternetConnectionController::HasConnection()) {
        WeakRef<NoInternetOverlay> self(this);
        const unsigned serial = _openSerial;
        CoroutineController::DoAfterFixedUpdate([self, serial] {
            NoInternetOverlay* o = self.Get();
            // All may have changed during the wait: the overlay may have been reopened, closed or
            // lost the connection again. It closes itself only if none of these happened.
            if (o && o->_openSerial == serial && o->_listening &&
                InternetConnectionController::HasConnection())
                o->CloseSelf();
        });
    }
}

void NoInternetOverlay::OnConnectionChanged(bool hasConnection) {
    if (hasConnection) CloseSelf();
}

void NoInternetOverlay::CloseSelf() {
    // The manager closes the overlay when it is the active view. With no manager, or with another
    // view active, going through it would miss this overlay or close the wrong one.
    OverlayManager* overlays = Nav::Overlay();
    if (overlays && overlays->ActiveView.Get() == this)
        overlays->Close();
    else
        Close();
}

void NoInternetOverlay::StopListening() {
    // A repeated call does nothing, so destruction after a normal close is fine.
    if (_listening) _statusToken.Reset();
    _listening = false;
}

void NoInternetOverlay::Close() {
    // Listening ends before the close is reported, so a connection change that arrives during the
    // close cannot start another one.
    StopListening();
    CloseReportingAtOnce();
}

void NoInternetOverlay::OnDestroy() {
    StopListening();
    OverlayView::OnDestroy();
}

}  // namespace cubeisles
