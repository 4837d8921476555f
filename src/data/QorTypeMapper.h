#pragma once
// Registry from a (source type, target type) pair to the mapper that converts between them. It starts
// empty and this game registers nothing, so every lookup gives none and callers must cope with that;
// a game that has reward kinds registers their mappers at start-up.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/ObjectMapper.h"

namespace cubeisles {

class QorTypeMapper {
public:
    /// Registers TMapper (derived from ObjectMapper<TSource, TTarget>) for the pair, replacing any other.
    template <class TSource, class TTarget, class TMapper>
    static void Register() {
        static_assert(std::is_base_of_v<ObjectMapper<TSource, TTarget>, TMapper>);
        auto& slot = Slot<TSource, TTarget>();
        if (!slot) Clearers().push_back([] { Slot<TSource, TTarget>() = nullptr; });
        slot = [] { return std::unique_ptr<ObjectMapper<TSource, TTarget>>(std::make_unique<TMapper>()); };
    }

    /// A new instance of the mapper registered for the pair, or none.
    template <class TSource, class TTarget>
    static std::unique_ptr<ObjectMapper<TSource, TTarget>> GetMapper() {
        auto& slot = Slot<TSource, TTarget>();
        return slot ? slot() : nullptr;
    }

    /// Forgets every registration.
    static void Clear() {
        for (auto& clear : Clearers()) clear();
        Clearers().clear();
    }

private:
    template <class TSource, class TTarget>
    static std::function<std::unique_ptr<ObjectMapper<TSource, TTarget>>()>& Slot() {
        static std::function<std::unique_ptr<ObjectMapper<TSource, TTarget>>()> slot;
        return slot;
    }
    static std::vector<std::function<void()>>& Clearers() {
        static std::vector<std::function<void()>> clearers;
        return clearers;
    }
};

}  // namespace cubeisles
