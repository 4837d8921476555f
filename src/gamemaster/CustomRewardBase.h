#pragma once
// What a server reward contains, one subclass per reward kind: the (element name, amount) pairs a reward
// popup shows, a descriptor that tells which rewards are of one kind (and are merged), a validity check,
// and the merge itself. The game registers its kinds through the type mapper's RewardDTO <-> RewardData
// mappers.

#include <string>
#include <utility>
#include <vector>

namespace cubeisles {

class CustomRewardBase {
public:
    virtual ~CustomRewardBase() = default;
    virtual std::vector<std::pair<std::string, int>> Enumerate() const = 0;
    virtual std::string GetDescriptor() const = 0;
    virtual bool Validate() const = 0;
    /// Adds a reward of the same kind into this one.
    virtual void Merge(const CustomRewardBase& similarReward) = 0;
};

}  // namespace cubeisles
