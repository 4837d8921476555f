#pragma once
// A remote switch: reads "true"/"false" in any letter case (or a JSON boolean); anything else is false.

#include "gamemaster/QorRemoteSettingsProvider.h"
#include "gamemaster/RemoteVariable.h"

namespace cubeisles {

class RemoteBool final : public RemoteValue<bool> {
public:
    RemoteBool(std::string remoteKey, bool defaultValue) : RemoteValue(std::move(remoteKey), defaultValue) {
        Attach();
    }
    operator bool() const { return Value; }
    std::string ConvertToString() const override { return Value ? "True" : "False"; }
    void UpdateValue() override {
        if (auto* provider = Provider()) Value = provider->GetBool(RemoteKey(), false);
    }
};

}  // namespace cubeisles
