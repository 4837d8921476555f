#pragma once
// The field serializer: plain records to JSON and back, by the fields each record names. A record lists
// its fields once, in the order they are written, with a static template that works for reading and
// writing alike:
//
//     struct Reward {
//         int sourceType = 0;
//         std::string reward;
//         template <class Self, class Visitor>
//         static void JsonFields(Self& self, Visitor& field) {
//             field("sourceType", self.sourceType);
//             field("reward", self.reward);
//         }
//     };
//
// Supported field types: bool, integers, enums (as their number), float, double, std::string,
// std::vector of any supported type, and records. Reading leaves a field that the text does not mention at
// its current value and ignores members it does not know; a member of the wrong kind or out of range fails
// the whole read, naming the field, so no half-read value is ever mistaken for a good one.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"

namespace cubeisles {

namespace json_detail {
struct ProbeVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};
template <class T>
concept Record = requires(T& value, ProbeVisitor& visitor) {
    T::JsonFields(value, visitor);
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
}  // namespace json_detail

class JsonSerializer {
public:
    /// The JSON value of a supported value.
    template <class T>
    static JsonValue ToValue(const T& value) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            return JsonValue(value);
        } else if constexpr (std::is_enum_v<U>) {
            return JsonValue(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_integral_v<U>) {
            if constexpr (std::is_unsigned_v<U> && sizeof(U) >= sizeof(std::int64_t)) {
                if (value > static_cast<U>(std::numeric_limits<std::int64_t>::max()))
                    return JsonValue(static_cast<double>(value));
            }
            return JsonValue(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<U, float>) {
            return JsonValue(ShortestDouble(value));
        } else if constexpr (std::is_same_v<U, double>) {
            return JsonValue(value);
        } else if constexpr (std::is_same_v<U, std::string>) {
            return JsonValue(value);
        } else if constexpr (json_detail::IsVector<U>::value) {
            JsonValue array = JsonValue::MakeArray();
            for (const auto& item : value) array.Push(ToValue(item));
            return array;
        } else {
            static_assert(json_detail::Record<U>, "type has no JsonFields");
            JsonValue object = JsonValue::MakeObject();
            Writer writer{object};
            U::JsonFields(value, writer);
            return object;
        }
    }

    /// Reads `json` into `out`. False, with the failing field in `error`, when a value has the wrong kind
    /// or is out of range; `out` may then be partly changed, so callers keep their own copy if they need it.
    template <class T>
    static bool FromValue(const JsonValue& json, T& out, std::string* error = nullptr) {
        std::string reason;
        if (Read(json, out, "", reason)) return true;
        if (error) *error = reason;
        return false;
    }

    /// The compact JSON text of a value.
    template <class T>
    static std::string ToJson(const T& value) {
        return Json::Write(ToValue(value));
    }

    /// Reads JSON text into `out`; false with the reason in `error` for bad text or a bad field.
    template <class T>
    static bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
        JsonValue json;
        if (!Json::TryParse(text, json, error)) return false;
        return FromValue(json, out, error);
    }

private:
    // The double that prints as the float's shortest decimal form: 0.1f is written "0.1", not
    // "0.10000000149011612", and reads back as the same float.
    static double ShortestDouble(float value) {
        if (!std::isfinite(value)) return static_cast<double>(value);
        char text[64];
        auto result = std::to_chars(text, text + sizeof text - 1, value);
        *result.ptr = '\0';
        return std::strtod(text, nullptr);
    }

    struct Writer {
        JsonValue& Object;
        template <class F>
        void operator()(const char* name, const F& field) {
            Object.AppendMember(name, ToValue(field));
        }
    };

    struct Reader {
        const JsonValue& Object;
        const std::string& Path;
        std::string& Error;
        bool Ok = true;
        template <class F>
        void operator()(const char* name, F& field) {
            if (!Ok) return;
            if (const JsonValue* member = Object.Find(name))
                Ok = Read(*member, field, Path.empty() ? std::string(name) : Path + "." + name, Error);
        }
    };

    static bool Fail(std::string& error, const std::string& path, const char* expected) {
        error = (path.empty() ? std::string("value") : "\"" + path + "\"") + " is not " + expected;
        return false;
    }

    template <class T>
    static bool Read(const JsonValue& json, T& out, const std::string& path, std::string& error) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            if (!json.IsBool()) return Fail(error, path, "a boolean");
            out = json.AsBool();
            return true;
        } else if constexpr (std::is_enum_v<U>) {
            std::underlying_type_t<U> raw{};
            if (!Read(json, raw, path, error)) return false;
            out = static_cast<U>(raw);
            return true;
        } else if constexpr (std::is_integral_v<U>) {
            if (!json.IsNumber()) return Fail(error, path, "an integer");
            std::int64_t v = 0;
            if (json.IsInteger()) {
                v = json.AsInteger();
            } else {
                // A whole number written as "3.0" or "1e3" still counts.
                const double d = json.AsNumber();
                if (std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) return Fail(error, path, "an integer");
                v = static_cast<std::int64_t>(d);
            }
            if constexpr (std::is_unsigned_v<U>) {
                if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<U>::max())
                    return Fail(error, path, "an integer in range");
            } else {
                if (v < std::numeric_limits<U>::min() || v > std::numeric_limits<U>::max())
                    return Fail(error, path, "an integer in range");
            }
            out = static_cast<U>(v);
            return true;
        } else if constexpr (std::is_floating_point_v<U>) {
            if (!json.IsNumber()) return Fail(error, path, "a number");
            const double v = json.AsNumber();
            if constexpr (std::is_same_v<U, float>) {
                if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
                    return Fail(error, path, "a number in range");
            }
            out = static_cast<U>(v);
            return true;
        } else if constexpr (std::is_same_v<U, std::string>) {
            if (!json.IsString()) return Fail(error, path, "a text");
            out = json.AsString();
            return true;
        } else if constexpr (json_detail::IsVector<U>::value) {
            if (!json.IsArray()) return Fail(error, path, "an array");
            U items;
            items.reserve(json.Size());
            std::size_t index = 0;
            for (const auto& element : json.Items()) {
                typename U::value_type item{};
                if (!Read(element, item, path + "[" + std::to_string(index++) + "]", error)) return false;
                items.push_back(std::move(item));
            }
            out = std::move(items);
            return true;
        } else {
            static_assert(json_detail::Record<U>, "type has no JsonFields");
            if (!json.IsObject()) return Fail(error, path, "an object");
            Reader reader{json, path, error};
            U::JsonFields(out, reader);
            return reader.Ok;
        }
    }
};

}  // namespace cubeisles
