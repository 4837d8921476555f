#pragma once
// Something that holds a subscription or resource until it is disposed.

namespace cubeisles {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace cubeisles
