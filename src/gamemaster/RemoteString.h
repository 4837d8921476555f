#pragma once
// A remote text: the value's text as the server sent it (a number in its decimal form).

#include <string>

#include "gamemaster/QorRemoteSettingsProvider.h"
#include "gamemaster/RemoteVariable.h"

namespace cubeisles {

class RemoteString final : public RemoteValue<std::string> {
public:
    RemoteString(std::string remoteKey, std::string defaultValue)
        : RemoteValue(std::move(remoteKey), std::move(defaultValue)) {
        Attach();
    }
    operator const std::string&() const { return Value; }
    std::string ConvertToString() const override { return Value; }
    void UpdateValue() override {
        if (auto* provider = Provider()) Value = provider->GetString(RemoteKey(), {});
    }
};

}  // namespace cubeisles
