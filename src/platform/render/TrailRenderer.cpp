#include "platform/render/TrailRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace cubeisles {

void TrailRenderer::Clear() {
    _state->Points.clear();
}

void TrailRenderer::OnEnable() {
    // The first point comes with the first move: a pooled object taken out and then placed must not
    // draw a streak from where it was parked.
    Clear();
    Renderer::Instance().Add(this);
}

void TrailRenderer::OnDisable() {
    Renderer::Instance().Remove(this);
    Clear();
}

void TrailRenderer::OnTransformChanged() {
    if (Emitting) Record();
}

void TrailRenderer::Record() {
    if (!GetGameObject()) return;
    std::vector<Point>& pts = _state->Points;
    Vector3 p = GetGameObject()->Position();
    double now = Time::GameTime();
    // The head point follows the object until it is far enough from the point before it to be kept.
    if (pts.size() >= 2 &&
        Vector3::Distance(pts[pts.size() - 2].Position, pts.back().Position) < MinVertexDistance) {
        pts.back() = {p, now};
        return;
    }
    pts.push_back({p, now});
}

void TrailRenderer::Expire(double now) {
    std::vector<Point>& pts = _state->Points;
    std::size_t drop = 0;
    while (drop < pts.size() && now - pts[drop].Born > Lifetime) ++drop;
    if (drop > 0) pts.erase(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::uint32_t TrailRenderer::AppendStrip(std::vector<TrailVertex>& out, Vector3 eye, double now) const {
    const std::vector<Point>& pts = _state->Points;
    if (pts.size() < 2 || Lifetime <= 0) return 0;
    std::uint32_t written = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vector3 here = pts[i].Position;
        Vector3 along = i + 1 < pts.size() ? pts[i + 1].Position - here : here - pts[i - 1].Position;
        Vector3 side = Vector3::Cross(along, eye - here).Normalized();
        // 0 at the head, 1 at the tail.
        float t = Clamp01(static_cast<float>((now - pts[i].Born) / Lifetime));
        float half = Lerp(StartWidth, EndWidth, t) * 0.5f;
        Color c = Color::Lerp(StartColor, EndColor, t);
        for (float s : {-1.0f, 1.0f}) {
            Vector3 v = here + side * (half * s);
            out.push_back({{v.x, v.y, v.z}, {c.r, c.g, c.b, c.a}, s});
            ++written;
        }
    }
    return written;
}

}  // namespace cubeisles
