#pragma once
// The renderer's quality presets, by index: Low 0, Medium 1, High 2 (the default). Low leaves out the
// soft ground shadows under objects, the cheapest thing to lose; Medium and High draw everything. The
// resolution is chosen separately (Screen::SetResolution).

namespace cubeisles {

enum class QualityPreset { Low = 0, Medium = 1, High = 2 };

class QualityPresets {
public:
    /// Switches to the preset of `index`, limited to 0..2.
    static void SetQualityLevel(int index);
    static QualityPreset Current();
    static bool DrawsBlobShadows() { return Current() != QualityPreset::Low; }
};

}  // namespace cubeisles
