#pragma once
// How a content enters the wait list, and how one panel hands over to the next.

#include <cstdint>

namespace cubeisles {

/// Where a registered popup goes in the wait list.
enum class NavigationType : std::uint8_t {
    Queue = 0,  ///< after every popup already waiting
    Stack = 1,  ///< in front of them: it opens next
};

/// The animation with which a panel comes in (and the one it leaves with, chosen together with the
/// panel that replaces it).
enum class PanelTransitionType : std::uint8_t {
    None = 0,
    Slide = 9,
    Crossfade = 10,
};

/// "Queue" or "Stack", for logs.
const char* ToString(NavigationType type);
/// "None", "Slide" or "Crossfade", for logs.
const char* ToString(PanelTransitionType type);

}  // namespace cubeisles
