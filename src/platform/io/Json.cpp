#include "platform/io/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/PlatformLog.h"

namespace cubeisles {
namespace {

using Ordered = nlohmann::ordered_json;

// Builds a JsonValue straight from parser events: no intermediate tree, and the depth limit is enforced
// before anything deep is built (the conversion and destruction of values are recursive).
class Builder {
public:
    JsonValue Root;
    std::string Error;

    bool null() { return Put(JsonValue()); }
    bool boolean(bool value) { return Put(JsonValue(value)); }
    bool number_integer(Ordered::number_integer_t value) {
        return Put(JsonValue(static_cast<std::int64_t>(value)));
    }
    bool number_unsigned(Ordered::number_unsigned_t value) {
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Put(JsonValue(static_cast<std::int64_t>(value)));
        return Put(JsonValue(static_cast<double>(value)));
    }
    bool number_float(Ordered::number_float_t value, const std::string&) { return Put(JsonValue(value)); }
    bool string(std::string& value) { return Put(JsonValue(std::move(value))); }
    bool binary(Ordered::binary_t&) {
        Error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) { return Open(true); }
    bool key(std::string& value) {
        if (IsRepeated(_open.back(), value)) {
            Error = "duplicate key \"" + PlatformLog::Excerpt(PathTo(value)) + "\"";
            return false;
        }
        _pendingKey = std::move(value);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, ...": the library's tag says nothing to
        // whoever fixes the file.
        Error = ex.what();
        if (const auto tagEnd = Error.find("] ");
            !Error.empty() && Error[0] == '[' && tagEnd != std::string::npos)
            Error.erase(0, tagEnd + 2);
        // The text quotes the token it stopped in, which for an unclosed string is the rest of the file:
        // the middle goes, and control characters are escaped, so that one broken file is still one
        // readable line.
        Error = PlatformLog::Excerpt(Error, std::string::npos);
        constexpr std::size_t kHead = 200, kTail = 80;
        if (Error.size() > kHead + kTail + 5)
            Error = Error.substr(0, kHead) + " ... " + Error.substr(Error.size() - kTail);
        return false;
    }

private:
    /// An array or object being read. Its children wait in the builder's shared lists until it closes,
    /// and then move into a container of their exact number: one allocation for each array or object,
    /// not one for each time a growing one would double (a design file holds thousands of small ones).
    struct Container {
        bool IsObject = false;
        std::size_t First = 0;  ///< where its children start in _values and _names
        std::string Key;        ///< its own name in the object around it
        /// The keys of a large object so far; small ones are searched in place.
        std::unique_ptr<std::unordered_set<std::string>> Keys;
    };
    static constexpr std::size_t kSearchedInPlace = 8;

    bool Put(JsonValue value) {
        if (_open.empty()) {
            Root = std::move(value);
            return true;
        }
        _values.push_back(std::move(value));
        _names.push_back(_open.back().IsObject ? std::move(_pendingKey) : std::string());
        return true;
    }

    /// Whether the object already has `key` (and, if not, remembers it): a repeated key is refused, as
    /// one of its values would silently be lost. Linear in the object's size overall.
    bool IsRepeated(Container& object, const std::string& key) const {
        const auto first = _names.begin() + static_cast<std::ptrdiff_t>(object.First);
        const std::size_t count = _names.size() - object.First;
        if (!object.Keys && count < kSearchedInPlace)
            return std::any_of(first, _names.end(), [&](const std::string& name) { return name == key; });
        if (!object.Keys) {
            object.Keys = std::make_unique<std::unordered_set<std::string>>();
            for (auto it = first; it != _names.end(); ++it) object.Keys->insert(*it);
        }
        return !object.Keys->insert(key).second;
    }

    /// "a.b[2].key": where `key` of the innermost open object sits (for messages only).
    std::string PathTo(const std::string& key) const {
        std::string path;
        // Each open container is the next child of the one around it.
        for (std::size_t i = 1; i < _open.size(); ++i) {
            const Container& parent = _open[i - 1];
            if (!parent.IsObject) {
                path += "[" + std::to_string(_open[i].First - parent.First) + "]";
            } else {
                if (!path.empty()) path += '.';
                path += _open[i].Key;
            }
        }
        return path.empty() ? key : path + "." + key;
    }

    bool Open(bool isObject) {
        if (static_cast<int>(_open.size()) >= Json::kMaxDepth) {
            Error = "nesting deeper than " + std::to_string(Json::kMaxDepth) + " levels";
            return false;
        }
        std::string key = !_open.empty() && _open.back().IsObject ? std::move(_pendingKey) : std::string();
        _open.push_back({isObject, _values.size(), std::move(key), nullptr});
        return true;
    }

    bool Close() {
        Container& open = _open.back();
        const std::size_t count = _values.size() - open.First;
        JsonValue value;
        if (open.IsObject) {
            JsonValue::Object members;
            members.reserve(count);
            for (std::size_t i = open.First; i < _values.size(); ++i)
                members.push_back({std::move(_names[i]), std::move(_values[i])});
            value = JsonValue(std::move(members));
        } else {
            JsonValue::Array items;
            items.reserve(count);
            for (std::size_t i = open.First; i < _values.size(); ++i) items.push_back(std::move(_values[i]));
            value = JsonValue(std::move(items));
        }
        _values.resize(open.First);
        _names.resize(open.First);
        std::string key = std::move(open.Key);
        _open.pop_back();
        if (_open.empty()) {
            Root = std::move(value);
        } else {
            _values.push_back(std::move(value));
            _names.push_back(std::move(key));
        }
        return true;
    }

