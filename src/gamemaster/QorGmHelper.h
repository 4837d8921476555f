#pragma once
// The envelope every game-master answer shares: a JSON object whose "ServerReturnCode" is 0 on success.

#include <optional>
#include <string_view>

#include "platform/io/JsonValue.h"

namespace cubeisles {

class QorGmHelper {
public:
    /// True when `responseText` is a JSON object whose "ServerReturnCode" reads as the integer 0.
    /// `result` holds the parsed object whenever the text is one (also when the code rejects it), and
    /// nothing otherwise. Every rejection is logged through the QorGm logger.
    static bool GetServerResult(std::string_view responseText, std::optional<JsonValue>& result);
};

}  // namespace cubeisles
