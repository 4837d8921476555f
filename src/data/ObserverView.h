#pragma once
// Base of the scene views that show an ObservableModel: the first value received calls OnInitialize,
// every later one OnDataUpdated, until the view is disposed.

#include <memory>
#include <vector>

#include "data/ObservableModel.h"
#include "platform/core/Component.h"

namespace cubeisles {

template <class T>
class ObserverView : public Component {
public:
    ObserverView() = default;
    // A copy shows nothing until it is initialized itself.
    ObserverView(const ObserverView& other) : Component(other) {}

    void Initialize(ObservableModel<T>* observableModel) {
        _observableModel = observableModel;
        if (!observableModel) return;
        _subscriptions.push_back(observableModel->Subscribe([this](const T& data) { OnData(data); }));
        OnData(observableModel->Data);
    }

    void Dispose() {
        _initialized = false;
        for (auto& s : _subscriptions) s->Dispose();
        _subscriptions.clear();
    }

    /// The last value received.
    T Data{};

protected:
    virtual void OnInitialize() {}
    virtual void OnDataUpdated() {}
    void OnDestroy() override { Dispose(); }

    ObservableModel<T>* _observableModel = nullptr;
    std::vector<std::shared_ptr<IDisposable>> _subscriptions;
    bool _initialized = false;

private:
    void OnData(const T& data) {
        Data = data;
        if (_initialized) {
            OnDataUpdated();
        } else {
            OnInitialize();
            _initialized = true;
        }
    }
};

}  // namespace cubeisles
