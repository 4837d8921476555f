/*
 * Stands in for a graphics backend by counting lists and remembering target slots and picture
 * sizes, without drawing.
 */
#include "platform/render/NullRenderBackend.h"

#include "platform/core/PlatformLog.h"

namespace cubeisles {

void NullRenderBackend::Execute(const DrawList& /*list*/, int /*target*/) {
    ++_executed;
}

int NullRenderBackend::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Slot 0 is taken from the start, so the first target gets id 1 and 0 can mean failure.
    // Released slots are not reused.
    _targets.push_back(true);
    return static_cast<int>(_targets.size() - 1);
}

void NullRenderBackend::ReleaseTarget(int target) {
    if (target > 0 && target < static_cast<int>(_targets.size())) _targets[target] = false;
}

bool NullRenderBackend::ReadPixels(int /*target*/, Image& /*out*/) {
    PlatformLog::Write(LogKind::Warning, "Renderer: the null renderer draws no pixels to read");
    return false;
}

void NullRenderBackend::CreateTexture(TextureId id, const Image& image) {
    if (id == 0) return;
    // Ids may arrive in any order: a first id of 5 makes six entries, and the skipped ones read 0
    // x 0.
    if (id >= _textureSizes.size()) _textureSizes.resize(static_cast<std::size_t>(id) + 1, {0, 0});
    _textureSizes[id] = {image.Width(), image.Height()};
    ++_texturesCreated;
}

std::pair<int, int> NullRenderBackend::TextureSize(TextureId id) const {
    return id < _textureSizes.size() ? _textureSizes[id] : std::pair<int, int>{0, 0};
}

}  // namespace cubeisles
