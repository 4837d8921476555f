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

/// The authored marker row, with its defaults.
struct ShootingPathVisualizerSettings {
    WeakRef<GameObject> sampleTemplate;  ///< the marker object (none: an empty object)
    float sampleDistance = 1.2f;         ///< least spacing between markers
    int stepRate = 40;                   ///< curve samples per update
    bool visualize = false;
};

/// Its authored values are its ShootingPathVisualizerSettings; markers belong to one visualizer, so a
/// copy makes its own at its start.
class ShootingPathVisualizer : public Component, public ShootingPathVisualizerSettings {
    CUBEISLES_COMPONENT(ShootingPathVisualizer)
public:
    using Settings = ShootingPathVisualizerSettings;

    static constexpr int kInitialMarkers = 10;

    std::vector<WeakRef<GameObject>> sampleVisualizers;  ///< marker objects, made in advance

    void Show();
    /// Places the markers along `path`; does nothing while hidden.
    void UpdatePath(const Path& path);
    /// Hides every marker.
    void Hide();
    /// Markers that are shown now.
    int ActiveMarkers() const;

protected:
    void Start() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    GameObject* MakeMarker();
    void Publish();

    WeakRef<PathMarkers> _renderer;
    std::vector<Vector3> _published;  ///< reused: the path is published on every drag move
};

}  // namespace cubeisles
