/*
 * Routes pointer events by phase to three handlers that share hasInput and initialPosition.
 * Touch-down clears the gesture, the first accepted drag fixes its origin and shows the markers,
 * further drags update the path, and release launches. Pointer events arrive only between enable
 * and disable.
 */
#include "game/world/PlayerControllerBehaviour.h"

#include <algorithm>

#include "game/world/ShooterBehaviour.h"
#include "game/world/ShootingPathVisualizer.h"
#include "platform/core/ReferenceMap.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Screen.h"

namespace cubeisles {

void PlayerControllerBehaviour::Start() {
    gameCamera = CameraBrain::Main();
}

void PlayerControllerBehaviour::OnEnable() {
    // One finger aims; a second finger must not start another gesture mid-aim.
    PointerInput::Instance().SetMultiTouchEnabled(false);
    _pointer =
        PointerInput::Instance().WorldPointer.Subscribe([this](const PointerEvent& e) { OnPointer(e); });
}

void PlayerControllerBehaviour::OnDisable() {
    // The subscribed callback captures this, so it must not outlive the enabled state. Clearing
    // hasInput makes a drag after re-enabling take a new origin.
    _pointer.Reset();
    hasInput = false;
}

void PlayerControllerBehaviour::OnPointer(const PointerEvent& e) {
    switch (e.Phase) {
        case PointerPhase::Down:
            OnPointerDown(e.Position);
            break;
        case PointerPhase::Drag:
            OnDrag(e.Position);
            break;
        case PointerPhase::Up:
            OnPointerUp(e.Position);
            break;
    }
}

Vector3 PlayerControllerBehaviour::ToViewport(Vector2 screenPosition) {
    // Dividing by the screen size makes the same share of the width aim equally at any resolution;
    // the floor of 1 avoids a division by zero.
    const float w = static_cast<float>(std::max(1, Screen::Width()));
    const float h = static_cast<float>(std::max(1, Screen::Height()));
    return {screenPosition.x / w, screenPosition.y / h, 0};
}

void PlayerControllerBehaviour::OnPointerDown(Vector2 /*screenPosition*/) {
    // A new gesture: whatever the last one left behind is forgotten.
    hasInput = false;
    FirstTouch.Raise();
}

void PlayerControllerBehaviour::OnDrag(Vector2 screenPosition) {
    ShooterBehaviour* s = shooter.Get();
    if (!s || !s->CanShoot()) return;
    ShootingPathVisualizer* markers = visualizer.Get();
    // The origin is the first drag position, not the touch-down, so the first drag always gives an
    // aim of 0.
    if (!hasInput) {
        initialPosition = ToViewport(screenPosition);
        hasInput = true;
        if (markers) markers->Show();
    }
    const Vector3 current = ToViewport(screenPosition);
    // Dragging left aims positive. At the default sensitivity of 2, moving from 0.6 to 0.35 gives
    // 0.5, and half the screen width reaches the limit of 1.
    const float aim = std::clamp((initialPosition.x - current.x) * sensitivity, -1.0f, 1.0f);
    const Path path = s->AdjustAim(aim);
    if (markers) markers->UpdatePath(path);
}

void PlayerControllerBehaviour::OnPointerUp(Vector2 /*screenPosition*/) {
    ShooterBehaviour* s = shooter.Get();
    // If the launcher cannot shoot, hasInput stays set here until the next touch-down or a disable
    // clears it.
    if (!hasInput || !s || !s->CanShoot()) return;
    hasInput = false;
    s->Shoot();
    if (ShootingPathVisualizer* markers = visualizer.Get()) markers->Hide();
    OnShoot.Raise();
}

void PlayerControllerBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(shooter);
    copies.Remap(visualizer);
}

}  // namespace cubeisles
