#pragma once
// Base of everything that lives in a scene (objects and components): a name and a generation-checked
// handle, so that weak references to destroyed things read as none instead of dangling.

#include <cstdint>
#include <string>
#include <vector>

namespace cubeisles {

/// Index into the process-wide object table plus the generation of the slot when the handle was taken.
struct ObjectHandle {
    std::uint32_t Index = 0;       ///< 0 is never a live object
    std::uint32_t Generation = 0;  ///< bumped whenever a slot is reused
    bool operator==(const ObjectHandle&) const = default;
};

class Object {
public:
    virtual ~Object();

    ObjectHandle Handle() const { return _handle; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// True once destruction has been requested (the object goes at the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }

    /// Resolves a handle; none when the object is gone.
    static Object* Resolve(ObjectHandle handle);

protected:
    Object();
    explicit Object(std::string name);
    // A copy is a new object with a new handle: handles are identities, never shared.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    bool _destroyRequested = false;

private:
    std::string _name;
    ObjectHandle _handle;
};

/// A non-owning reference that reads as none once its object is destroyed; cheap to copy.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) : _handle(object ? object->Handle() : ObjectHandle{}) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const WeakRef& other) const { return _handle == other._handle; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectHandle Handle() const { return _handle; }
    void Reset() { _handle = {}; }

private:
    ObjectHandle _handle;
};

}  // namespace cubeisles
