#pragma once
// A remote decimal number: reads a JSON number or a numeric text in invariant notation; anything else
// is 0. No implicit conversion: read Value.

#include "gamemaster/QorGmValueText.h"
#include "gamemaster/QorRemoteSettingsProvider.h"
#include "gamemaster/RemoteVariable.h"

namespace cubeisles {

class RemoteFloat final : public RemoteValue<float> {
public:
    RemoteFloat(std::string remoteKey, float defaultValue) : RemoteValue(std::move(remoteKey), defaultValue) {
        Attach();
    }
    std::string ConvertToString() const override { return QorGmValueText::FloatText(Value); }
    void UpdateValue() override {
        if (auto* provider = Provider()) Value = provider->GetFloat(RemoteKey(), 0.0f);
    }
};

}  // namespace cubeisles
