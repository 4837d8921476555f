#include "game/screens/SoundButtonElement.h"

#include "data/PlayerData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/GameObject.h"

namespace cubeisles {

void SoundButtonElement::OnButtonClick() {
    PlayerData& record = PlayerData::Instance();
    const bool on = !record.Sound();
    record.SetSound(on);
    // What is still ringing stops with the switch rather than playing out.
    if (!on) Audio::Backend().StopAll();
    Refresh();
}

void SoundButtonElement::Refresh() {
    const bool on = PlayerData::Instance().Sound();
    if (GameObject* o = _onContainer.Get()) o->SetActive(on);
    if (GameObject* o = _offContainer.Get()) o->SetActive(!on);
}

}  // namespace cubeisles
