#pragma once
// A JSON value of our own, so that code above the engine layer reads and builds JSON without seeing the
// parser library. Objects keep their members in insertion order (the order they were read or set in).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cubeisles {

struct JsonMember;

class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Number, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    // Defined below JsonMember: building the variant needs every alternative complete (clang insists).
    JsonValue() = default;
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    JsonValue(int value);
    JsonValue(std::int64_t value);
    JsonValue(double value);
    JsonValue(std::string value);
    JsonValue(std::string_view value);
    JsonValue(const char* value);
    JsonValue(Array value);
    JsonValue(Object value);

    /// An empty array or object.
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    Kind GetKind() const { return static_cast<Kind>(_value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    /// A whole number that fits a signed 64-bit integer.
    bool IsInteger() const { return GetKind() == Kind::Integer; }
    /// Any number (integer or not).
    bool IsNumber() const { return GetKind() == Kind::Integer || GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    /// Typed reads; another kind gives the fallback.
    bool AsBool(bool fallback = false) const;
    std::int64_t AsInteger(std::int64_t fallback = 0) const;
    double AsNumber(double fallback = 0.0) const;
    std::string AsString(std::string_view fallback = {}) const;
    /// The text of a string, read in place; none for any other kind.
    const std::string* StringIf() const { return std::get_if<std::string>(&_value); }

    /// Elements of an array; empty for any other kind.
    const Array& Items() const;
    /// Members of an object, in order; empty for any other kind.
    const Object& Members() const;
    /// The member named `key` of an object, or none. Read text never repeats a key; of members appended
    /// twice under one name, the later counts.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);

    /// Sets a member of an object (replacing one of the same name in place); a non-object becomes an
    /// empty object first.
    JsonValue& Set(std::string key, JsonValue value);
    /// Appends a member to an object without looking for one of the same name (the reader's fast path);
    /// a non-object becomes an empty object first.
    JsonValue& AppendMember(std::string key, JsonValue value);
    /// Appends to an array; a non-array becomes an empty array first.
    JsonValue& Push(JsonValue value);
    /// Elements of an array or members of an object; 0 otherwise.
    std::size_t Size() const;

    bool operator==(const JsonValue& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> _value;
};

/// One member of a JSON object.
struct JsonMember {
    std::string Key;
    JsonValue Value;
    bool operator==(const JsonMember&) const = default;
};

inline JsonValue::JsonValue(std::nullptr_t) {}
inline JsonValue::JsonValue(bool value) : _value(value) {}
inline JsonValue::JsonValue(int value) : _value(static_cast<std::int64_t>(value)) {}
inline JsonValue::JsonValue(std::int64_t value) : _value(value) {}
inline JsonValue::JsonValue(double value) : _value(value) {}
inline JsonValue::JsonValue(std::string value) : _value(std::move(value)) {}
inline JsonValue::JsonValue(std::string_view value) : _value(std::string(value)) {}
inline JsonValue::JsonValue(const char* value) : _value(std::string(value)) {}
inline JsonValue::JsonValue(Array value) : _value(std::move(value)) {}
inline JsonValue::JsonValue(Object value) : _value(std::move(value)) {}
inline JsonValue JsonValue::MakeArray() {
    return JsonValue(Array{});
}
inline JsonValue JsonValue::MakeObject() {
    return JsonValue(Object{});
}

}  // namespace cubeisles
