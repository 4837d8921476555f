#pragma once
// Whether what no one sees of a blasted island stops costing the simulation: cubes that have fallen below
// the stage field stop meeting solids, and a cleared island is hidden as soon as the camera has settled
// on the next one. On unless changed; benchmarks switch it off to measure the game as it was.

namespace cubeisles {

class UnseenDebris {
public:
    static bool Rests() { return _rests; }
    static void SetRests(bool rests) { _rests = rests; }

private:
    static inline bool _rests = true;
};

}  // namespace cubeisles
