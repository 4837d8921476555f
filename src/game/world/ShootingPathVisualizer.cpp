/*
 * Samples the aimed path into a row of marker objects and passes the positions of the shown ones
 * to the PathMarkers renderer. Start finds or adds that renderer and makes the first hidden
 * markers. Show only opens the gate, so markers appear with the next UpdatePath, while Hide
 * switches them off at once. Markers are kept and reused between updates, and the row grows when a
 * path needs more.
 */
#include "game/world/ShootingPathVisualizer.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/render/PathMarkers.h"

namespace cubeisles {

void ShootingPathVisualizer::Start() {
    PathMarkers* renderer = GetGameObject()->GetComponent<PathMarkers>();
    if (!renderer) renderer = GetGameObject()->AddComponent<PathMarkers>();
    _renderer = renderer;
    while (static_cast<int>(sampleVisualizers.size()) < kInitialMarkers) MakeMarker()->SetActive(false);
    Publish();
}

GameObject* ShootingPathVisualizer::MakeMarker() {
    GameObject* marker = sampleTemplate ? GameObject::Instantiate(sampleTemplate.Get(), GetGameObject())
                                        : GameObject::Create("PathMarker", GetGameObject());
    sampleVisualizers.push_back(marker);
    return marker;
}

void ShootingPathVisualizer::Show() {
    visualize = true;
}

void ShootingPathVisualizer::Hide() {
    visualize = false;
    for (auto& m : sampleVisualizers)
        if (GameObject* marker = m.Get()) marker->SetActive(false);
    Publish();
}

void ShootingPathVisualizer::UpdatePath(const Path& path) {
    if (!visualize || stepRate <= 0) return;
    Vector3 last = GetGameObject()->Position();
    std::size_t k = 0;
    for (int j = 1; j <= stepRate; ++j) {
        const Vector3 p = SimpleBezier::GetPoint(path, static_cast<float>(j) / static_cast<float>(stepRate));
        // The distance is measured from the last placed marker, not the last sample, so short
        // steps add up: on a straight line with samples 0.5 apart and a spacing of 1.2, each third
        // sample (1.5) gets a marker.
        if (Vector3::Distance(p, last) < sampleDistance) continue;
        GameObject* marker = k < sampleVisualizers.size() ? sampleVisualizers[k].Get() : nullptr;
        if (!marker) {
            // Here k is at most the row's size, so a marker that MakeMarker appends lands in slot
            // k.
            marker = k < sampleVisualizers.size() ? nullptr : MakeMarker();
            if (!marker) {  // a marker destroyed from outside is replaced in its slot
                marker = GameObject::Create("PathMarker", GetGameObject());
                sampleVisualizers[k] = marker;
            }
        }
        marker->SetPosition(p);
        marker->SetActive(true);
        ++k;
        last = p;
    }
    // Markers left over from a longer path are hidden, not destroyed, so the next update can use
    // them again.
    for (; k < sampleVisualizers.size(); ++k)
        if (GameObject* marker = sampleVisualizers[k].Get()) marker->SetActive(false);
    Publish();
}

int ShootingPathVisualizer::ActiveMarkers() const {
    int n = 0;
    for (auto& m : sampleVisualizers)
        if (GameObject* marker = m.Get(); marker && marker->ActiveSelf()) ++n;
    return n;
}

void ShootingPathVisualizer::Publish() {
    PathMarkers* renderer = _renderer.Get();
    // Until Start has set the renderer, the markers change but nothing is published.
    if (!renderer) return;
    _published.clear();
    for (auto& m : sampleVisualizers)
        if (GameObject* marker = m.Get(); marker && marker->ActiveSelf())
            _published.push_back(marker->Position());
    renderer->SetPoints(_published);
}

void ShootingPathVisualizer::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(sampleTemplate);
}

}  // namespace cubeisles
