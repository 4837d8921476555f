/*
 * Holds one preset for the whole process, clamped when set and put back to High by an engine
 * reset.
 */
#include "platform/render/QualityPresets.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace cubeisles {
namespace {

QualityPreset& Preset() {
    static QualityPreset preset = QualityPreset::High;
    // A local static's initializer runs once, so repeated calls add no further reset hooks.
    static const bool hooked = [] {
        Engine::AddResetHook([] { Preset() = QualityPreset::High; });
        return true;
    }();
    (void)hooked;
    return preset;
}

}  // namespace

void QualityPresets::SetQualityLevel(int index) {
    Preset() = static_cast<QualityPreset>(std::clamp(index, 0, 2));
}

QualityPreset QualityPresets::Current() {
    return Preset();
}

}  // namespace cubeisles
