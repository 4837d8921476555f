#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace cubeisles {

UiVertex* UiDrawList::NewQuad(UiQuadMode mode, const Sprite* sprite, const RenderTexture* picture,
                              const GlyphAtlas* atlas) {
    const std::uint32_t quad = QuadCount();
    // A quad joins the last command unless that one already binds a different texture on a unit this
    // quad needs (shapes need none, so they join anything) or is cut to another clip rectangle.
    bool join = !Commands.empty();
    if (join) {
        const UiDrawCommand& last = Commands.back();
        const bool lastBindsSpriteUnit = last.SpriteTexture || last.Picture;
        if ((sprite || picture) && lastBindsSpriteUnit &&
            (last.SpriteTexture != sprite || last.Picture != picture))
            join = false;
        if (atlas && last.Atlas && last.Atlas != atlas) join = false;
        if (!(last.Clip == _clip)) join = false;
    }
    if (!join || Vertices.back().Mode != static_cast<float>(mode)) ++_runs;
    if (!join) {
        UiDrawCommand cmd;
        cmd.FirstQuad = quad;
        cmd.Clip = _clip;
        Commands.push_back(cmd);
    }
    UiDrawCommand& cmd = Commands.back();
    if (sprite) cmd.SpriteTexture = sprite;
    if (picture) cmd.Picture = picture;
    if (atlas) cmd.Atlas = atlas;
    ++cmd.QuadCount;
    Vertices.resize(Vertices.size() + 4);
    return &Vertices[Vertices.size() - 4];
}

bool UiDrawList::Visible(const Affine2& toScreen, const UiRect& local) {
    if (!_clip.Active) return true;
    if (toScreen.Bounds(local).Overlaps(_clip.Rect)) return true;
    ++_clipped;
    return false;
}

void UiDrawList::AddShape(const Affine2& toScreen, const UiRect& rect, const UiShapeStyle& style) {
    const float w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0) return;
    const float scale = toScreen.MeanScale();
    if (scale <= 1e-6f) return;
    // What can show of the shape is its rectangle and the blur round it; the anti-aliased rim lies
    // on the same side of a clip edge as the rectangle it borders.
    const float soft = std::max(0.0f, style.Softness);
    if (!Visible(toScreen, {rect.XMin - soft, rect.YMin - soft, rect.XMax + soft, rect.YMax + soft})) return;
    if (PlainFill(toScreen, rect, style)) {
        // Every pixel it touches it covers whole: a flat colour, without the distance function.
        FillRect(NewQuad(UiQuadMode::Fill, nullptr, nullptr, nullptr), toScreen, rect, {0, 0, 1, 1},
                 style.Top, UiQuadMode::Fill, 0, 0);
        return;
    }
    // Grow the quad past the shape by the blur and two pixels, so that the anti-aliased rim and the
    // soft edge of a shadow are not cut off.
    const float grow = style.Softness + 2.0f / scale;
    const Vector2 c = rect.Center();
    const float hx = w * 0.5f, hy = h * 0.5f;
    const float radius = std::clamp(style.Radius, 0.0f, std::min(hx, hy));
    const bool textured = style.Mode == UiQuadMode::SpriteShape;

    UiVertex* v = NewQuad(style.Mode, textured ? style.SpriteTexture : nullptr,
                          textured ? style.Picture : nullptr, nullptr);
    const float lx[4] = {-hx - grow, hx + grow, hx + grow, -hx - grow};
    const float ly[4] = {-hy - grow, -hy - grow, hy + grow, hy + grow};
    for (int i = 0; i < 4; ++i) {
        UiVertex& q = v[i];
        const Vector2 s = toScreen.Apply({c.x + lx[i], c.y + ly[i]});
        q.X = s.x;
        q.Y = s.y;
        // Sprite coordinates run past 0..1 on the grown rim; the clamped texture and the shape's own
        // edge hide that.
        const float fx = (lx[i] + hx) / w, fy = (ly[i] + hy) / h;
        q.U = style.Uv.XMin + fx * style.Uv.Width();
        q.V = style.Uv.YMax - fy * style.Uv.Height();
        PackColor(ly[i] > 0 ? style.Top : style.Bottom, q);
        q.LocalX = lx[i];
        q.LocalY = ly[i];
        q.HalfW = hx;
        q.HalfH = hy;
        q.Radius = radius;
        q.Border = style.Border;
        q.Mode = static_cast<float>(style.Mode);
        q.Softness = style.Softness;
        q.Edge = 0;
        q.Unused = 0;
    }
}

bool UiDrawList::PlainFill(const Affine2& toScreen, const UiRect& rect, const UiShapeStyle& style) const {
    if (style.Mode != UiQuadMode::Shape || style.Radius > 0 || style.Border > 0 || style.Softness > 0 ||
        !(style.Top == style.Bottom) || toScreen.B != 0 || toScreen.C != 0)
        return false;
    // Each edge on a pixel boundary or off the screen: then the shape's anti-aliased rim covers no
    // pixel partly, and a plain rectangle draws the same pixels (a full-screen dim, a bar).
    const UiRect r = toScreen.Bounds(rect);
    const auto clean = [](float edge, float screenEnd) {
        return edge <= -1 || edge >= screenEnd + 1 || std::fabs(edge - std::round(edge)) < 1e-3f;
    };
    return clean(r.XMin, ScreenSize.x) && clean(r.XMax, ScreenSize.x) && clean(r.YMin, ScreenSize.y) &&
           clean(r.YMax, ScreenSize.y);
}

void UiDrawList::AddGlyph(const Affine2& toScreen, const UiRect& quad, const UiRect& uv, Color color,
                          float edge, float softness, const GlyphAtlas* atlas) {
    if (!Visible(toScreen, quad)) return;
    FillRect(NewQuad(UiQuadMode::Glyph, nullptr, nullptr, atlas), toScreen, quad, uv, color,
             UiQuadMode::Glyph, softness, edge);
}

void UiDrawList::AddSprite(const Affine2& toScreen, const UiRect& rect, const UiRect& uv, Color color,
                           const Sprite* sprite) {
    if (rect.Width() <= 0 || rect.Height() <= 0 || !Visible(toScreen, rect)) return;
    FillRect(NewQuad(UiQuadMode::Sprite, sprite, nullptr, nullptr), toScreen, rect, uv, color,
             UiQuadMode::Sprite, 0, 0);
}

void UiDrawList::FillRect(UiVertex* v, const Affine2& toScreen, const UiRect& rect, const UiRect& uv,
                          Color color, UiQuadMode mode, float softness, float edge) {
    const float px[4] = {rect.XMin, rect.XMax, rect.XMax, rect.XMin};
    const float py[4] = {rect.YMin, rect.YMin, rect.YMax, rect.YMax};
    const float pu[4] = {uv.XMin, uv.XMax, uv.XMax, uv.XMin};
    const float pv[4] = {uv.YMax, uv.YMax, uv.YMin, uv.YMin};
    for (int i = 0; i < 4; ++i) {
        UiVertex& q = v[i];
        const Vector2 s = toScreen.Apply({px[i], py[i]});
        q.X = s.x;
        q.Y = s.y;
        q.U = pu[i];
        q.V = pv[i];
        PackColor(color, q);
        q.LocalX = q.LocalY = q.HalfW = q.HalfH = q.Radius = q.Border = 0;
        q.Mode = static_cast<float>(mode);
        q.Softness = softness;
        q.Edge = edge;
        q.Unused = 0;
    }
}

}  // namespace cubeisles
