/*
 * Builds a small loading plate with a turning ring of dots and runs its opening and closing as an
 * overlay. OpenOverlay resets the object, optionally plays a pop-in, and reports opened without
 * waiting for that animation. A counter raised on each opening ties the animation's callback to
 * the opening that started it.
 */
#include "game/screens/LoadingOverlay.h"

#include <cmath>

#include "navigation/ContentAnimations.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {
constexpr int kDots = 12;
constexpr float kRingRadius = 92;
constexpr float kDotSize = 30;

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}
}  // namespace

LoadingOverlay* LoadingOverlay::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode("LoadingOverlay", layer);
    root->Stretch();
    auto* overlay = root->GetGameObject()->AddComponent<LoadingOverlay>();

    UiImage* plate = Ui::CreateImage("Plate", root, Color(0.08f, 0.10f, 0.22f, 0.78f), {460, 460}, 76);
    plate->SetShadow(Color{0.02f, 0.03f, 0.1f, 0.35f}, {0, -16}, 36);
    RectNode* plateNode = NodeOf(plate);

    // A ring of dots, brightest at the head, fading along its tail.
    RectNode* spinner = Ui::CreateNode("Spinner", plateNode);
    // The ring's diameter plus one dot, 2 * 92 + 30 = 214, so the dots centred on the ring fit
    // inside the node.
    spinner->SetSize({2 * kRingRadius + kDotSize, 2 * kRingRadius + kDotSize});
    spinner->SetPosition({0, 48});
    for (int i = 0; i < kDots; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kDots;
        const float alpha = 0.12f + 0.88f * static_cast<float>(i) / (kDots - 1);
        // Dots grow along with their brightness, from 21 units for dot 0 to the full 30 for dot
        // 11.
        const float size = kDotSize * (0.7f + 0.3f * static_cast<float>(i) / (kDots - 1));
        UiImage* dot = Ui::CreateImage("Dot", spinner, Color{1, 1, 1, alpha}, {size, size});
        dot->SetPill();
        // Counter-clockwise from the top, so that turning clockwise leads with the brightest dot.
        NodeOf(dot)->SetPosition({-kRingRadius * std::sin(angle), kRingRadius * std::cos(angle)});
    }
    overlay->_spinner = spinner;

    UiText* label =
        Ui::CreateText("Label", plateNode, Texts::Get("LoadingOverlay/Loading"), 58, UiStyle::TextWhite);
    UiStyle::OverWorld(*label);
    label->SetLetterSpacing(6);
    label->SetFitToText(true, true);
    NodeOf(label)->SetPosition({0, -142});
    return overlay;
}

void LoadingOverlay::OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) {
    OverlayParams = overlayParams;
    Open(overlayParams);
    // Must change before the callback below copies it, so that each opening has its own number.
    ++_openSerial;
    GameObject* object = GetGameObject();
    // A scale animation left from an earlier opening or closing would otherwise go on over the
    // reset that follows.
    Tweens::KillTweensOf(object);
    object->SetLocalScale(Vector3::One());
    if (Animated()) {
        WeakRef<LoadingOverlay> self(this);
        const unsigned serial = _openSerial;
        SetCloseButtonVisibility(false);
        ContentAnimations::PopIn(object, [self, serial] {
            LoadingOverlay* view = self.Get();
            // If the overlay opens again during the pop-in, say serial 4 followed by 5, the
            // callback holding 4 does nothing and the newer opening decides when the button
            // appears.
            if (view && view->_openSerial == serial) view->SetCloseButtonVisibility(true);
        });
    } else {
        SetCloseButtonVisibility(true);
    }
    // Called outside the animation callback on purpose: whoever waits for the overlay goes on
    // while it is still popping in.
    OnOpened();
}

// Takes the close button away first, so it cannot be pressed again while the plate leaves.
void LoadingOverlay::Close() {
    SetCloseButtonVisibility(false);
    CloseReportingAtOnce();
}

void LoadingOverlay::Update() {
    // One turn takes about 1.1 seconds of unscaled time, clockwise because the angle falls. The
    // remainder by 360 looks the same on screen and keeps the number small.
    if (RectNode* spinner = _spinner.Get())
        spinner->SetRotation(
            std::fmod(spinner->Rotation() - 360.0f * TurnsPerSecond * Time::UnscaledDeltaTime(), 360.0f));
}

}  // namespace cubeisles
