/*
 * Names the navigation enums for log lines; a value outside the enumerators reads as "Queue" or
 * "None".
 */
#include "navigation/NavigationType.h"

namespace cubeisles {

const char* ToString(NavigationType type) {
    return type == NavigationType::Stack ? "Stack" : "Queue";
}

const char* ToString(PanelTransitionType type) {
    switch (type) {
        case PanelTransitionType::Slide:
            return "Slide";
        case PanelTransitionType::Crossfade:
            return "Crossfade";
        case PanelTransitionType::None:
            break;
    }
    return "None";
}

}  // namespace cubeisles
