#pragma once
// The cover shown while a level loads: the sky, the game's name over a little stack of cubes, and a
// loading spinner. The session controller shows and hides its object directly (it is not opened through
// the overlay manager), so it lives on a canvas of its own above the popups and under the overlays.

#include "navigation/OverlayView.h"
#include "platform/core/Object.h"

namespace cubeisles {

class RectNode;

class LoadingGameOverlay : public OverlayView {
    CUBEISLES_COMPONENT(LoadingGameOverlay)
public:
    /// Above the popups (200..205), under the overlay manager's canvas (300).
    static constexpr int SortingOrder = 290;
    static constexpr float TurnsPerSecond = 0.9f;

    LoadingGameOverlay() { IsSuccess = false; }

    /// Builds the cover on its own canvas, hidden; show it with its object's SetActive.
    static LoadingGameOverlay* Create();
    /// Builds the cover under `parent`, filling it.
    static LoadingGameOverlay* Build(RectNode* parent);

    /// The ring of dots that turns while it is shown.
    RectNode* Spinner() const;

protected:
    // Real time, so the spinner turns while the game's time stands still.
    void Update() override;

private:
    WeakRef<RectNode> _spinner;
};

}  // namespace cubeisles
