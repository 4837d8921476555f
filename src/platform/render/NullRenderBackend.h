#pragma once
// The backend of headless runs: it touches no graphics API, so tests and simulations run anywhere,
// while the renderer's bookkeeping (registrations, batches, draw-call counts) stays exactly as drawn.

#include <utility>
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
    void CreateTexture(TextureId id, const Image& image) override;

    /// Lists carried out so far (screen and targets together).
    int ExecutedLists() const { return _executed; }
    /// Width and height of the picture given for texture `id`; 0 x 0 when none was given.
    std::pair<int, int> TextureSize(TextureId id) const;
    /// Pictures given so far (a replaced one counts again).
    int TexturesCreated() const { return _texturesCreated; }

private:
    int _executed = 0;
    int _texturesCreated = 0;
    std::vector<std::pair<int, int>> _textureSizes;  ///< index = texture id
    std::vector<bool> _targets{false};               ///< index = id; slot 0 stands for the screen
};

}  // namespace cubeisles
