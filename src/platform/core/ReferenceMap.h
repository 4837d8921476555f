#pragma once
// The original-to-copy table of one instantiation: every object and component of the copied tree mapped
// to its copy, so that references between parts of a template point between the parts of each copy.

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace cubeisles {

class ReferenceMap {
public:
    /// Starts empty, on storage an earlier instantiation gave back: copying an island records
    /// thousands of parts, and a node each would make the heap the busiest part of the copy.
    ReferenceMap();
    ~ReferenceMap();
    ReferenceMap(const ReferenceMap&) = delete;
    ReferenceMap& operator=(const ReferenceMap&) = delete;

    /// Records that `copy` was made from `original` (a later record of the same original wins).
    void Add(const Object* original, Object* copy) {
        _copies.push_back({original, static_cast<std::uint32_t>(_copies.size()), copy});
        _sorted = false;
    }
    /// The copy of `original`; none when it lies outside the copied tree.
    Object* CopyOf(const Object* original) const;

    /// Points a reference into the copied tree at the copy; one pointing outside (or at nothing) stays.
    template <class T>
    void Remap(WeakRef<T>& ref) const {
        T* target = ref.Get();
        if (!target) return;
        // A copy is made by the original's own type, so it is a T whenever the original is.
        if (auto* copy = dynamic_cast<T*>(CopyOf(target))) ref = WeakRef<T>(copy);
    }
    template <class T>
    void Remap(std::vector<WeakRef<T>>& refs) const {
        for (auto& ref : refs) Remap(ref);
    }

    struct Entry {
        const Object* Original;
        std::uint32_t Order;
        Object* Copy;
    };

private:
    // Sorted by original (then order of recording) when first looked up after a record.
    mutable std::vector<Entry> _copies;
    mutable bool _sorted = true;
};

}  // namespace cubeisles
