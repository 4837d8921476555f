#pragma once
// A sequence handed out together with its count (the count is given, not computed from the items).

#include <utility>
#include <vector>

namespace cubeisles {

template <class T>
struct EnumerableResult {
    EnumerableResult() = default;
    EnumerableResult(std::vector<T> items, int count) : Items(std::move(items)), Count(count) {}
    std::vector<T> Items;
    int Count = 0;
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }
};

}  // namespace cubeisles
