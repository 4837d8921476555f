#pragma once
// A downsampled picture of what a camera shows: made at the screen's size times `_downSampleRate` when
// none was assigned, and drawn from the camera's view every frame. The engine draws the screen straight
// from the camera brain and cannot redirect it, so this is a second picture for whoever shows it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class CameraBrain;
class RenderTexture;

class CameraRenderTarget : public Component {
    CUBEISLES_COMPONENT(CameraRenderTarget)
public:
    WeakRef<CameraBrain> _camera;  ///< none: the brain on this object, else the main one
    float _downSampleRate = 0.5f;
    std::shared_ptr<RenderTexture> _renderTexture;  ///< shared by copies until one makes its own

    CameraRenderTarget() = default;
    CameraRenderTarget(const CameraRenderTarget&) = default;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace cubeisles
