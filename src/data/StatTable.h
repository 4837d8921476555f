#pragma once
// The table of a stats store: stat objects by key, iterated in the order they were added (the load and
// save order). Shared between the store and the record that supplies it.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/BaseStat.h"

namespace cubeisles {

class StatTable {
public:
    using Entry = std::pair<std::string, std::unique_ptr<BaseStat>>;

    /// Adds a stat under `key`; a key already present keeps its first stat and the new one is dropped.
    template <class Stat>
    Stat& Add(std::string key, std::unique_ptr<Stat> stat) {
        if (auto* existing = Find(key)) return static_cast<Stat&>(*existing);
        Stat& added = *stat;
        _index.emplace(key, _entries.size());
        _entries.emplace_back(std::move(key), std::move(stat));
        return added;
    }
    template <class Stat, class... Args>
    Stat& Emplace(std::string key, Args&&... args) {
        return Add(std::move(key), std::make_unique<Stat>(std::forward<Args>(args)...));
    }

    /// The stat under `key`, or none.
    BaseStat* Find(const std::string& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : _entries[it->second].second.get();
    }
    bool Contains(const std::string& key) const { return _index.count(key) != 0; }
    std::size_t Count() const { return _entries.size(); }

    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace cubeisles
