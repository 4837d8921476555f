#pragma once
// The authored timing of an island's key, with its defaults: read from island content and held by the key
// component, so each value has one default in one place.

namespace cubeisles {

struct KeySettings {
    float _idleAnimationDuration = 2.4f;      ///< seconds of one turn
    float _collectAnimationDuration = 0.75f;  ///< seconds of the flight to the counter
};

}  // namespace cubeisles
