#pragma once
// The press feel of the game's buttons: the graphic sinks while held and comes back on release, and
// while the button is not usable a set of darkening images covers it (the grey "locked" look).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class Button;
class GameObject;

/// The press feel of a button, with its defaults, and the parts it moves.
struct ButtonAnimatorSettings {
    float _animMoveAmount = 8;                        ///< how far the graphic sinks, local units
    WeakRef<GameObject> _animatableObject;            ///< the graphic that sinks
    std::vector<WeakRef<GameObject>> _blackenImages;  ///< shown while the button is not usable
    WeakRef<Button> _button;                          ///< found on the same object when not set
};

/// Its authored values are its ButtonAnimatorSettings; a copy starts released.
class ButtonAnimatorBehaviour : public Component, public ButtonAnimatorSettings {
    CUBEISLES_COMPONENT(ButtonAnimatorBehaviour)
public:
    using Settings = ButtonAnimatorSettings;

    /// The button was pressed.
    void OnInputDown();
    /// The button was released.
    void OnInputUp();
    /// Shows (true) or hides the darkening images.
    void ManageBlackenStates(bool state);
    /// Whether the graphic is sunk.
    bool IsPressed() const { return _inputState; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    /// The button exists and cannot be used now.
    bool Blocked() const;

    bool _myState = false;     ///< true while the button is shown usable (no darkening)
    bool _inputState = false;  ///< pressed
    Subscription _downToken{};
    Subscription _upToken{};
};

}  // namespace cubeisles
