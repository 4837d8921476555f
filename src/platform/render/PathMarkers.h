#pragma once
// A row of small round markers along a path (the aim line): full size and opaque at the start,
// smaller and fading towards the end. Points are in world space and set by whoever computes the path.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/FreshOnCopy.h"

namespace cubeisles {

class PathMarkers : public Component {
    CUBEISLES_COMPONENT(PathMarkers)
public:
    float Radius = 0.3f;    ///< of the first marker
    float EndScale = 0.6f;  ///< the last marker's radius relative to the first
    float EndAlpha = 0.3f;  ///< the last marker's opacity
    Color MarkerColor{1, 1, 1, 1};
    float ShadowAlpha = 0.34f;  ///< a soft dark halo that keeps white markers readable on a pale sky

    PathMarkers() = default;
    PathMarkers(const PathMarkers&) = default;

    void SetPoints(std::span<const Vector3> points);
    void Clear() { _state->Points.clear(); }
    const std::vector<Vector3>& Points() const { return _state->Points; }

    // --- for the renderer ---
    void AppendBillboards(std::vector<BillboardData>& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    struct State {
        std::vector<Vector3> Points;
        std::int32_t RenderSlot = -1;
    };
    FreshOnCopy<State> _state;
};

}  // namespace cubeisles
