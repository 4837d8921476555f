/*
 * Button events move the graphic, while a check on each frame drives the darkening. Awake finds
 * the button, subscribes to its press and release events and sets the first look; Update then
 * calls ManageBlackenStates only when Interactable disagrees with the look last applied, which
 * _myState remembers. _inputState keeps a second press from sinking the graphic twice.
 */
#include "game/screens/ButtonAnimatorBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/Button.h"

namespace cubeisles {

void ButtonAnimatorBehaviour::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_animatableObject);
    copies.Remap(_blackenImages);
    copies.Remap(_button);
}

void ButtonAnimatorBehaviour::Awake() {
    if (!_button) _button = GetGameObject()->GetComponent<Button>();
    Button* button = _button.Get();
    if (button) {
        _downToken = button->Pressed.Subscribe([this] { OnInputDown(); });
        _upToken = button->Released.Subscribe([this] { OnInputUp(); });
    }
    // A missing button counts as usable here, so the images start hidden.
    ManageBlackenStates(button && !button->Interactable());
}

void ButtonAnimatorBehaviour::OnDestroy() {
    _downToken.Reset();
    _upToken.Reset();
}

void ButtonAnimatorBehaviour::ManageBlackenStates(bool state) {
    for (auto& image : _blackenImages)
        if (GameObject* o = image.Get()) o->SetActive(state);
    _myState = !state;
}

void ButtonAnimatorBehaviour::Update() {
    Button* button = _button.Get();
    if (!button) return;
    if (_myState && !button->Interactable())
        ManageBlackenStates(true);
    else if (!_myState && button->Interactable())
        ManageBlackenStates(false);
}

bool ButtonAnimatorBehaviour::Blocked() const {
    Button* button = _button.Get();
    return button && (!button->Interactable() || !button->IsActiveAndEnabled());
}

void ButtonAnimatorBehaviour::OnInputDown() {
    if (Blocked() || _inputState) return;
    _inputState = true;
    if (GameObject* o = _animatableObject.Get()) {
        Vector3 p = o->LocalPosition();
        // The move is relative to the current position, so OnInputUp has to add the same amount:
        // with 8, a y of 100 goes to 92 and back to 100.
        o->SetLocalPosition({p.x, p.y - _animMoveAmount, p.z});
    }
}

void ButtonAnimatorBehaviour::OnInputUp() {
    if (Blocked() || !_inputState) return;
    _inputState = false;
    if (GameObject* o = _animatableObject.Get()) {
        Vector3 p = o->LocalPosition();
        o->SetLocalPosition({p.x, p.y + _animMoveAmount, p.z});
    }
}

}  // namespace cubeisles
