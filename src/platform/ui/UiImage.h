#pragma once
// A filled shape on a UI node: a rounded rectangle (a pill or a circle when the radius is large), a
// triangle pointing right (a play icon), or a sprite, with an optional vertical gradient, a darker lip
// under it (the bottom edge of a casual-game button), a soft drop shadow, or only a ring. All of it is
// drawn by distance functions in the shader, so it stays smooth at any size and scale.
//
// Two more ways to fill it: a sprite cut in nine slices (corners keep their size, edges stretch along
// one axis, the middle both ways: panels and tiles drawn from one small picture), and a render
// texture's latest picture instead of a sprite (a live 3D preview in a screen).

#include <memory>

#include "platform/ui/Sprite.h"
#include "platform/ui/UiAlign.h"
#include "platform/ui/UiGraphic.h"

namespace cubeisles {

class RenderTexture;

enum class ImageShape { RoundedRect, Triangle };

/// The authored shape, picture and effects of an image, with their defaults (its colour is in its graphic
/// record).
struct UiImageSettings {
    ImageShape _shape = ImageShape::RoundedRect;
    float _radius = 0;
    std::shared_ptr<Sprite> _sprite;
    bool _preserveAspect = false;
    bool _hasGradient = false;
    Color _bottom;
    float _border = 0;
    float _edgeHeight = 0;
    Color _edgeColor{0, 0, 0, 0.25f};
    Color _shadowColor{0, 0, 0, 0};
    Vector2 _shadowOffset{0, -8};
    float _shadowBlur = 12;
    bool _sliced = false;
    UiBorder _sliceBorder;
    float _sliceScale = 1;
    bool _fillCenter = true;
    std::shared_ptr<RenderTexture> _renderTexture;
};

class UiImage : public UiGraphic, public UiImageSettings {
    CUBEISLES_COMPONENT(UiImage)
public:
    using Settings = UiImageSettings;
    using SettingsParent = UiGraphic;

    UiImage() = default;

    ImageShape Shape() const { return _shape; }
    void SetShape(ImageShape shape) { _shape = shape; }
    /// Corner radius in canvas units; half the shorter side or more makes a pill (or a circle).
    float CornerRadius() const { return _radius; }
    void SetCornerRadius(float radius) { _radius = radius < 0 ? 0 : radius; }
    /// Makes the corners fully round whatever the size.
    void SetPill() { _radius = 1e6f; }
    /// A picture inside the shape (tinted by the colour); none: a flat fill.
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    /// Keeps the sprite's proportions inside the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    /// Colour at the top edge fading to `bottom` at the bottom edge (sets the colour to `top`).
    void SetGradient(Color top, Color bottom);
    void ClearGradient() { _hasGradient = false; }
    /// Colour at the bottom edge (the colour itself without a gradient).
    Color BottomColor() const { return _hasGradient ? _bottom : _color; }

    /// Draws only a ring of this width (0: filled).
    float Border() const { return _border; }
    void SetBorder(float width) { _border = width < 0 ? 0 : width; }

    /// A lip of `height` canvas units under the shape in `color`: the darker bottom edge of a button.
    void SetBottomEdge(float height, Color color);
    void ClearBottomEdge() { _edgeHeight = 0; }
    float BottomEdgeHeight() const { return _edgeHeight; }
    Color BottomEdgeColor() const { return _edgeColor; }

    /// A soft shadow offset by `offset` and blurred by `blur` (canvas units).
    void SetShadow(Color color, Vector2 offset, float blur);
    void ClearShadow() { _shadowColor.a = 0; }

    /// Draws the sprite in nine slices cut `border` sprite pixels in from its edges; the corners keep
    /// `border` x `scale` canvas units whatever the image's size (shrunk alike when the image is smaller
    /// than two corners). The slices are plain rectangles: the corner radius applies to the shadow and
    /// the lip only, the rounding of the face is the sprite's own.
    void SetNineSlice(UiBorder border, float scale = 1);
    void ClearNineSlice() { _sliced = false; }
    bool IsNineSliced() const { return _sliced; }
    UiBorder SliceBorder() const { return _sliceBorder; }
    float SliceScale() const { return _sliceScale; }
    /// Whether the middle slice is drawn (off: a frame).
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill) { _fillCenter = fill; }

    /// Shows what was last rendered into `texture` in place of the sprite (none: back to the sprite).
    /// Nothing shows while it has not been rendered yet.
    const std::shared_ptr<RenderTexture>& GetRenderTexture() const { return _renderTexture; }
    void SetRenderTexture(std::shared_ptr<RenderTexture> texture) { _renderTexture = std::move(texture); }

    /// The picture's size in pixels (the render texture's, else the sprite's); none without either.
    Vector2 PreferredSize() const override;
    void Populate(UiDrawContext& context, const UiNodeFrame& frame) override;

private:
    void PopulateSlices(UiDrawContext& context, const UiNodeFrame& frame, const UiRect& rect,
                        Color tint) const;
};

}  // namespace cubeisles
