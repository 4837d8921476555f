/*
 * Turns a component's enabled switch into Awake, OnEnable and OnDisable calls and scene
 * registration. The switch is remembered even while the component cannot go live.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace cubeisles {

Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || _destroyRequested) return;
    if (enabled) {
        if (!_awoken) {
            _awoken = true;
            Awake();
        }
        // Checked again because Awake may itself have switched the component off or already
        // brought it live.
        if (_enabled && !_live && _gameObject->ActiveInHierarchy()) GoLive();
    } else if (_live) {
        GoDead();
    }
}

void Component::GoLive() {
    _live = true;
    OnEnable();
    if (!_live) return;  // OnEnable switched it off again
    _gameObject->_scene->Register(this);
}

void Component::GoDead() {
    // Cleared first, so a nested TeardownDisable does nothing.
    _live = false;
    _gameObject->_scene->Unregister(this);
    OnDisable();
}

}  // namespace cubeisles
