#pragma once
// A plain class with one process-wide instance, made with its parameterless constructor on first use.

namespace cubeisles {

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
};

}  // namespace cubeisles
