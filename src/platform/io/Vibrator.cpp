/*
 * Keeps one process-wide pointer to the vibrator in use, with a shared recorder as the fallback.
 */
#include "platform/io/Vibrator.h"

namespace cubeisles {
namespace {
IVibrator*& CurrentSlot() {
    static IVibrator* current = nullptr;
    return current;
}
}  // namespace

IVibrator& Vibrator::Current() {
    return CurrentSlot() ? *CurrentSlot() : Desktop();
}

// Does not take ownership: the vibrator must stay alive while it is set.
void Vibrator::SetCurrent(IVibrator* vibrator) {
    CurrentSlot() = vibrator;
}

RecordingVibrator& Vibrator::Desktop() {
    static RecordingVibrator desktop;
    return desktop;
}

}  // namespace cubeisles
