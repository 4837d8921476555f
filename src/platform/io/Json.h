#pragma once
// JSON text to and from JsonValue. Reading never throws and never trusts its input: bad text, nesting
// deeper than kMaxDepth, invalid UTF-8 and a key repeated within one object (whose earlier value would
// silently be lost) are reported as errors. Writing gives the compact form (no spaces) unless asked for
// indentation.

#include <string>
#include <string_view>

#include "platform/io/JsonValue.h"

namespace cubeisles {

class Json {
public:
    /// Deepest nesting of arrays and objects accepted when reading.
    static constexpr int kMaxDepth = 256;

    /// Reads `text` into `out`; false (with the reason in `error`, if given) when it is not valid JSON or
    /// repeats a key (`duplicate key "path.to.key"`).
    static bool TryParse(std::string_view text, JsonValue& out, std::string* error = nullptr);
    /// Reads a JSON object; false when the text is not valid JSON or not an object.
    static bool TryParseObject(std::string_view text, JsonValue::Object& out, std::string* error = nullptr);
    /// Reads a JSON array; false when the text is not valid JSON or not an array.
    static bool TryParseArray(std::string_view text, JsonValue::Array& out, std::string* error = nullptr);

    /// The compact text form: no spaces or line breaks, members in order. Invalid UTF-8 in a text is
    /// replaced by U+FFFD; numbers that are not finite are written as null.
    static std::string Write(const JsonValue& value);
    /// Appends `text` as a JSON string, spelled as Write spells it, so that a writer of a known shape
    /// can build its text into a buffer it keeps.
    static void AppendString(std::string& out, std::string_view text);
    /// Appends Write(value) to `out`.
    static void Append(std::string& out, const JsonValue& value);
    /// The indented text form.
    static std::string WritePretty(const JsonValue& value, int indent = 2);
};

}  // namespace cubeisles
