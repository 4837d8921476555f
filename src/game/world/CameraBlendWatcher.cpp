/*
 * Turns camera activations into one completion event by polling. An activation only records the
 * outgoing camera and arms a countdown; Update runs that countdown on unscaled time, and Check
 * either waits another round or disarms and raises the event. An activation that arrives while a
 * check is pending replaces the outgoing camera but starts no second countdown, so a chain of
 * overlapping blends ends in a single event.
 */
#include "game/world/CameraBlendWatcher.h"

#include "game/config/GameConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"

namespace cubeisles {

CameraBlendWatcher::~CameraBlendWatcher() = default;

void CameraBlendWatcher::Awake() {
    _activated = CameraBrain::CameraActivated.Subscribe(
        [this](VirtualCamera* to, VirtualCamera* from) { OnCameraActivated(to, from); });
}

void CameraBlendWatcher::OnDestroy() {
    _activated.Reset();
    _checking = false;
}

CameraBrain* CameraBlendWatcher::Brain() const {
    if (CameraBrain* b = cameraBrain.Get()) return b;
    if (CameraBrain* b = GetGameObject()->GetComponent<CameraBrain>()) return b;
    return CameraBrain::Main();
}

void CameraBlendWatcher::OnCameraActivated(VirtualCamera* /*to*/, VirtualCamera* from) {
    // The first camera of the game is a cut, not a blend between islands.
    if (!from) return;
    fromCamera = from;
    if (_checking) return;
    // The notification comes from inside the brain's evaluation; the first look is at the next frame.
    _checking = true;
    _untilCheck = 0;
}

void CameraBlendWatcher::Update() {
    if (!_checking) return;
    _untilCheck -= Time::UnscaledDeltaTime();
    if (_untilCheck > 1e-6f) return;
    // Adding the interval instead of assigning it carries the overshoot over: a frame that lands
    // 0.02 s late leaves 0.08 s until the next look.
    _untilCheck += CHECK_BRAIN_IS_BLENDING_REPEAT_RATE;
    Check();
}

void CameraBlendWatcher::Check() {
    CameraBrain* brain = Brain();
    if (brain && brain->IsBlending()) return;
    // Cleared before the event is raised, so a handler that activates another camera arms a fresh
    // check that nothing here wipes afterwards. Having no brain counts as finished, and `to` is
    // then null.
    _checking = false;
    VirtualCamera* to = brain ? brain->ActiveCamera() : nullptr;
    VirtualCamera* from = fromCamera.Get();
    fromCamera = nullptr;
    onCameraBlendCompleteEvent.Raise(to, from);
}

void CameraConfigurationBehaviour::Awake() {
    CameraBrain* brain = GetGameObject()->GetComponent<CameraBrain>();
    if (!brain) brain = CameraBrain::Main();
    if (brain) brain->DefaultBlend.Duration = GameConfig::Instance().ITDuration;
}

void CameraBlendWatcher::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(cameraBrain);
}

}  // namespace cubeisles
