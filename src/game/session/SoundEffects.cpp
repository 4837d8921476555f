/*
 * Plays the game's sounds in answer to events subscribed to in Awake. Most events map straight to
 * one sound. A detonation also starts a timed watch over the current island's cubes: OnDetonated
 * stores the exploder, a speed slot for each body and the time left, and FixedUpdate compares
 * falling speeds from step to step to hear cubes land until the time runs out or the exploder is
 * gone.
 */
#include "game/session/SoundEffects.h"

#include <algorithm>

#include "game/config/GameSound.h"
#include "game/screens/GameOverPopupParams.h"
#include "game/screens/VictoryPopupParams.h"
#include "game/session/GameController.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/IslandTransitionBehaviour.h"
#include "game/world/KeyBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/RigidbodyExploder.h"
#include "game/world/SceneController.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"

namespace cubeisles {

// Volume rises in a straight line from kQuietBlast with no cubes reached to 1 at kLoudBlastCubes,
// and the clamp holds it there for larger blasts.
float SoundEffects::BlastVolume(int cubesReached) {
    const float share = std::clamp(static_cast<float>(cubesReached) / kLoudBlastCubes, 0.0f, 1.0f);
    return kQuietBlast + (1.0f - kQuietBlast) * share;
}

// Distance is taken to the nearest point of a body's bounds, not to its centre, so a cube that the
// blast only touches at an edge still counts.
int SoundEffects::CubesReached(const RigidbodyExploder& exploder, Vector3 point) {
    int reached = 0;
    for (std::size_t i = 0; i < exploder.Rigidbodies().size(); ++i)
        if (const RigidBody* body = exploder.ControlledBody(i))
            reached +=
                Vector3::Distance(body->WorldBounds().ClosestPoint(point), point) < exploder.explosionRadius;
    return reached;
}

void SoundEffects::Awake() {
    _launched = ProjectileBehaviour::Launched.Subscribe(
        [](ProjectileBehaviour*) { Audio::Play(GameSound::Launch, 0.8f); });
    _detonated = ProjectileBehaviour::Detonated.Subscribe([this](ProjectileBehaviour* p) { OnDetonated(p); });
    _key = KeyBehaviour::KeyCollected.Subscribe([] { Audio::Play(GameSound::Key, 0.9f); });
    _fireworks =
        IslandTransitionBehaviour::FireworksBurst.Subscribe([] { Audio::Play(GameSound::Firework, 0.55f); });
    _button = Button::AnyPressed.Subscribe([] { Audio::Play(GameSound::Button, 0.6f); });
    SubscribeToPopups();
}

// The detonation callback holds a plain `this`, so its subscription must end before the object
// goes.
void SoundEffects::OnDestroy() {
    _launched.Reset();
    _detonated.Reset();
    _key.Reset();
    _fireworks.Reset();
    _button.Reset();
    _popupOpened.Reset();
}

void SoundEffects::SubscribeToPopups() {
    PopupManager* popups = Nav::Popup();
    if (!popups) return;
    _popupOpened = popups->Opened.Subscribe([](const std::string& type) {
        if (type == VictoryPopupParams::ContentTypeName) Audio::Play(GameSound::Victory, 0.9f);
        if (type == GameOverPopupParams::ContentTypeName) Audio::Play(GameSound::GameOver, 0.85f);
    });
}

void SoundEffects::OnDetonated(ProjectileBehaviour* projectile) {
    // Each link of this chain may be missing. The blast still sounds then, at its quietest because
    // no cubes are counted, but no landing watch is started.
    GameController* game = GameController::Find();
    SceneController* scene = game ? game->GetSceneController() : nullptr;
    IslandBehaviour* island = scene ? scene->CurrentIsland() : nullptr;
    RigidbodyExploder* exploder =
        island ? island->GetGameObject()->GetComponentInChildren<RigidbodyExploder>(true) : nullptr;
    const Vector3 point = projectile ? projectile->GetGameObject()->Position() : Vector3{};
    const int reached = exploder ? CubesReached(*exploder, point) : 0;
    Audio::Play(GameSound::Blast, BlastVolume(reached));
    if (!exploder) return;
    _landing = exploder;
    // Zeroed slots keep speeds from an earlier blast out of this one. A detonation during a
    // running watch replaces its target and restarts its time.
    _fallSpeed.assign(exploder->Rigidbodies().size(), 0.0f);
    _landingWatch = kLandingWatchSeconds;
}

void SoundEffects::FixedUpdate() {
    if (_landingWatch <= 0) return;
    _landingWatch -= Time::FixedDeltaTime();
    RigidbodyExploder* exploder = _landing.Get();
    if (!exploder || _landingWatch <= 0) {
        _landingWatch = 0;
        _landing = {};
        return;
    }
    // A landing is a fall stopped or turned within one step: the ground (or the pile) took the cube.
    int landed = 0;
    // The body list may have changed size since the blast, so only indices valid in both lists are
    // compared.
    const std::size_t count = std::min(_fallSpeed.size(), exploder->Rigidbodies().size());
    for (std::size_t i = 0; i < count; ++i) {
        const RigidBody* body = exploder->ControlledBody(i);
        const float falling = body ? -body->Velocity().y : 0.0f;
        // A cube that fell at 10 and now falls at 3 has landed, since 3 is below 4, provided 10
        // reaches kLandingSpeed; slowing to 5 does not count. A bounce makes the new speed
        // negative and so counts too.
        if (_fallSpeed[i] >= kLandingSpeed && falling < _fallSpeed[i] * 0.4f) ++landed;
        _fallSpeed[i] = falling;
    }
    // All landings of one step share a single sound: one cube gives volume 0.35, and ten or more
    // reach the 0.8 cap.
    if (landed > 0)
        Audio::Play(GameSound::Land, std::min(0.8f, 0.3f + 0.05f * static_cast<float>(landed)),
                    GameSound::LandSpacing);
}

}  // namespace cubeisles
