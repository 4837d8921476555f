#pragma once
// An element that reports changes of its own properties; an ObservableList re-raises them as its Changed.

#include <memory>
#include <type_traits>

#include "platform/core/Event.h"

namespace cubeisles {

class IObservableModel {
public:
    virtual ~IObservableModel() = default;
    Event<> PropertyChanged;
};

namespace detail {
/// The observable behind an element, when the element is a (smart) pointer to one.
template <class T>
IObservableModel* AsObservable(const T& item) {
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_base_of_v<IObservableModel, std::remove_cv_t<std::remove_pointer_t<T>>>)
            return const_cast<IObservableModel*>(static_cast<const IObservableModel*>(item));
        else
            return nullptr;
    } else if constexpr (requires {
                             typename T::element_type;
                             item.get();
                         }) {
        if constexpr (std::is_base_of_v<IObservableModel, std::remove_cv_t<typename T::element_type>>)
            return const_cast<IObservableModel*>(static_cast<const IObservableModel*>(item.get()));
        else
            return nullptr;
    } else {
        return nullptr;
    }
}
}  // namespace detail

}  // namespace cubeisles
