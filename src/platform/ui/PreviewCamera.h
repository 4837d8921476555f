#pragma once
// A camera that draws the world into a render texture every frame while it is enabled on an active
// object, and shows the picture in a UI image: the live 3D preview inside a screen (a skin on a
// turning ball). It looks from its object's position along the object's forward axis. Disabled or on
// an inactive object it is not even asked, so a closed preview costs nothing; the picture it drew last
// stays in the texture.
//
// The world has one scene: put what the preview shows where the game's cameras never look (far below
// the stage, say) and keep the far clip short, so that it sees only its own small stage.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/CameraView.h"

namespace cubeisles {

class RenderTexture;
class UiImage;

/// The authored lens, picture and image of a preview camera, with their defaults.
struct PreviewCameraSettings {
    WeakRef<UiImage> _image;  ///< where the picture shows; none: the image on this object, if any
    int _width = 512;         ///< size of the texture it makes when none is given
    int _height = 512;
    float _fieldOfView = 30;  ///< vertical, degrees
    float _nearClip = 0.3f;
    float _farClip = 40;
    /// No sky: the picture starts transparent and only the preview's objects cover it.
    bool _transparent = true;
    /// Drawn into when given (shared by copies, as an authored asset is); else each camera makes its own.
    std::shared_ptr<RenderTexture> _targetTexture;
};

class PreviewCamera : public Component, public PreviewCameraSettings {
    CUBEISLES_COMPONENT(PreviewCamera)
public:
    using Settings = PreviewCameraSettings;

    PreviewCamera() = default;

    UiImage* TargetImage() const { return _image.Get(); }
    void SetTargetImage(UiImage* image);
    /// The texture it draws into (made on first use when none was given).
    const std::shared_ptr<RenderTexture>& TargetTexture();
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture);
    /// The size of the texture it makes itself (a given one keeps its own); a made one is made again.
    void SetTextureSize(int width, int height);
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    void SetClipPlanes(float nearClip, float farClip);
    bool Transparent() const { return _transparent; }
    void SetTransparent(bool transparent) { _transparent = transparent; }

    /// The view it draws with now.
    CameraView View() const;
    /// Pictures it has drawn.
    int RenderCount() const { return _renders; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void Render();
    void ShowInImage();

    std::shared_ptr<RenderTexture> _ownTexture;
    Subscription _pass;
    int _renders = 0;
};

}  // namespace cubeisles
