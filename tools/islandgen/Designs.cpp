/*
 * Builds the design list once, on the first call, by having six category functions append in turn,
 * then returns that same list.
 */
#include "Design.h"

namespace cubeisles::islandgen {

const std::vector<DesignEntry>& AllDesigns() {
    static const std::vector<DesignEntry> designs = [] {
        std::vector<DesignEntry> out;
        AddBuildingDesigns(out);
        AddShapeDesigns(out);
        AddNatureDesigns(out);
        AddLetterDesigns(out);
        AddAnimalDesigns(out);
        AddMachineDesigns(out);
        return out;
    }();
    return designs;
}

}  // namespace cubeisles::islandgen
