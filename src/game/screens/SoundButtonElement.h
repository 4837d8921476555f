#pragma once
// The sound on/off switch of the HUD, beside the vibration switch and stored like it ("Sound" in the
// player record). Unlike vibration, sound is part of this game's settings, so the switch stays shown.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;

class SoundButtonElement : public Component {
    CUBEISLES_COMPONENT(SoundButtonElement)
public:
    WeakRef<GameObject> _onContainer;   ///< shown while sound is on
    WeakRef<GameObject> _offContainer;  ///< shown while sound is off

    SoundButtonElement() = default;
    SoundButtonElement(const SoundButtonElement& other) = default;

    /// Flips "Sound" and shows the matching container.
    void OnButtonClick();
    /// Shows the container of the stored state.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace cubeisles
