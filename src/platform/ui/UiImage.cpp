#include "platform/ui/UiImage.h"

#include <algorithm>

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

Vector2 UiImage::PreferredSize() const {
    if (_sprite) return {static_cast<float>(_sprite->Width()), static_cast<float>(_sprite->Height())};
    return {};
}

void UiImage::Populate(UiDrawContext& context, const UiNodeFrame& frame) {
    UiRect rect = frame.LocalRect();
    const float alpha = frame.Alpha;
    if (_sprite && _preserveAspect && _sprite->Width() > 0 && _sprite->Height() > 0) {
        const float aspect = static_cast<float>(_sprite->Width()) / static_cast<float>(_sprite->Height());
        const Vector2 c = rect.Center();
        float w = rect.Width(), h = rect.Height();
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
    if (s.Top.a <= 0 && s.Bottom.a <= 0) return;
    s.Radius = _radius;
    s.Border = _border;
    s.Mode = faceMode;
    if (_sprite && _shape == ImageShape::RoundedRect) {
        s.Mode = UiQuadMode::SpriteShape;
        s.SpriteTexture = _sprite.get();
    }
    context.List.AddShape(frame.ToScreen, rect, s);
}

}  // namespace cubeisles
