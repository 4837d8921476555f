#pragma once
// Base of every stat of the stats store: one value of one kind, a dirty flag telling whether it changed
// since the last save, and a Changed event. Values are read and written with Get<T>/Set<T>, which check
// that T is the stat's kind and fail with InvalidCastException otherwise.

#include <string>
#include <string_view>
#include <type_traits>

#include "data/StatExceptions.h"
#include "data/StatType.h"
#include "platform/core/Event.h"

namespace cubeisles {

class BaseStat {
public:
    /// Raised when the value changes, and every time IsDirty is set to true.
    Event<> Changed;

    BaseStat() = default;
    virtual ~BaseStat() = default;
    BaseStat(const BaseStat&) = delete;
    BaseStat& operator=(const BaseStat&) = delete;

    bool IsDirty() const { return _isDirty; }
    /// Setting true raises Changed, also when the stat was already dirty; setting false raises nothing.
    void SetIsDirty(bool value) {
        _isDirty = value;
        if (value) Changed.Raise();
    }

    /// The value as T: a copy for scalar kinds, the live list object (the same on every call) for lists.
    template <class T>
    decltype(auto) Get() {
        const StatType type = StatTypeOf<T>();
        ValidateType(type);
        if constexpr (IsObservableList<T>::value) {
            return *static_cast<T*>(GetListObject(type));
        } else if constexpr (IsStatScalar<T>) {
            return Cast<T>(GetValue());
        } else {
            throw InvalidCastException();
        }
    }

    /// Sets the value (clamped into the stat's bounds); true when it changed, which marks the stat dirty.
    template <class T>
    bool Set(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::string>) {
            return SetValue(StatTypeOf<std::string>(),
                            std::optional<std::string>(std::string(std::string_view(value))));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return SetValue(StatTypeOf<T>(), std::optional<std::string>(value));
        } else if constexpr (IsStatScalar<T>) {
            return SetValue(StatTypeOf<T>(), StatValue(value));
        } else {
            return SetValue(StatTypeOf<T>(), StatValue());
        }
    }

    /// The kind of value the stat holds.
    virtual StatType GetStatType() const = 0;
    /// Fails with InvalidCastException unless `type` is the stat's kind.
    virtual void ValidateType(const StatType& type) const {
        if (!(type == GetStatType())) throw InvalidCastException();
    }

protected:
    /// The current value (scalar kinds).
    virtual StatValue GetValue() const { return {}; }
    /// Stores a value of kind `type`: checks the kind, converts, clamps, compares; true when it changed.
    /// This base version only checks the kind and marks the stat dirty.
    virtual bool SetValue(const StatType& type, const StatValue&) {
        ValidateType(type);
        SetIsDirty(true);
        return true;
    }
    /// The list object (list kinds), after checking it is of `type`.
    virtual void* GetListObject(const StatType&) { throw InvalidCastException(); }

    template <class T>
    static T Cast(const StatValue& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (auto* text = std::get_if<std::optional<std::string>>(&value))
                return text->value_or(std::string());
        } else {
            if (auto* v = std::get_if<T>(&value)) return *v;
        }
        throw InvalidCastException();
    }

private:
    friend class PlayerStats;
    bool _isDirty = false;
};

}  // namespace cubeisles
