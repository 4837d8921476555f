#pragma once
// Anything a weighted draw can pick: a skin of the catalogue, a reward of the loot boxes and coin prizes,
// a box of the prize machine.

namespace cubeisles {

class IWeighted {
public:
    virtual ~IWeighted() = default;
    /// The entry's weight; only positive weights can be drawn (a negative one still lowers the total).
    virtual float Weight() const = 0;
};

}  // namespace cubeisles
