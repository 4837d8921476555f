#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace cubeisles {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // Every symbol bound now: a library that lacks one fails here, not at its first call.
        _handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (_handle) {
            _error.clear();
            return;
        }
        const char* why = ::dlerror();
        if (!_error.empty()) _error += "; ";
        _error += why ? why : name;
    }
    if (names.size() == 0) _error = "no library named";
}

void* SharedLibrary::Symbol(const char* name) const {
    if (!_handle) return nullptr;
    return ::dlsym(_handle, name);
}

}  // namespace cubeisles
