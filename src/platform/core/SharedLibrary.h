#pragma once
// A shared library opened while the program runs rather than when it starts: what only some runs use
// (a window, sound, video decoding) is loaded, with everything it depends on, by the first run that needs
// it, so that a headless run never pays for loading and relocating it.

#include <initializer_list>
#include <string>

namespace cubeisles {

class SharedLibrary {
public:
    /// Opens the first of `names` that loads (its symbols kept to itself). Open stays false, with the
    /// loader's reason in Error(), when none does.
    explicit SharedLibrary(std::initializer_list<const char*> names);
    // Never closed: a library may have started threads or left exit handlers that must outlive it.
    ~SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Open() const { return _handle != nullptr; }
    const std::string& Error() const { return _error; }
    /// The address of a symbol of the library or of what it depends on; null when it has none.
    void* Symbol(const char* name) const;

    /// Points `fn` at the function `name`; false (and `name` added to `missing`) when the library lacks it.
    template <class F>
    bool Bind(F& fn, const char* name, std::string& missing) const {
        fn = reinterpret_cast<F>(Symbol(name));
        if (fn) return true;
        missing += missing.empty() ? name : std::string(", ") + name;
        return false;
    }

private:
    void* _handle = nullptr;
    std::string _error;
};

/// A table of functions bound from shared libraries, or why it could not be.
template <class Table>
struct BoundFunctions {
    Table Functions;
    std::string Error;  ///< empty when every function was bound

    const Table* Get(std::string* error) const {
        if (!Error.empty() && error) *error = Error;
        return Error.empty() ? &Functions : nullptr;
    }
};

}  // namespace cubeisles
