#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRenderer.h"

namespace cubeisles {
namespace {
constexpr float kPressSeconds = 0.07f;
// A button that cannot be used now keeps its colour, darkened and a little muted: flat grey with
// washed-out text reads as "locked for good", which a button waiting on its own action is not.
constexpr Color kUnusableTint{0.74f, 0.74f, 0.76f, 1};
constexpr float kUnusableGrey = 0.18f;
constexpr float kReleaseSeconds = 0.24f;

float EaseOutQuad(float t) {
    return 1 - (1 - t) * (1 - t);
}
// Overshoots past the end and settles: the spring of a released button.
float EaseOutBack(float t) {
    constexpr float c1 = 2.2f, c3 = c1 + 1;
    const float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}
}  // namespace

UiGraphic* Button::TargetGraphic() const {
    return Node() ? Node()->Graphic() : nullptr;
}

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable && _held) SetHeld(false);
    ApplyLook();
}

void Button::Click() {
    if (_interactable && IsActiveAndEnabled()) OnClick.Raise();
}

void Button::OnEnable() {
    PointerTarget::OnEnable();
    ApplyLook();
}

void Button::OnDisable() {
    // A button switched off mid-press forgets the press and its look.
    _pressed = _held = false;
    _press = 0;
    _animTime = kReleaseSeconds;
    if (RectNode* node = Node()) node->SetFeedbackScale({1, 1});
    if (UiGraphic* g = TargetGraphic())
        g->SetStateTint(_interactable ? Color{1, 1, 1, 1} : kUnusableTint,
                        _interactable ? 0.0f : kUnusableGrey);
    PointerTarget::OnDisable();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!_interactable) return;
    _pressed = true;
    SetHeld(true);
    Pressed.Raise();
    AnyPressed.Raise();
}

void Button::OnPointerDrag(const PointerEventData& e) {
    // Sliding off a pressed button lets it spring back; sliding on again presses it again.
    if (!_pressed || !_interactable || !Node()) return;
    SetHeld(Node()->ContainsScreenPoint(e.Position));
}

void Button::OnPointerUp(const PointerEventData&) {
    if (!_pressed) return;
    _pressed = false;
    SetHeld(false);
    Released.Raise();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::SetHeld(bool held) {
    if (_held == held) return;
    _held = held;
    _animFrom = _press;
    _animTime = 0;
    UiRenderer::Instance().Animate(this);
}

bool Button::AnimatePress(float dt) {
    const float span = _held ? kPressSeconds : kReleaseSeconds;
    _animTime = std::min(_animTime + dt, span);
    const float t = _animTime / span;
    if (_held)
        _press = Lerp(_animFrom, 1.0f, EaseOutQuad(t));
    else
        _press = _animFrom * (1.0f - EaseOutBack(t));
    if (_animTime >= span) _press = _held ? 1.0f : 0.0f;
    ApplyLook();
    return _animTime < span;
}

void Button::ApplyLook() {
    if (RectNode* node = Node())
        node->SetFeedbackScale({Lerp(1.0f, _pressedScale.x, _press), Lerp(1.0f, _pressedScale.y, _press)});
    if (UiGraphic* g = TargetGraphic()) {
        const float k = Clamp01(_press);
        Color tint = Color::Lerp(Color{1, 1, 1, 1}, _pressedTint, k);
        if (!_interactable)
            tint = {tint.r * kUnusableTint.r, tint.g * kUnusableTint.g, tint.b * kUnusableTint.b, tint.a};
        g->SetStateTint(tint, _interactable ? 0.0f : kUnusableGrey);
    }
}

}  // namespace cubeisles
