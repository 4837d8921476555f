#pragma once
// A scene component with one instance that others reach through Instance(). The accessor only finds an
// existing component; it never creates one, and reports a missing one as an error.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"

namespace cubeisles {

template <class T>
class SingletonBehaviour : public Component {
public:
    /// The scene's T, or none (with an error in the log) when the scene has none.
    static T* Instance() {
        if (T* known = _instance.Get()) return known;
        T* found = Engine::ActiveScene().FindObjectOfType<T>();
        if (!found) {
            PlatformLog::Write(LogKind::Error, std::string("An instance of ") + T::StaticTypeName() +
                                                   " is needed in the scene, but there is none.");
            return nullptr;
        }
        _instance = WeakRef<T>(found);
        return found;
    }

protected:
    static inline WeakRef<T> _instance;
};

}  // namespace cubeisles
