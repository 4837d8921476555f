#pragma once
// Converts a value of one type into another; the type mapper hands out registered mappers.

namespace cubeisles {

template <class TSource, class TTarget>
class ObjectMapper {
public:
    virtual ~ObjectMapper() = default;
    virtual TTarget Map(const TSource& source) = 0;
};

}  // namespace cubeisles
