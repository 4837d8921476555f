#pragma once
// Tells the game when the camera has settled on a new island: after each change of live camera (but
// the very first) it checks every 0.1 s whether the brain is still blending, and when it no longer is,
// raises onCameraBlendCompleteEvent(active camera, camera blended away from) once.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class CameraBrain;
class VirtualCamera;

/// The camera system a blend watcher watches.
struct CameraBlendWatcherSettings {
    WeakRef<CameraBrain> cameraBrain;  ///< none: the main brain
};

/// Its authored value is its CameraBlendWatcherSettings; a copy starts with no blend in view.
class CameraBlendWatcher : public Component, public CameraBlendWatcherSettings {
    CUBEISLES_COMPONENT(CameraBlendWatcher)
public:
    using Settings = CameraBlendWatcherSettings;

    static constexpr float CHECK_BRAIN_IS_BLENDING_REPEAT_RATE = 0.1f;  ///< seconds

    /// (to, from): the blend into `to` has finished.
    Event<VirtualCamera*, VirtualCamera*> onCameraBlendCompleteEvent;
    WeakRef<VirtualCamera> fromCamera;  ///< the camera being blended away from

    CameraBlendWatcher() = default;
    ~CameraBlendWatcher() override;

    /// The camera system's activation notification.
    void OnCameraActivated(VirtualCamera* to, VirtualCamera* from);
    bool IsChecking() const { return _checking; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void Check();
    CameraBrain* Brain() const;

    Subscription _activated;
    bool _checking = false;
    float _untilCheck = 0;
};

/// Sets the camera system's default blend to the island-transition time of the configuration.
class CameraConfigurationBehaviour : public Component {
    CUBEISLES_COMPONENT(CameraConfigurationBehaviour)
public:
    CameraConfigurationBehaviour() = default;
    CameraConfigurationBehaviour(const CameraConfigurationBehaviour&) = default;

protected:
    void Awake() override;
};

}  // namespace cubeisles
