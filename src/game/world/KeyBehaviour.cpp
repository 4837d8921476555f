/*
 * Runs a key from idle spin to collection. Enabling starts an endless turn; the first trigger
 * contact sets _collecting, which turns away later contacts and keeps a re-enabled key from
 * spinning again. That contact also builds a move-then-shrink sequence whose last callback
 * switches the object off. Both animations are held as handles so that StopAnimations can end them
 * on disable or destroy.
 */
#include "game/world/KeyBehaviour.h"

#include "data/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace cubeisles {

void KeyBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_trigger);
    copies.Remap(_keyRoot);
    copies.Remap(_keyTransform);
    copies.Remap(_collectTargetTransform);
    copies.Remap(_keyParticle);
}

void KeyBehaviour::OnEnable() {
    if (_collecting) return;
    GameObject* spinner = _keyTransform.Get();
    if (!spinner) return;
    // The turn is relative and linear, so each restart after 360 degrees meets the pose it began
    // with and shows no seam. At the default 2.4 seconds it runs at 150 degrees a second.
    _idle = TransformTweens::LocalRotate(spinner, Vector3{0, 360, 0}, _idleAnimationDuration)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Restart);
}

void KeyBehaviour::OnDisable() {
    StopAnimations();
}
void KeyBehaviour::OnDestroy() {
    StopAnimations();
}

// The handles are emptied after the kill, so a destroy that follows a disable finds nothing active
// in them.
void KeyBehaviour::StopAnimations() {
    if (_sequence.IsActive()) _sequence.Kill();
    _sequence = Sequence();
    if (_idle.IsActive()) _idle.Kill();
    _idle = Tween();
    if (GameObject* spinner = _keyTransform.Get()) Tweens::KillTweensOf(spinner);
}

void KeyBehaviour::OnTriggerEnter(Collider& /*other*/) {
    if (_collecting) return;
    _collecting = true;
    if (Collider* trigger = _trigger.Get()) trigger->SetEnabled(false);
    if (GameObject* glow = _keyParticle.Get()) glow->SetActive(false);

    // The key's own target wins over the shared default. With neither, target is null: listeners
    // receive null and the key shrinks where it stands.
    GameObject* target = _collectTargetTransform ? _collectTargetTransform.Get() : DefaultCollectTarget.Get();
    KeyCollecting.Raise(target);
    PlayerData& record = PlayerData::Instance();
    record.SetLootBoxKeys(record.LootBoxKeys() + 1);

    GameObject* root = _keyRoot.Get();
    if (!root) root = GetGameObject();
    const Vector3 destination = target ? target->Position() : root->Position();
    // The callback holds the key weakly, because the key may be gone by the time the sequence
    // ends.
    WeakRef<KeyBehaviour> self = this;
    _sequence = Sequence::Create();
    _sequence
        .Append(TransformTweens::Move(root, destination, _collectAnimationDuration).SetEase(Ease::OutCubic))
        .Append(TransformTweens::LocalScale(root, 0.0f, kShrinkDuration).SetEase(Ease::Linear))
        .AppendCallback([self] {
            KeyBehaviour* key = self.Get();
            if (!key) return;
            // The sequence is ending by itself; switching the key off must not kill it from inside.
            key->_sequence = Sequence();
            key->GetGameObject()->SetActive(false);
            KeyCollected.Raise();
        });
}

}  // namespace cubeisles
