/*
 * Hides its own object each time it is enabled, and on a click stores the flipped vibration
 * setting and matches the two containers to it.
 */
#include "game/screens/VibrationButtonElement.h"

#include "data/PlayerData.h"
#include "platform/core/GameObject.h"

namespace cubeisles {

void VibrationButtonElement::OnEnable() {
    GetGameObject()->SetActive(false);
}

void VibrationButtonElement::OnButtonClick() {
    PlayerData& record = PlayerData::Instance();
    const bool on = !record.Vibration();
    record.SetVibration(on);
    if (GameObject* o = _onContainer.Get()) o->SetActive(on);
    if (GameObject* o = _offContainer.Get()) o->SetActive(!on);
}

}  // namespace cubeisles
