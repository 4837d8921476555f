#pragma once
// The aim markers: a row of marker objects placed along the aimed path at least `sampleDistance` apart.
// The markers are drawn as small round dots, full at the launcher and fading towards the target, by a
// PathMarkers renderer on the same object (one is added when there is none).

#include <vector>

#include "game/world/LaunchPath.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class GameObject;
class PathMarkers;

class ShootingPathVisualizer : public Component {
    CUBEISLES_COMPONENT(ShootingPathVisualizer)
public:
    static constexpr int kInitialMarkers = 10;

    WeakRef<GameObject> sampleTemplate;                  ///< the marker object (none: an empty object)
    float sampleDistance = 1.2f;                         ///< least spacing between markers
    int stepRate = 40;                                   ///< curve samples per update
    std::vector<WeakRef<GameObject>> sampleVisualizers;  ///< marker objects, made in advance
    bool visualize = false;

    ShootingPathVisualizer() = default;
    // Markers belong to one visualizer; a copy makes its own at its start.
    ShootingPathVisualizer(const ShootingPathVisualizer& other)
        : Component(other),
          sampleTemplate(other.sampleTemplate),
          sampleDistance(other.sampleDistance),
          stepRate(other.stepRate),
          visualize(other.visualize) {}

    void Show();
    /// Places the markers along `path`; does nothing while hidden.
    void UpdatePath(const Path& path);
    /// Hides every marker.
    void Hide();
    /// Markers that are shown now.
    int ActiveMarkers() const;

protected:
    void Start() override;

private:
    GameObject* MakeMarker();
    void Publish();

    WeakRef<PathMarkers> _renderer;
};

}  // namespace cubeisles
