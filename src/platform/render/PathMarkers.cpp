/*
 * Keeps a list of path points and turns it into billboards whenever the renderer builds a draw
 * list. Enabling and disabling only register and unregister the component, so the points survive a
 * disable.
 */
#include "platform/render/PathMarkers.h"

#include "platform/render/Renderer.h"

namespace cubeisles {

void PathMarkers::SetPoints(std::span<const Vector3> points) {
    _state->Points.assign(points.begin(), points.end());
}

void PathMarkers::AppendBillboards(std::vector<BillboardData>& out) const {
    const std::vector<Vector3>& pts = _state->Points;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A lone point gets t = 0, which avoids dividing by zero. With three points t is 0, 0.5
        // and 1, so by default the middle radius is 0.3 * 0.8 = 0.24.
        float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        float r = Radius * Lerp(1.0f, EndScale, t);
        float a = MarkerColor.a * Lerp(1.0f, EndAlpha, t);
        const Vector3& p = pts[i];
        // The halo goes into the list ahead of its marker and fades with it through the factor a.
        if (ShadowAlpha > 0)
            out.push_back({{p.x, p.y, p.z},
                           {r * 1.55f, r * 1.55f},
                           {0.1f, 0.12f, 0.2f, ShadowAlpha * a},
                           1.0f,
                           0.0f,
                           0.0f});
        out.push_back(
            {{p.x, p.y, p.z}, {r, r}, {MarkerColor.r, MarkerColor.g, MarkerColor.b, a}, 0.18f, 0.0f, 0.0f});
    }
}

void PathMarkers::OnEnable() {
    Renderer::Instance().Add(this);
}
void PathMarkers::OnDisable() {
    Renderer::Instance().Remove(this);
}

}  // namespace cubeisles
