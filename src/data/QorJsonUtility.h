#pragma once
// JSON text helpers of the framework.

#include <string>
#include <string_view>

namespace cubeisles {

class QorJsonUtility {
public:
    /// An object text with one member holding `value` unchanged: `{ "rewards": [1] }` for "rewards" and
    /// `[1]`. Used to give a bare JSON array a root the field serializer can read.
    static std::string WrapAsObject(std::string_view rootPropertyName, std::string_view value);
};

}  // namespace cubeisles
