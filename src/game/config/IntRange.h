#pragma once
// An integer range given as a start and a length (in percent for the quality resolution ranges).

namespace cubeisles {

struct IntRange {
    int Start = 0;   ///< first value
    int Length = 0;  ///< count of values
    /// Start + Length.
    int End() const { return Start + Length; }
    bool operator==(const IntRange&) const = default;
};

}  // namespace cubeisles
