#pragma once
// The loading overlay ("LoadingOverlay"): a spinner of fading dots and the word LOADING on a dark plate,
// over the overlay manager's background (dimmed, or transparent when a popup prepares behind it). It
// reports opened the moment it is shown and closed the moment its close starts, so that whatever waits
// for it (the game's start, a popup's content) goes on at once while it pops out of the way.

#include <memory>

#include "navigation/OverlayView.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

class LoadingOverlay : public OverlayView {
    CUBEISLES_COMPONENT(LoadingOverlay)
public:
    /// Turns of the spinner per second of real time.
    static constexpr float TurnsPerSecond = 0.9f;

    LoadingOverlay() = default;

    /// Builds the overlay's layout under `layer`.
    static LoadingOverlay* Build(RectNode* layer);

    void OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) override;
    void Close() override;

    /// The spinning ring.
    RectNode* Spinner() const { return _spinner.Get(); }

protected:
    // Real time: the spinner keeps turning while the game is paused.
    void Update() override;

private:
    WeakRef<RectNode> _spinner;
};

}  // namespace cubeisles
