#pragma once
// The vibration on/off switch. This game keeps vibration out of its settings, so the switch takes itself
// away whenever it is shown; the toggle stays for builds that do show it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;

class VibrationButtonElement : public Component {
    CUBEISLES_COMPONENT(VibrationButtonElement)
public:
    WeakRef<GameObject> _onContainer;   ///< shown while vibration is on
    WeakRef<GameObject> _offContainer;  ///< shown while vibration is off

    VibrationButtonElement() = default;
    VibrationButtonElement(const VibrationButtonElement& other) = default;

    /// Flips "Vibration" and shows the matching container.
    void OnButtonClick();

protected:
    void OnEnable() override;
};

}  // namespace cubeisles
