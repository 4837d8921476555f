/*
 * Turns form fields into one name=value&name=value text and back. Encoding sizes the buffer for
 * the worst case first, then appends each name and value byte by byte. Decoding splits at the raw
 * "&" and "=" before it undoes the escapes, so a "%26" or "%3D" inside a value never splits a
 * field.
 */
#include "platform/io/FormEncoding.h"

namespace cubeisles {
namespace {

bool StandsAsItIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> DecodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" fails here, while in "a%41" i is 1 and 3
            // < 4 passes.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign, which stays one because output is not
            // scanned again.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

namespace {

/// Appends `text` percent-encoded to `out`, so that a whole form is written into one buffer.
void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        // Unsigned, so that the shift below gives an index of 0 to 15 for bytes above 0x7F too:
        // 0xC3 becomes "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (StandsAsItIs(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

}  // namespace

std::string FormEncoding::EncodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    AppendEncoded(out, text);
    return out;
}

std::string FormEncoding::Encode(const FormFields& fields) {
    std::size_t size = 0;
    for (const auto& field : fields) size += 3 * (field.Name.size() + field.Value.size()) + 2;
    std::string body;
    body.reserve(size);
    for (const auto& field : fields) {
        // Even a field with empty name and value writes "=", so an empty body means the first
        // field.
        if (!body.empty()) body += '&';
        AppendEncoded(body, field.Name);
        body += '=';
        AppendEncoded(body, field.Value);
    }
    return body;
}

std::optional<FormFields> FormEncoding::Decode(std::string_view body) {
    FormFields fields;
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        // Without the npos test, amp + 1 would wrap to 0 and the loop would never end.
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first "=" splits: "a=b=c" has the value "b=c", and "a" alone has an empty one.
        std::size_t eq = pair.find('=');
        auto name = DecodeComponent(pair.substr(0, eq));
        auto value = DecodeComponent(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        fields.push_back({std::move(*name), std::move(*value)});
    }
    return fields;
}

}  // namespace cubeisles
