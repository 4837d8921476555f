/*
 * Reads and changes a value held as one alternative of a variant. Reads test which alternative is
 * held and give a fallback or an empty result for another kind. Writes first turn the value into
 * the container they need. Set looks for the name through Find and leaves new names to
 * AppendMember.
 */
#include "platform/io/JsonValue.h"

#include <algorithm>
#include <cmath>

namespace cubeisles {
namespace {
// Shared empties, so that Items and Members can return a reference that outlives the call for
// values of another kind.
const JsonValue::Array kNoItems;
const JsonValue::Object kNoMembers;
}  // namespace

bool JsonValue::AsBool(bool fallback) const {
    if (auto* v = std::get_if<bool>(&_value)) return *v;
    return fallback;
}

// The bounds lie just inside the 64-bit range (about 9.223e18), so the cast cannot overflow. They
// also turn infinity away, and NaN fails the comparison with itself; 2.5 gives the fallback.
std::int64_t JsonValue::AsInteger(std::int64_t fallback) const {
    if (auto* v = std::get_if<std::int64_t>(&_value)) return *v;
    // A whole number written with a fraction or exponent ("3.0", "1e3") still counts.
    if (auto* d = std::get_if<double>(&_value); d && std::trunc(*d) == *d && *d >= -9.2e18 && *d <= 9.2e18)
        return static_cast<std::int64_t>(*d);
    return fallback;
}

double JsonValue::AsNumber(double fallback) const {
    if (auto* v = std::get_if<double>(&_value)) return *v;
    if (auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*i);
    return fallback;
}

std::string JsonValue::AsString(std::string_view fallback) const {
    if (auto* v = std::get_if<std::string>(&_value)) return *v;
    return std::string(fallback);
}

const JsonValue::Array& JsonValue::Items() const {
    if (auto* v = std::get_if<Array>(&_value)) return *v;
    return kNoItems;
}

const JsonValue::Object& JsonValue::Members() const {
    if (auto* v = std::get_if<Object>(&_value)) return *v;
    return kNoMembers;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    const auto& members = Members();
    // Searched from the back, so the last of two equal keys is met first.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->Key == key) return &it->Value;
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).Find(key));
}

JsonValue& JsonValue::Set(std::string key, JsonValue value) {
    if (JsonValue* existing = IsObject() ? Find(key) : nullptr) {
        *existing = std::move(value);
        return *existing;
    }
    return AppendMember(std::move(key), std::move(value));
}

namespace {

/// Room for a handful at the first one: most objects and arrays built in code hold a few values, and
/// growing one by one from nothing would take three allocations for four of them.
template <class List>
void MakeRoom(List& list) {
    constexpr std::size_t kFirstRoom = 4;
    // Capacity goes 0, 4, 8, 16: doubling here keeps reserve from reallocating at every append.
    if (list.size() == list.capacity()) list.reserve(std::max(kFirstRoom, 2 * list.size()));
}

}  // namespace

JsonValue& JsonValue::AppendMember(std::string key, JsonValue value) {
    // Whatever the value held before, a string for instance, is discarded.
    if (!IsObject()) _value = Object{};
    auto& members = std::get<Object>(_value);
    MakeRoom(members);
    members.push_back(JsonMember{std::move(key), std::move(value)});
    // The reference holds only until a later append makes the list grow and move.
    return members.back().Value;
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (!IsArray()) _value = Array{};
    auto& items = std::get<Array>(_value);
    MakeRoom(items);
    items.push_back(std::move(value));
    return items.back();
}

std::size_t JsonValue::Size() const {
    if (auto* a = std::get_if<Array>(&_value)) return a->size();
    if (auto* o = std::get_if<Object>(&_value)) return o->size();
    return 0;
}

bool JsonValue::operator==(const JsonValue& other) const {
    // Kinds must match too: integer 1 differs from number 1.0, and objects with the same members
    // in another order are unequal.
    return _value == other._value;
}

}  // namespace cubeisles
