#pragma once
// How the game-master client reads loosely typed server values. Every JSON value has a text (a number's
// decimal form, a string's own characters, True or False for a boolean), and integers, decimals and
// booleans are read from that text, so the server may send 300 or "300" and mean the same.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/JsonValue.h"

namespace cubeisles {

class QorGmValueText {
public:
    /// The text of a value: a number in shortest decimal form, a string as it is, "True"/"False", empty
    /// for null, and the compact JSON of an array or object.
    static std::string TextOf(const JsonValue& value);
    /// A 32-bit integer: optional blanks around, an optional sign, decimal digits; none otherwise or when
    /// out of range.
    static std::optional<std::int32_t> ReadInt(std::string_view text);
    /// A finite decimal number in invariant notation ("1.5", "-2", "3e2"); none otherwise.
    static std::optional<float> ReadFloat(std::string_view text);
    /// "true" or "false" in any letter case, blanks around allowed; none otherwise.
    static std::optional<bool> ReadBool(std::string_view text);
    /// The shortest decimal text that reads back as the same float ("0.1", "1.3", "300").
    static std::string FloatText(float value);
    /// The same for a double.
    static std::string DoubleText(double value);
};

}  // namespace cubeisles
