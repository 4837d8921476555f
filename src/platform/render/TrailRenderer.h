#pragma once
// A ribbon that follows its object: the positions of the last `Lifetime` seconds, facing the camera,
// narrowing and fading towards the tail. Points are recorded when the object moves, not every frame.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/FreshOnCopy.h"

namespace cubeisles {

class TrailRenderer : public Component {
    CUBEISLES_COMPONENT(TrailRenderer)
public:
    float Lifetime = 0.35f;   ///< seconds a point stays (game time)
    float StartWidth = 0.5f;  ///< width at the head
    float EndWidth = 0.0f;    ///< width at the tail
    Color StartColor{1, 1, 1, 0.85f};
    Color EndColor{1, 1, 1, 0.0f};
    float MinVertexDistance = 0.15f;  ///< a new point only after moving this far
    bool Emitting = true;             ///< false: no new points; the old ones still fade out

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer&) = default;

    /// Forgets every point (after a teleport, or when a pooled object is reused).
    void Clear();
    std::size_t PointCount() const { return _state->Points.size(); }

    // --- for the renderer ---
    /// Drops points older than Lifetime; `now` is the game time.
    void Expire(double now);
    /// Appends the ribbon as a triangle strip seen from `eye`; returns the vertices written.
    std::uint32_t AppendStrip(std::vector<TrailVertex>& out, Vector3 eye, double now) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

private:
    friend class Renderer;

    struct Point {
        Vector3 Position;
        double Born;  ///< game time when recorded
    };
    struct State {
        std::vector<Point> Points;  ///< oldest first; the last one follows the object
        std::int32_t RenderSlot = -1;
    };
    void Record();

    FreshOnCopy<State> _state;
};

}  // namespace cubeisles