    std::vector<Container> _open;
    std::vector<JsonValue> _values;   ///< the children of every open container, the innermost's last
    std::vector<std::string> _names;  ///< their member names (empty in arrays), in step with _values
    std::string _pendingKey;
};

Ordered ToLibrary(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::Null:
            return nullptr;
        case JsonValue::Kind::Bool:
            return value.AsBool();
        case JsonValue::Kind::Integer:
            return value.AsInteger();
        case JsonValue::Kind::Number:
            return value.AsNumber();
        case JsonValue::Kind::String:
            return value.AsString();
        case JsonValue::Kind::Array: {
            Ordered array = Ordered::array();
            for (const auto& item : value.Items()) array.push_back(ToLibrary(item));
            return array;
        }
        case JsonValue::Kind::Object: {
            Ordered object = Ordered::object();
            for (const auto& member : value.Members()) object[member.Key] = ToLibrary(member.Value);
            return object;
        }
    }
    return nullptr;
}

std::string Dump(const JsonValue& value, int indent) {
    return ToLibrary(value).dump(indent, ' ', false, Ordered::error_handler_t::replace);
}

// The compact form, written straight into one string: the same text as the library's dump, without
// copying the whole tree into the library's values first (events and saves are written every few
// frames). What only the library knows how to write the same way (text that is not plain ASCII, with its
// UTF-8 checks and replacements; an object with a repeated key, of which the library keeps one) is
// handed to it, that part alone.

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendAsciiString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c <= 0x1F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void AppendString(std::string& out, std::string_view text) {
    if (IsAscii(text))
        AppendAsciiString(out, text);
    else
        out += Ordered(std::string(text)).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

/// Objects up to this size are checked for a repeated key pair by pair; larger ones go to the library.
constexpr std::size_t kCheckedForRepeats = 32;

bool HasPlainKeys(const JsonValue::Object& members) {
    if (members.size() > kCheckedForRepeats) return false;
    for (std::size_t i = 0; i < members.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (members[i].Key == members[j].Key) return false;
    return true;
}

void AppendCompact(std::string& out, const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::Null:
            out += "null";
            return;
        case JsonValue::Kind::Bool:
            out += value.AsBool() ? "true" : "false";
            return;
        case JsonValue::Kind::Integer: {
            char digits[24];
            const auto result = std::to_chars(digits, digits + sizeof digits, value.AsInteger());
            out.append(digits, result.ptr);
            return;
        }
        case JsonValue::Kind::Number: {
            const double x = value.AsNumber();
            if (!std::isfinite(x)) {
                out += "null";
                return;
            }
            std::array<char, 64> digits{};
            char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), x);
            out.append(digits.data(), end);
            return;
        }
        case JsonValue::Kind::String:
            AppendString(out, *value.StringIf());
            return;
        case JsonValue::Kind::Array: {
            out += '[';
            bool first = true;
            for (const auto& item : value.Items()) {
                if (!first) out += ',';
                first = false;
                AppendCompact(out, item);
            }
            out += ']';
            return;
        }
        case JsonValue::Kind::Object: {
            const auto& members = value.Members();
            if (!HasPlainKeys(members)) {
                out += Dump(value, -1);
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& member : members) {
                if (!first) out += ',';
                first = false;
                AppendString(out, member.Key);
                out += ':';
                AppendCompact(out, member.Value);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

bool Json::TryParse(std::string_view text, JsonValue& out, std::string* error) {
    Builder builder;
    bool ok = false;
    try {
        ok = Ordered::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        builder.Error = ex.what();
    }
    if (!ok) {
        if (error) *error = builder.Error.empty() ? "not valid JSON" : builder.Error;
        return false;
    }
    out = std::move(builder.Root);
    return true;
}

bool Json::TryParseObject(std::string_view text, JsonValue::Object& out, std::string* error) {
    JsonValue value;
    if (!TryParse(text, value, error)) return false;
    if (!value.IsObject()) {
        if (error) *error = "the JSON text is not an object";
        return false;
    }
    out = value.Members();
    return true;
}

bool Json::TryParseArray(std::string_view text, JsonValue::Array& out, std::string* error) {
    JsonValue value;
    if (!TryParse(text, value, error)) return false;
    if (!value.IsArray()) {
        if (error) *error = "the JSON text is not an array";
        return false;
    }
    out = value.Items();
    return true;
}

std::string Json::Write(const JsonValue& value) {
    std::string out;
    AppendCompact(out, value);
    return out;
}

void Json::Append(std::string& out, const JsonValue& value) {
    AppendCompact(out, value);
}

void Json::AppendString(std::string& out, std::string_view text) {
    cubeisles::AppendString(out, text);
}

std::string Json::WritePretty(const JsonValue& value, int indent) {
    return Dump(value, indent < 0 ? 0 : indent);
}

}  // namespace cubeisles
