#pragma once
// The kind of value a stat holds, and the value itself in a type-neutral form, so that stats of every
// kind share one table and one set of virtual operations. A kind has a name: the one reported in log
// lines and used to recognise list kinds ("ObservableList<Int32>").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "data/ObservableList.h"
#include "platform/io/DateTime.h"

namespace cubeisles {

enum class StatKind : std::uint8_t { Bool, Int32, Int64, Float, Text, DateTime, List, Other };

/// A stat's kind and its name; two kinds are the same when both agree.
struct StatType {
    StatKind Kind = StatKind::Other;
    std::string_view Name;  ///< points at static storage
    bool operator==(const StatType& other) const { return Kind == other.Kind && Name == other.Name; }
};

/// The value of a scalar stat; monostate stands for "not a scalar" (a list object, an unsupported type).
/// Text is optional because a text stat may hold no value at all.
using StatValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float,
                               std::optional<std::string>, DateTime>;

template <class T>
struct IsObservableList : std::false_type {};
template <class E>
struct IsObservableList<ObservableList<E>> : std::true_type {
    using Element = E;
};

/// Name of a list element type, for list kind names; records say theirs with a `kTypeName` constant.
template <class E>
std::string_view StatElementName() {
    if constexpr (std::is_same_v<E, std::int32_t>)
        return "Int32";
    else if constexpr (std::is_same_v<E, std::int64_t>)
        return "Int64";
    else if constexpr (std::is_same_v<E, bool>)
        return "Boolean";
    else if constexpr (std::is_same_v<E, float>)
        return "Single";
    else if constexpr (std::is_same_v<E, std::string>)
        return "String";
    else if constexpr (requires { E::kTypeName; })
        return E::kTypeName;
    else
        return typeid(E).name();
}

/// The kind a type stands for when it is the T of Get<T> or Set<T>.
template <class T>
StatType StatTypeOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return {StatKind::Bool, "Boolean"};
    else if constexpr (std::is_same_v<U, std::int32_t>)
        return {StatKind::Int32, "Int32"};
    else if constexpr (std::is_same_v<U, std::int64_t>)
        return {StatKind::Int64, "Int64"};
    else if constexpr (std::is_same_v<U, float>)
        return {StatKind::Float, "Single"};
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::optional<std::string>>)
        return {StatKind::Text, "String"};
    else if constexpr (std::is_same_v<U, DateTime>)
        return {StatKind::DateTime, "DateTime"};
    else if constexpr (IsObservableList<U>::value) {
        static const std::string name =
            "ObservableList<" + std::string(StatElementName<typename IsObservableList<U>::Element>()) + ">";
        return {StatKind::List, name};
    } else {
        return {StatKind::Other, typeid(U).name()};
    }
}

/// Whether T is one of the scalar types a StatValue can carry.
template <class T>
constexpr bool IsStatScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, DateTime>;

}  // namespace cubeisles
