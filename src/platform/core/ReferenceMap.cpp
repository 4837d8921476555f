#include "platform/core/ReferenceMap.h"

#include <algorithm>
#include <functional>

namespace cubeisles {
namespace {

// Tables given back by finished instantiations, their capacity kept. An instantiation may run inside
// another (a component's hook can instantiate), so each takes one of its own.
std::vector<std::vector<ReferenceMap::Entry>>& Spare() {
    static std::vector<std::vector<ReferenceMap::Entry>> spare;
    return spare;
}

bool Before(const ReferenceMap::Entry& a, const ReferenceMap::Entry& b) {
    const std::less<const Object*> less;
    if (a.Original != b.Original) return less(a.Original, b.Original);
    return a.Order < b.Order;
}

}  // namespace

ReferenceMap::ReferenceMap() {
    auto& spare = Spare();
    if (spare.empty()) return;
    _copies = std::move(spare.back());
    spare.pop_back();
}

ReferenceMap::~ReferenceMap() {
    _copies.clear();
    Spare().push_back(std::move(_copies));
}

Object* ReferenceMap::CopyOf(const Object* original) const {
    if (!_sorted) {
        std::sort(_copies.begin(), _copies.end(), &Before);
        _sorted = true;
    }
    // The last record of `original`: just before the first entry past all of them.
    const Entry past{original, UINT32_MAX, nullptr};
    auto it = std::upper_bound(_copies.begin(), _copies.end(), past, &Before);
    if (it == _copies.begin() || (it - 1)->Original != original) return nullptr;
    return (it - 1)->Copy;
}

}  // namespace cubeisles
