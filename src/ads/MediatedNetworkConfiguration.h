#pragma once
// One mediated ad network authored beside the ad manager: the options the mediation SDK brings it up
// with. Only configurations that are active and enabled take part.

#include <string>

#include "platform/core/Component.h"

namespace cubeisles {

class MediatedNetworkConfiguration : public Component {
    CUBEISLES_COMPONENT(MediatedNetworkConfiguration)
public:
    MediatedNetworkConfiguration() = default;
    explicit MediatedNetworkConfiguration(std::string networkOptions)
        : NetworkOptions(std::move(networkOptions)) {}
    MediatedNetworkConfiguration(const MediatedNetworkConfiguration&) = default;

    /// What the SDK is given for this network.
    std::string NetworkOptions;
};

}  // namespace cubeisles
