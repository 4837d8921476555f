/*
 * Keeps a row of slot images in step with the number of loot-box keys in the player record.
 * Enabling the element fills the held slots at once and subscribes to two key events: one moves a
 * flying key's target under the next slot, the other animates the row once the key has landed.
 * Both handlers read the count from PlayerData again, so the record must change between the two
 * events.
 */
#include "game/screens/KeyDisplayElement.h"

#include <algorithm>

#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/world/KeyBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CameraView.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

// Points a copied row at its own slot images instead of those of the object it was copied from.
void KeyDisplayElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_keyImages);
}

void KeyDisplayElement::OnEnable() {
    // Leaves before any subscription is made, so a switched-off row does not react to key events.
    if (!GameConfig::Instance().PrizeMachineEnabled) {
        GetGameObject()->SetActive(false);
        return;
    }
    _camera = CameraBrain::Main();
    const int keys = PlayerData::Instance().LootBoxKeys();
    for (int i = 0; i < static_cast<int>(_keyImages.size()); ++i)
        if (i < keys) EnableKey(_keyImages[static_cast<std::size_t>(i)].Get(), true, false);
    // The token check keeps one subscription per event even if enabling runs again without a
    // disable between.
    if (!_collectingToken)
        _collectingToken =
            KeyBehaviour::KeyCollecting.Subscribe([this](GameObject* target) { OnKeyCollecting(target); });
    if (!_collectedToken)
        _collectedToken = KeyBehaviour::KeyCollected.Subscribe([this] { OnKeyCollected(); });
}

void KeyDisplayElement::OnDisable() {
    if (_collectingToken) _collectingToken.Reset();
    if (_collectedToken) _collectedToken.Reset();
    _collectingToken = {};
    _collectedToken = {};
}

// With three slots, index 3 gives the last slot and -1 the first, so a player with a full row
// still gets a valid target. The result can be null if the slot image is gone.
UiImage* KeyDisplayElement::GetKey(int keyIndex) const {
    if (_keyImages.empty()) return nullptr;
    const int last = static_cast<int>(_keyImages.size()) - 1;
    return _keyImages[static_cast<std::size_t>(std::clamp(keyIndex, 0, last))].Get();
}

void KeyDisplayElement::EnableKey(UiImage* keyImage, bool state, bool animated) {
    if (!keyImage) return;
    GameObject* slot = keyImage->GetGameObject();
    if (!animated) {
        // A tween still running on the slot would overwrite the scale set here.
        Tweens::KillTweensOf(slot);
        slot->SetActive(state);
        slot->SetLocalScale(state ? Vector3{1, 1, 1} : Vector3{0, 0, 0});
        return;
    }
    Tweens::KillTweensOf(slot);
    if (state) {
        slot->SetActive(true);
        slot->SetLocalScale({0, 0, 0});
        TransformTweens::LocalScale(slot, 1.0f, kAnimationDuration).SetEase(Ease::InCubic);
        return;
    }
    // The slot stays active while it shrinks so the shrink can be seen; it goes away at the end.
    slot->SetLocalScale({1, 1, 1});
    // The slot may be destroyed before the shrink ends, so the callback holds it weakly.
    WeakRef<GameObject> weak(slot);
    TransformTweens::LocalScale(slot, 0.0f, kAnimationDuration).SetEase(Ease::InCubic).OnComplete([weak] {
        if (GameObject* o = weak.Get()) o->SetActive(false);
    });
}

// Touches only slots whose state differs from the record. With 2 keys and only slot 0 showing,
// slot 1 grows in while slot 0 stays still.
void KeyDisplayElement::DisplayKeys(int /*count*/, bool animated) {
    const int keys = PlayerData::Instance().LootBoxKeys();
    for (int i = 0; i < static_cast<int>(_keyImages.size()); ++i) {
        UiImage* image = _keyImages[static_cast<std::size_t>(i)].Get();
        if (!image) continue;
        const bool shown = image->GetGameObject()->ActiveSelf();
        if (shown && i >= keys)
            EnableKey(image, false, animated);
        else if (!shown && i < keys)
            EnableKey(image, true, animated);
    }
}

void KeyDisplayElement::OnKeyCollected() {
    DisplayKeys(PlayerData::Instance().LootBoxKeys(), true);
}

void KeyDisplayElement::OnKeyCollecting(GameObject* collectTargetTransform) {
    if (!collectTargetTransform) return;
    // The held count doubles as the index of the next free slot: with 1 key held, index 1 is the
    // second slot. This works because the flying key is not yet counted.
    UiImage* slot = GetKey(PlayerData::Instance().LootBoxKeys());
    if (!slot) return;
    CameraBrain* camera = _camera.Get();
    if (!camera) camera = CameraBrain::Main();
    if (!camera) return;
    RectNode* node = slot->GetGameObject()->GetComponent<RectNode>();
    if (!node) return;
    const CameraView view = camera->View();
    // Distance along the view direction, not straight-line distance. Reusing it below lines the
    // target up with the slot on screen without bringing it nearer to the camera or pushing it
    // away.
    const float depth = Vector3::Dot(collectTargetTransform->Position() - view.Pose.Position, view.Forward());
    const Vector2 viewport = view.ScreenToViewportPoint(node->ScreenPoint());
    collectTargetTransform->SetPosition(view.ViewportToWorldPoint(viewport, depth));
}

}  // namespace cubeisles
