#include "game/session/StageHelper.h"

#include <algorithm>

namespace cubeisles {

int StageHelper::GetStageId(int currentLevel, int stageNo) {
    // Closed form of the sum: 1 + 2 + 3 for the first three levels, then 4 each.
    const int earlier = std::max(0, currentLevel - 1);
    const int small = std::min(earlier, 3);
    return stageNo + small * (small + 1) / 2 + 4 * (earlier - small);
}

}  // namespace cubeisles
