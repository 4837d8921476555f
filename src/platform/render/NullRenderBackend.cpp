#include "platform/render/NullRenderBackend.h"

#include "platform/core/PlatformLog.h"

namespace cubeisles {

void NullRenderBackend::Execute(const DrawList& /*list*/, int /*target*/) {
    ++_executed;
}

int NullRenderBackend::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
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

}  // namespace cubeisles
