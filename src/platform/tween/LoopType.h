#pragma once
// How a looping tween or sequence repeats itself.

#include <optional>
#include <string_view>

namespace cubeisles {

enum class LoopType {
    Restart,      ///< every repetition starts again from the start value
    Yoyo,         ///< repetitions alternate forward and backward (odd ones play in reverse)
    Incremental,  ///< every repetition continues from where the last ended, by the same change
};

/// The loop type of that exact name ("Restart", "Yoyo", "Incremental"); none for an unknown name.
inline std::optional<LoopType> LoopTypeFromName(std::string_view name) {
    if (name == "Restart") return LoopType::Restart;
    if (name == "Yoyo") return LoopType::Yoyo;
    if (name == "Incremental") return LoopType::Incremental;
    return std::nullopt;
}

}  // namespace cubeisles
