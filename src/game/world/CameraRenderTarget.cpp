/*
 * Awake settles the camera and the texture once; Update then redraws the texture, looking up the
 * main brain each frame while no camera is set.
 */
#include "game/world/CameraRenderTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"

namespace cubeisles {

void CameraRenderTarget::Awake() {
    if (!_camera) _camera = GetGameObject()->GetComponent<CameraBrain>();
    if (_renderTexture) return;
    // A side of 1125 at the default rate gives 562.5, rounded to 563; the minimum of 1 keeps a
    // tiny rate from yielding a zero size.
    const auto scaled = [this](int size) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * _downSampleRate)));
    };
    _renderTexture = std::make_shared<RenderTexture>(scaled(Screen::Width()), scaled(Screen::Height()));
}

void CameraRenderTarget::Update() {
    CameraBrain* brain = _camera ? _camera.Get() : CameraBrain::Main();
    if (brain && _renderTexture) _renderTexture->Render(brain->View());
}

}  // namespace cubeisles
