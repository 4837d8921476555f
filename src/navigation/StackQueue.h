#pragma once
// A wait list that is both a stack and a queue: Push puts an element at the front (it comes out next),
// Enqueue at the back (it comes out after everything already waiting). The popup manager keeps its
// waiting popups in one.

#include <cstddef>
#include <functional>
#include <list>
#include <optional>

namespace cubeisles {

template <class T, class Equal = std::equal_to<T>>
class StackQueue {
public:
    using const_iterator = typename std::list<T>::const_iterator;

    /// Adds at the front.
    void Push(T obj) { _linkedList.push_front(std::move(obj)); }
    /// Adds at the back.
    void Enqueue(T obj) { _linkedList.push_back(std::move(obj)); }
    /// Removes and returns the front; nothing when empty.
    std::optional<T> Pop() {
        if (_linkedList.empty()) return std::nullopt;
        T front = std::move(_linkedList.front());
        _linkedList.pop_front();
        return front;
    }
    /// The front, left in place; nothing when empty.
    std::optional<T> PeekStack() const {
        if (_linkedList.empty()) return std::nullopt;
        return _linkedList.front();
    }
    /// Whether an element equal to `obj` (by `Equal`) is waiting.
    bool CheckIfExists(const T& obj) const {
        for (const T& e : _linkedList)
            if (Equal{}(e, obj)) return true;
        return false;
    }
    int Count() const { return static_cast<int>(_linkedList.size()); }
    void Clear() { _linkedList.clear(); }

    /// Front to back.
    const_iterator begin() const { return _linkedList.begin(); }
    const_iterator end() const { return _linkedList.end(); }

private:
    std::list<T> _linkedList;
};

}  // namespace cubeisles
