/*
 * Picks a colour index from the player's level and the palettes of the level's islands, then
 * writes that colour into the shared field material. The level gives the preferred index and
 * ChooseFieldColour has the final say. Palettes are cached by design Id, so repeated levels do not
 * sum them up again.
 */
#include "game/world/StageFieldMaterialController.h"

#include "platform/render/Renderer.h"
#include "runtime/QorLog.h"

namespace cubeisles {

int StageFieldMaterialController::ColorIndexFor(int playerLevel, int colorCount) {
    if (colorCount <= 0) return -1;
    const int index = (playerLevel - 1) % colorCount;
    // The remainder keeps the sign of a negative level offset: with 7 colours, level 8 gives 0,
    // and level 0 gives -1, which becomes 6.
    return index < 0 ? index + colorCount : index;
}

std::vector<Color> StageFieldMaterialController::ShippedColors() {
    // Pale, so that any island's colours stand out, and far enough apart that consecutive levels differ.
    std::vector<Color> colors;
    for (unsigned rgb : {0xB8EBD0u, 0xBFDDFBu, 0xD9CCF7u, 0xFFD9C2u, 0xC2F0E4u, 0xF7F0B5u, 0xF9CFE0u})
        colors.push_back(Color::Hex(rgb));
    return colors;
}

const IslandPalette& StageFieldMaterialController::PaletteOf(const IslandTemplateData& design) {
    // A design altered later under the same Id keeps its first palette. Map entries do not move
    // when others are added, so the pointers that ChosenColorIndex gathers stay valid.
    auto found = _palettes.find(design.Id);
    if (found == _palettes.end()) found = _palettes.emplace(design.Id, IslandPalette(design)).first;
    return found->second;
}

int StageFieldMaterialController::ChosenColorIndex(int playerLevel,
                                                   const std::vector<const IslandTemplateData*>& islands) {
    const int preferred = ColorIndexFor(playerLevel, static_cast<int>(_colors.size()));
    if (preferred < 0) return -1;
    std::vector<const IslandPalette*> palettes;
    palettes.reserve(islands.size());
    for (const IslandTemplateData* design : islands)
        if (design) palettes.push_back(&PaletteOf(*design));
    return ChooseFieldColour(_colors, preferred, palettes);
}

void StageFieldMaterialController::SetStageFieldMaterialColor(
    int playerLevel, const std::vector<const IslandTemplateData*>& islands) {
    const int index = ChosenColorIndex(playerLevel, islands);
    if (index < 0) {
        static const QorLog log{"StageFieldMaterialController", DebugLevels::Warning};
        log.Warning("No stage field colours are set!");
        return;
    }
    Renderer& renderer = Renderer::Instance();
    // The material is read first and written back whole, so its other properties survive the
    // change of colour.
    Material material = renderer.GetMaterial(_stageFieldMaterial);
    material.Albedo = _colors[static_cast<std::size_t>(index)];
    renderer.SetMaterial(_stageFieldMaterial, material);
}

}  // namespace cubeisles
