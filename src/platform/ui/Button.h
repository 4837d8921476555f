#pragma once
// A pressable UI node: click on release over it, a pressed look (the node squashes a little and its
// image darkens, springing back on release), and an interactable switch (an unpressable button keeps
// its colour, dimmed, and still catches presses, so they do not fall through to the world).

#include "platform/core/Event.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

class UiGraphic;

/// The authored behaviour and press feedback of a button, with their defaults. Subscribers stay with the
/// original: a copy starts unpressed with none.
struct ButtonSettings {
    bool _interactable = true;
    Vector2 _pressedScale{0.96f, 0.9f};          ///< the squash of a held button
    Color _pressedTint{0.88f, 0.88f, 0.88f, 1};  ///< multiplies the target graphic's colour while held
};

class Button : public PointerTarget, public ButtonSettings {
    CUBEISLES_COMPONENT(Button)
public:
    using Settings = ButtonSettings;

    Button() = default;

    /// Raised when a press is released over the button while it is interactable.
    Event<> OnClick;
    /// Raised when an interactable button is pressed and when that press ends (wherever it ends).
    Event<> Pressed;
    Event<> Released;
    /// Raised with every press of any interactable button: where a game hangs its click sound.
    static inline Event<> AnyPressed;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// Held down by a pointer now.
    bool IsPressed() const { return _pressed; }
    /// Clicks it as a finger would (no press animation); nothing when not interactable.
    void Click();

    /// The node's scale while fully pressed (x, y), applied on top of its own scale.
    Vector2 PressedScale() const { return _pressedScale; }
    void SetPressedScale(Vector2 scale) { _pressedScale = scale; }
    /// Colour multiplier of the button's image while pressed.
    Color PressedTint() const { return _pressedTint; }
    void SetPressedTint(Color tint) { _pressedTint = tint; }
    /// The graphic that shows the state (the image on the button's node unless set).
    UiGraphic* TargetGraphic() const;

    /// Advances the press animation by `dt` real seconds; true while it still moves.
    bool AnimatePress(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnGraphicChanged() override { ApplyLook(); }

private:
    void SetHeld(bool held);
    void ApplyLook();

    bool _pressed = false;  ///< a pointer went down here and has not been released
    bool _held = false;     ///< pressed and the pointer is over the button
    float _press = 0;       ///< 0 released .. 1 fully squashed (overshoots below 0 on the way back)
    float _animTime = 0;    ///< seconds into the current press or release animation
    float _animFrom = 0;
};

}  // namespace cubeisles
