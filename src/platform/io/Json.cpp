#include "platform/io/Json.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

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
    bool start_object(std::size_t) { return Open(JsonValue::MakeObject()); }
    bool key(std::string& value) {
        _pendingKey = std::move(value);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonValue::MakeArray()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        Error = ex.what();
        return false;
    }

private:
    JsonValue* Put(JsonValue value) {
        if (_open.empty()) {
            Root = std::move(value);
            return &Root;
        }
        JsonValue& parent = *_open.back();
        // Members are appended as read; a repeated key is kept twice and Find gives the later one.
        if (parent.IsArray()) return &parent.Push(std::move(value));
        return &parent.AppendMember(std::move(_pendingKey), std::move(value));
    }

    bool Open(JsonValue container) {
        if (static_cast<int>(_open.size()) >= Json::kMaxDepth) {
            Error = "nesting deeper than " + std::to_string(Json::kMaxDepth) + " levels";
            return false;
        }
        // The parent does not grow while this child is open, so the pointer stays valid.
        _open.push_back(Put(std::move(container)));
        return true;
    }

    bool Close() {
        _open.pop_back();
        return true;
    }

    std::vector<JsonValue*> _open;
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
    return Dump(value, -1);
}

std::string Json::WritePretty(const JsonValue& value, int indent) {
    return Dump(value, indent < 0 ? 0 : indent);
}

}  // namespace cubeisles
