#pragma once
// Turns (level, stage) into the running stage number the progress reports use.

namespace cubeisles {

struct StageHelper {
    /// stageNo plus min(4, i) for every earlier level i; 4 is fixed, whatever MaxStageCount says.
    static int GetStageId(int currentLevel, int stageNo);
};

}  // namespace cubeisles
