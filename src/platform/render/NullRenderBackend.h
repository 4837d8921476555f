#pragma once
// The backend of headless runs: it touches no graphics API, so tests and simulations run anywhere,
// while the renderer's bookkeeping (registrations, batches, draw-call counts) stays exactly as drawn.

#include <vector>

#include "platform/render/RenderBackend.h"

namespace cubeisles {

class NullRenderBackend : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    bool DrawsPixels() const override { return false; }
    void Execute(const DrawList& list, int target) override;
    int CreateTarget(int width, int height) override;
    void ReleaseTarget(int target) override;
    bool ReadPixels(int target, Image& out) override;

    /// Lists carried out so far (screen and targets together).
    int ExecutedLists() const { return _executed; }

private:
    int _executed = 0;
    std::vector<bool> _targets{false};  ///< index = id; slot 0 stands for the screen
};

}  // namespace cubeisles
