#include "game/screens/MovingCrystalAnimator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/config/GameSound.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/SharedRandom.h"
#include "platform/core/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

namespace {
constexpr float kPi = 3.14159265358979f;
/// Real seconds after the last landing pulse before the effect may go, so nothing is cut short.
constexpr float kDestroyMargin = 0.05f;

/// Anchors a UI part at its parent's pivot, so that its local position and the parent's ScreenToLocal
/// are the same space.
void AnchorAtParentPivot(GameObject* part) {
    if (!part) return;
    auto* node = part->GetComponent<RectNode>();
    if (!node) return;
    if (RectNode* parent = node->ParentNode()) node->SetAnchor(parent->Pivot());
}
}  // namespace

void MovingCrystalAnimator::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_crystals);
    copies.Remap(_targetPosition);
}

void MovingCrystalAnimator::Awake() {
    GameObject* self = GetGameObject();
    if (_crystals.empty()) {
        for (GameObject* c = self->FirstChild(); c; c = c->NextSibling())
            if (c->Name() == kCrystalName) _crystals.emplace_back(c);
    }
    if (!_targetPosition) _targetPosition = self->FindChild(kTargetName);
    for (auto& crystal : _crystals) AnchorAtParentPivot(crystal.Get());
    AnchorAtParentPivot(_targetPosition.Get());
}

void MovingCrystalAnimator::SetTargetPosition(GameObject* target) {
    _pulseTarget = target;
    GameObject* point = _targetPosition.Get();
    if (!target || !point) return;
    auto* targetNode = target->GetComponent<RectNode>();
    auto* pointNode = point->GetComponent<RectNode>();
    RectNode* pointParent = pointNode ? pointNode->ParentNode() : nullptr;
    if (targetNode && pointParent) {
        // UI rectangles are placed by anchors as well as transforms, so the screen is the common space.
        pointNode->SetPosition(pointParent->ScreenToLocal(targetNode->ScreenPoint()));
        return;
    }
    point->SetPosition(target->Position());
}

void MovingCrystalAnimator::ResetPositions() {
    for (auto& crystal : _crystals)
        if (GameObject* c = crystal.Get()) c->SetLocalPosition({0, 0, 0});
}

void MovingCrystalAnimator::Move(std::function<void()> onComplete) {
    if (onComplete) {
        auto forward = std::make_shared<std::function<void()>>(std::move(onComplete));
        _firstCrystalCollected.SubscribeForever([forward] { (*forward)(); });
    }
    const Vector3 target = _targetPosition ? _targetPosition.Get()->LocalPosition() : Vector3{0, 0, 0};
    _longestFlight = 0;
    WeakRef<MovingCrystalAnimator> self(this);
    for (auto& ref : _crystals) {
        GameObject* crystal = ref.Get();
        if (!crystal) continue;
        // Two statements: the order of the draws must not be left to the compiler.
        const int x = SharedRandom::Range(kSpreadMin, kSpreadMax + 1);
        const int y = SharedRandom::Range(kSpreadMin, kSpreadMax + 1);
        const Vector3 spread{static_cast<float>(x), static_cast<float>(y), 0};
        _longestFlight = std::max(_longestFlight, Vector3::Distance(spread, target) / kFlightSpeed);
        WeakRef<GameObject> weak(crystal);
        TransformTweens::LocalMove(crystal, spread, kSpreadDuration).SetRealTime().OnComplete([self, weak] {
            MovingCrystalAnimator* me = self.Get();
            GameObject* c = weak.Get();
            if (me && c) me->FlyToTarget(c);
        });
    }
    // Never before every crystal has landed and its pulse has played: a far target must not lose its
    // crystals (and their completion calls) mid-flight.
    _destroyIn = std::max(kDestroyDelay, kSpreadDuration + _longestFlight + kPulseDuration + kDestroyMargin);
}

void MovingCrystalAnimator::FlyToTarget(GameObject* crystal) {
    const Vector3 start = crystal->LocalPosition();
    const Vector3 end = _targetPosition ? _targetPosition.Get()->LocalPosition() : Vector3{0, 0, 0};
    const float length = Vector3::Distance(start, end);
    duration = length / kFlightSpeed;
    // Bow the path sideways (always to the same side of the line) for the arc of the look.
    Vector3 bow{0, 0, 0};
    if (length > 0) bow = Vector3{-(end.y - start.y), end.x - start.x, 0} * kArcBend;
    WeakRef<MovingCrystalAnimator> self(this);
    WeakRef<GameObject> weak(crystal);
    auto place = [weak, start, end, bow](float t) {
        if (GameObject* c = weak.Get())
            c->SetLocalPosition(Vector3::Lerp(start, end, t) + bow * std::sin(kPi * t));
    };
    auto arrive = [self, weak] {
        MovingCrystalAnimator* me = self.Get();
        GameObject* c = weak.Get();
        if (me && c) me->Arrive(c);
    };
    if (duration <= 0) {
        arrive();
        return;
    }
    Tweens::Value(0, 1, duration, place)
        .SetEase(Ease::InSine)
        .SetRealTime()
        .SetTarget(crystal)
        .OnComplete(arrive);
}

void MovingCrystalAnimator::Arrive(GameObject* crystal) {
    crystal->SetActive(false);
    Tweens::KillTweensOf(crystal);
    Pulse();
    Audio::Play(GameSound::CrystalLand, 0.7f, GameSound::CrystalLandSpacing);
    _firstCrystalCollected.Raise();
}

void MovingCrystalAnimator::Pulse() {
    GameObject* icon = _pulseTarget.Get();
    if (!icon) return;
    // Finish a running pulse first so its base scale is the resting one.
    Tweens::KillTweensOf(this, true);
    const Vector3 base = icon->LocalScale();
    WeakRef<GameObject> weak(icon);
    auto scale = [weak, base](float t) {
        if (GameObject* o = weak.Get()) o->SetLocalScale(base * (1 + (kPulseScale - 1) * std::sin(kPi * t)));
    };
    Tweens::Value(0, 1, kPulseDuration, scale).SetEase(Ease::Linear).SetRealTime().SetTarget(this);
}

void MovingCrystalAnimator::Update() {
    if (_destroyIn < 0) return;
    _destroyIn -= Time::UnscaledDeltaTime();
    if (_destroyIn <= 0) {
        _destroyIn = -1;
        GameObject::Destroy(GetGameObject());
    }
}

void MovingCrystalAnimator::OnDestroy() {
    // A cut pulse would leave the icon enlarged; completing it puts the icon back at rest.
    Tweens::KillTweensOf(this, true);
    for (auto& crystal : _crystals)
        if (GameObject* c = crystal.Get()) Tweens::KillTweensOf(c);
}

}  // namespace cubeisles
