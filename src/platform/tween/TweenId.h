#pragma once
// The identity of one tween or sequence held by the TweenManager: a slot index and the slot's
// generation when the tween was made. A killed or finished tween's slot moves to the next generation,
// so every id taken before reads as dead instead of reaching whatever uses the slot next.

#include <cstdint>

namespace cubeisles {

struct TweenId {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;  ///< 0 is never a live tween: a default id is "none"
    bool operator==(const TweenId&) const = default;
    explicit operator bool() const { return Generation != 0; }
};

}  // namespace cubeisles
