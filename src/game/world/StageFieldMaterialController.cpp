#include "game/world/StageFieldMaterialController.h"

#include "platform/render/Renderer.h"
#include "runtime/QorLog.h"

namespace cubeisles {

int StageFieldMaterialController::ColorIndexFor(int playerLevel, int colorCount) {
    if (colorCount <= 0) return -1;
    const int index = (playerLevel - 1) % colorCount;
    return index < 0 ? index + colorCount : index;
}

void StageFieldMaterialController::SetStageFieldMaterialColor(int playerLevel) {
    const int index = ColorIndexFor(playerLevel, static_cast<int>(_colors.size()));
    if (index < 0) {
        static const QorLog log{"StageFieldMaterialController", DebugLevels::Warning};
        log.Warning("No stage field colours are set!");
        return;
    }
    Renderer& renderer = Renderer::Instance();
    Material material = renderer.GetMaterial(_stageFieldMaterial);
    material.Albedo = _colors[static_cast<std::size_t>(index)];
    renderer.SetMaterial(_stageFieldMaterial, material);
}

}  // namespace cubeisles
