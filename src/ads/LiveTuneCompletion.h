#pragma once
// The moment live quality tuning ends, as the rewarded-video buttons hear it. The live tuner raises it
// when its search completes (once per run).

#include "platform/core/Event.h"

namespace cubeisles {

struct LiveTuneCompletion {
    static inline Event<> TuningCompleted;
};

}  // namespace cubeisles
