#pragma once
// A remote 32-bit integer: reads a JSON number or a numeric text; anything else is 0.

#include <cstdint>

#include "gamemaster/QorRemoteSettingsProvider.h"
#include "gamemaster/RemoteVariable.h"

namespace cubeisles {

class RemoteInt final : public RemoteValue<std::int32_t> {
public:
    RemoteInt(std::string remoteKey, std::int32_t defaultValue)
        : RemoteValue(std::move(remoteKey), defaultValue) {
        Attach();
    }
    operator std::int32_t() const { return Value; }
    std::string ConvertToString() const override { return std::to_string(Value); }
    void UpdateValue() override {
        if (auto* provider = Provider()) Value = provider->GetInt(RemoteKey(), 0);
    }
};

}  // namespace cubeisles
