#pragma once
// application/x-www-form-urlencoded bodies: named fields in the order given, each name and value
// percent-encoded as UTF-8 bytes. Letters, digits and "-._~" stand as they are, a space becomes "+",
// every other byte becomes "%XX" with upper-case hex, which is what the common server-side decoders and
// browsers' form submission expect.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cubeisles {

/// One field of a form; names may repeat, order is kept.
struct FormField {
    std::string Name;
    std::string Value;
    bool operator==(const FormField&) const = default;
};

using FormFields = std::vector<FormField>;

class FormEncoding {
public:
    /// "name=value&name=value", fields in order.
    static std::string Encode(const FormFields& fields);
    /// One name or value, encoded.
    static std::string EncodeComponent(std::string_view text);
    /// Reads an encoded body back into its fields; none when a "%" is not followed by two hex digits.
    static std::optional<FormFields> Decode(std::string_view body);
};

}  // namespace cubeisles
