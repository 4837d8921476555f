#pragma once
// Holds a component's run-time state so that a copy (a pooled or instantiated clone) starts with a
// fresh default state instead of the original's particles, trail points or registrations, while the
// component's settings are still copied by the ordinary copy constructor.

#include <utility>

namespace cubeisles {

template <class T>
class FreshOnCopy {
public:
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }

    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }

private:
    T _value{};
};

}  // namespace cubeisles
