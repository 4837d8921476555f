#pragma once
// A list that raises Changed after every change of its contents. The stats store keeps persisted lists
// in it and the customization repository listens to it. Elements that are observable models (held by
// pointer) have their own changes re-raised as the list's Changed.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "data/IObservableModel.h"
#include "platform/core/Event.h"

namespace cubeisles {

template <class T>
class ObservableList {
public:
    /// Raised after every change of the contents.
    Event<> Changed;

    ObservableList() = default;
    /// A copy of another list's elements; raises nothing and takes none of its subscribers.
    explicit ObservableList(const std::vector<T>& newList) {
        for (const T& item : newList) Append(item);
    }
    ObservableList(const ObservableList& other) : ObservableList(other._list) {}
    ObservableList& operator=(const ObservableList&) = delete;
    // Detaches from the elements without notifying: the owner is going away with the list.
    ~ObservableList() {
        for (std::size_t i = 0; i < _list.size(); ++i) Detach(i);
    }

    int Count() const { return static_cast<int>(_list.size()); }
    bool IsReadOnly() const { return false; }
    bool Contains(const T& item) const { return std::find(_list.begin(), _list.end(), item) != _list.end(); }
    /// Copies the elements into `array` from `arrayIndex` on; `array` grows when it is too short.
    void CopyTo(std::vector<T>& array, int arrayIndex) const {
        if (arrayIndex < 0) return;
        if (array.size() < static_cast<std::size_t>(arrayIndex) + _list.size())
            array.resize(static_cast<std::size_t>(arrayIndex) + _list.size());
        std::copy(_list.begin(), _list.end(), array.begin() + arrayIndex);
    }

    void Add(const T& item) {
        _list.push_back(item);
        _tokens.push_back(Subscription{});
        Changed.Raise();
        Attach(_list.size() - 1);
    }

    /// Removes the first equal element; false (and no event) when there is none.
    bool Remove(const T& item) {
        auto it = std::find(_list.begin(), _list.end(), item);
        if (it == _list.end()) return false;
        std::size_t index = static_cast<std::size_t>(it - _list.begin());
        Subscription token = std::move(_tokens[index]);
        _list.erase(it);
        _tokens.erase(_tokens.begin() + static_cast<std::ptrdiff_t>(index));
        Changed.Raise();
        token.Reset();
        return true;
    }

    /// Removes every element, last first, then raises Changed once (also when it was empty).
    void Clear() {
        while (!_list.empty()) {
            Detach(_list.size() - 1);
            _list.pop_back();
            _tokens.pop_back();
        }
        Changed.Raise();
    }

    void RaiseChangedEvent() { Changed.Raise(); }

    const T& operator[](int index) const { return _list[static_cast<std::size_t>(index)]; }
    auto begin() const { return _list.begin(); }
    auto end() const { return _list.end(); }
    const std::vector<T>& Items() const { return _list; }

private:
    void Append(const T& item) {
        _list.push_back(item);
        _tokens.push_back(Subscription{});
        Attach(_list.size() - 1);
    }
    void Attach(std::size_t index) {
        if (IObservableModel* o = detail::AsObservable(_list[index]))
            _tokens[index] = o->PropertyChanged.Subscribe([this] { RaiseChangedEvent(); });
    }
    void Detach(std::size_t index) { _tokens[index].Reset(); }

    std::vector<T> _list;
    std::vector<Subscription> _tokens;  ///< subscription to each observable element, parallel to _list
};

}  // namespace cubeisles
