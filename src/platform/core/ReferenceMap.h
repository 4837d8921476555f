#pragma once
// The original-to-copy table of one instantiation: every object and component of the copied tree mapped
// to its copy, so that references between parts of a template point between the parts of each copy.

#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace cubeisles {

class ReferenceMap {
public:
    /// Records that `copy` was made from `original`.
    void Add(const Object* original, Object* copy) { _copies[original] = copy; }
    /// The copy of `original`; none when it lies outside the copied tree.
    Object* CopyOf(const Object* original) const {
        auto it = _copies.find(original);
        return it == _copies.end() ? nullptr : it->second;
    }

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

private:
    std::unordered_map<const Object*, Object*> _copies;
};

}  // namespace cubeisles
