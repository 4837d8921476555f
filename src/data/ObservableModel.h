#pragma once
// One value that is pushed to every subscriber whenever it is set through SetData. The roulette and
// prize views show such models.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/Disposable.h"

namespace cubeisles {

template <class T>
class ObservableModel {
public:
    /// A subscriber's link to the model; disposing it stops the notifications.
    class Subscription : public IDisposable {
    public:
        Subscription(ObservableModel* model, std::function<void(const T&)> callback)
            : _observableModel(model), _dataCallback(std::move(callback)) {}
        void OnNext(const T& value) {
            if (_dataCallback) _dataCallback(value);
        }
        void Dispose() override {
            if (_observableModel) _observableModel->Remove(this);
            _observableModel = nullptr;
        }

    private:
        friend class ObservableModel;
        ObservableModel* _observableModel;
        std::function<void(const T&)> _dataCallback;
    };

    ObservableModel() = default;
    ObservableModel(const ObservableModel&) = delete;
    ObservableModel& operator=(const ObservableModel&) = delete;
    ~ObservableModel() {
        for (auto& s : _observers)
            if (s) s->_observableModel = nullptr;
    }

    /// The current value; assigning it directly notifies nobody.
    T Data{};

    /// Sets the value and pushes it to every subscriber in subscription order; subscribers added during
    /// the notification are notified too, and one that disposes itself does not make others miss it.
    void SetData(T newData) {
        Data = std::move(newData);
        ++_notifying;
        for (std::size_t i = 0; i < _observers.size(); ++i) {
            std::shared_ptr<Subscription> s = _observers[i];
            if (s) s->OnNext(Data);
        }
        if (--_notifying == 0) Compact();
    }

    std::shared_ptr<Subscription> Subscribe(std::function<void(const T&)> callback) {
        auto s = std::make_shared<Subscription>(this, std::move(callback));
        _observers.push_back(s);
        return s;
    }

    int SubscriberCount() const {
        int n = 0;
        for (auto& s : _observers) n += s ? 1 : 0;
        return n;
    }

private:
    void Remove(Subscription* s) {
        for (auto& o : _observers)
            if (o.get() == s) o = nullptr;
        if (_notifying == 0) Compact();
    }
    void Compact() {
        std::erase_if(_observers, [](const std::shared_ptr<Subscription>& s) { return !s; });
    }

    std::vector<std::shared_ptr<Subscription>> _observers;
    int _notifying = 0;
};

}  // namespace cubeisles
