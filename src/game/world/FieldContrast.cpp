/*
 * Scores field colours against island palettes. A design's cubes are counted per material and
 * stored as Lab colours with shares that add up to 1. Against turns a palette and a field into a
 * mean distance and a close share, Shortfall folds those two into one number, and
 * ChooseFieldColour looks for the field whose worst island has the smallest.
 */
#include "game/world/FieldContrast.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace cubeisles {
namespace {

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LabCurve(float t) {
    // Below this cut-off CIELAB replaces the cube root, whose slope grows without bound near zero,
    // with a straight line that meets it there. Black gives 16/116, which ToLab turns into an L of
    // 0.
    constexpr float kEpsilon = 216.0f / 24389.0f, kKappa = 24389.0f / 27.0f;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f;
}

}  // namespace

float FieldContrast::Shortfall() const {
    // Each excess is divided by its own limit so the two can be added: a close share of 0.5 gives
    // 1, a mean of 15 gives 0.5, together 1.5.
    const float share = std::max(0.0f, CloseShare - kMaxCloseShare) / kMaxCloseShare;
    const float mean = std::max(0.0f, kMinMeanDistance - MeanDistance) / kMinMeanDistance;
    return share + mean;
}

LabColor FieldContrast::ToLab(Color srgb) {
    const float r = Linear(std::clamp(srgb.r, 0.0f, 1.0f)), g = Linear(std::clamp(srgb.g, 0.0f, 1.0f)),
                b = Linear(std::clamp(srgb.b, 0.0f, 1.0f));
    // sRGB primaries to XYZ, relative to the D65 white.
    const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
    const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
    const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
    const float fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float FieldContrast::Distance(LabColor a, LabColor b) {
    const float dl = a.L - b.L, da = a.A - b.A, db = a.B - b.B;
    return std::sqrt(dl * dl + da * da + db * db);
}

IslandPalette::IslandPalette(const IslandTemplateData& design) {
    std::map<std::uint16_t, std::size_t> counts;
    std::size_t total = 0;
    for (const CubeModel& cube : design.VoxelVolume.Cubes) {
        // A cube whose material is out of range enters neither count, so it cannot index past the
        // materials and the shares still add up to 1.
        if (cube.Material >= design.Materials.size()) continue;
        ++counts[cube.Material];
        ++total;
    }
    // When no cube was counted this loop has nothing to visit, so `total` is not zero where it
    // divides.
    for (const auto& [material, count] : counts)
        _entries.push_back({FieldContrast::ToLab(design.Materials[material].Albedo),
                            static_cast<float>(count) / static_cast<float>(total)});
}

FieldContrast IslandPalette::Against(Color field) const {
    FieldContrast contrast;
    if (_entries.empty()) return contrast;
    const LabColor lab = FieldContrast::ToLab(field);
    // The far default has to go before the weighted sum starts; an empty palette has already
    // returned with it and so passes on every field.
    contrast.MeanDistance = 0;
    for (const Entry& entry : _entries) {
        const float distance = FieldContrast::Distance(entry.Lab, lab);
        contrast.MeanDistance += entry.Share * distance;
        if (distance < FieldContrast::kCloseDistance) contrast.CloseShare += entry.Share;
    }
    return contrast;
}

int ChooseFieldColour(const std::vector<Color>& fields, int preferred,
                      const std::vector<const IslandPalette*>& islands) {
    const int count = static_cast<int>(fields.size());
    if (count == 0) return -1;
    // The second modulo lifts negative values into range: -1 with 5 fields stays -1 after the
    // first and becomes 4.
    const int start = ((preferred % count) + count) % count;
    int best = start;
    float bestShortfall = 0;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        float worst = 0;
        for (const IslandPalette* island : islands)
            if (island)
                worst = std::max(worst, island->Against(fields[static_cast<std::size_t>(index)]).Shortfall());
        // The clamps in Shortfall give exactly 0 for a pass, so equality is enough here. With no
        // islands, or only null ones, the first field tried is returned.
        if (worst == 0) return index;
        if (step == 0 || worst < bestShortfall) {
            best = index;
            bestShortfall = worst;
        }
    }
    return best;
}

}  // namespace cubeisles
