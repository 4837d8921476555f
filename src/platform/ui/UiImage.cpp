/*
 * Turns an image's settings into shapes and sprite quads in the frame's draw list. The setters
 * only store values, with negative sizes raised to zero, and the work happens in Populate, which
 * adds the shadow, then the lip, then the face, so that each covers the one before. PreferredSize
 * gives the picture's size both to layout and to the aspect fit. A nine-sliced sprite replaces the
 * face with the quads of PopulateSlices.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>

#include "platform/render/RenderTexture.h"

namespace cubeisles {

void UiImage::SetGradient(Color top, Color bottom) {
    _color = top;
    _bottom = bottom;
    _hasGradient = true;
}

void UiImage::SetBottomEdge(float height, Color color) {
    _edgeHeight = height < 0 ? 0 : height;
    _edgeColor = color;
}

void UiImage::SetShadow(Color color, Vector2 offset, float blur) {
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = blur < 0 ? 0 : blur;
}

void UiImage::SetNineSlice(UiBorder border, float scale) {
    auto positive = [](float v) { return v < 0 ? 0.0f : v; };
    _sliced = true;
    _sliceBorder = {positive(border.Left), positive(border.Bottom), positive(border.Right),
                    positive(border.Top)};
    _sliceScale = positive(scale);
}

Vector2 UiImage::PreferredSize() const {
    // The render texture comes before the sprite here as it does in Populate, so the measured
    // picture is the one shown.
    if (_renderTexture)
        return {static_cast<float>(_renderTexture->Width()), static_cast<float>(_renderTexture->Height())};
    if (_sprite) return {static_cast<float>(_sprite->Width()), static_cast<float>(_sprite->Height())};
    return {};
}

void UiImage::Populate(UiDrawContext& context, const UiNodeFrame& frame) {
    UiRect rect = frame.LocalRect();
    const float alpha = frame.Alpha;
    const Vector2 picture = PreferredSize();
    // A sliced image skips the fit and fills the whole rectangle, as its slices are meant to
    // stretch.
    if ((_sprite || _renderTexture) && _preserveAspect && picture.x > 0 && picture.y > 0 && !_sliced) {
        const float aspect = picture.x / picture.y;
        const Vector2 c = rect.Center();
        float w = rect.Width(), h = rect.Height();
        // The side that is too long is shortened and the result stays centred: a 200 x 100 picture
        // in a 300 x 300 rectangle has aspect 2 against 1, so the height drops to 150.
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        rect = {c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f};
    }
    const UiQuadMode faceMode = _shape == ImageShape::Triangle ? UiQuadMode::Triangle : UiQuadMode::Shape;
    // The lip and the shadow sit under the whole shape including its lip, so they are drawn from the
    // face's rectangle grown downwards.
    UiRect withLip = rect;
    // With y up, lowering YMin grows the rectangle downwards: a lip of 8 turns 0..100 into
    // -8..100, and the face later covers all but the lowest 8 units.
    withLip.YMin -= _edgeHeight;

    if (_shadowColor.a > 0) {
        UiShapeStyle s;
        // The shadow is neither tinted nor greyed: only its opacity follows the node.
        s.Top = s.Bottom = Color{_shadowColor.r, _shadowColor.g, _shadowColor.b, _shadowColor.a * alpha};
        s.Radius = _radius;
        s.Softness = _shadowBlur;
        s.Mode = faceMode;
        UiRect r = withLip;
        r.XMin += _shadowOffset.x;
        r.XMax += _shadowOffset.x;
        r.YMin += _shadowOffset.y;
        r.YMax += _shadowOffset.y;
        context.List.AddShape(frame.ToScreen, r, s);
    }
    if (_edgeHeight > 0 && _edgeColor.a > 0) {
        UiShapeStyle s;
        s.Top = s.Bottom = Shade(_edgeColor, alpha);
        s.Radius = _radius;
        s.Border = _border;
        s.Mode = faceMode;
        context.List.AddShape(frame.ToScreen, withLip, s);
    }
    UiShapeStyle s;
    s.Top = Shade(_color, alpha);
    s.Bottom = Shade(_hasGradient ? _bottom : _color, alpha);
    // The shadow and the lip are already in the list here, so an image with a transparent face
    // still shows them.
    if (s.Top.a <= 0 && s.Bottom.a <= 0) return;
    s.Radius = _radius;
    s.Border = _border;
    s.Mode = faceMode;
    // Pictures apply to the rounded rectangle only; a triangle keeps its flat or gradient fill.
    if (_shape == ImageShape::RoundedRect) {
        if (_renderTexture) {
            s.Mode = UiQuadMode::SpriteShape;
            s.Picture = _renderTexture.get();
            s.Uv = {0, 1, 1, 0};  // a rendered picture's rows run from the bottom
        } else if (_sprite && _sliced) {
            // The slices take a single tint, the top colour, so a gradient's bottom colour has no
            // effect on them.
            PopulateSlices(context, frame, rect, s.Top);
            return;
        } else if (_sprite) {
            s.Mode = UiQuadMode::SpriteShape;
            s.SpriteTexture = _sprite.get();
        }
    }
    context.List.AddShape(frame.ToScreen, rect, s);
}

void UiImage::PopulateSlices(UiDrawContext& context, const UiNodeFrame& frame, const UiRect& rect,
                             Color tint) const {
    const float sw = static_cast<float>(_sprite->Width()), sh = static_cast<float>(_sprite->Height());
    // The sprite's size divides the borders below, so an empty sprite has to stop here.
    if (sw <= 0 || sh <= 0) return;
    // Borders past the sprite's middle would cross; they stop at it.
    const float bl = std::min(_sliceBorder.Left, sw), br = std::min(_sliceBorder.Right, sw - bl);
    // The first border of each pair is served first and the other gets the rest: on a sprite 10
    // pixels high, a bottom of 8 and a top of 6 become 8 and 2.
    const float bb = std::min(_sliceBorder.Bottom, sh), bt = std::min(_sliceBorder.Top, sh - bb);
    // Corners in canvas units, shrunk alike on an axis the image is too small for.
    float l = bl * _sliceScale, r = br * _sliceScale, b = bb * _sliceScale, t = bt * _sliceScale;
    const float w = rect.Width(), h = rect.Height();
    // Corners of 20 and 20 on an image 30 wide give k = 0.75 and become 15 each, which leaves the
    // middle column no width.
    if (l + r > w && l + r > 0) {
        const float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > h && b + t > 0) {
        const float k = h / (b + t);
        b *= k;
        t *= k;
    }
    // Columns and rows of the cut: on the image (y up) and on the sprite (u right, v down).
    const float xs[4] = {rect.XMin, rect.XMin + l, rect.XMax - r, rect.XMax};
    const float ys[4] = {rect.YMin, rect.YMin + b, rect.YMax - t, rect.YMax};
    const float us[4] = {0, bl / sw, 1 - br / sw, 1};
    // Rows count from the bottom while v counts from the top, so v falls as the row rises. With a
    // bottom border of 10 on a sprite 40 high, row 0 spans v 0.75 to 1, which is why the quad
    // below takes vs[row + 1] as its upper edge.
    const float vs[4] = {1, 1 - bb / sh, bt / sh, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !_fillCenter) continue;
            context.List.AddSprite(frame.ToScreen, {xs[col], ys[row], xs[col + 1], ys[row + 1]},
                                   {us[col], vs[row + 1], us[col + 1], vs[row]}, tint, _sprite.get());
        }
}

}  // namespace cubeisles
