#pragma once
// Turns its object steadily about the vertical, tipped a little towards the viewer: the shop's preview
// ball, so that the whole skin shows.

#include "platform/core/Component.h"

namespace cubeisles {

struct TurntableSettings {
    float _degreesPerSecond = 50;
    float _tilt = -15;  ///< degrees about the horizontal
};

class TurntableBehaviour : public Component, public TurntableSettings {
    CUBEISLES_COMPONENT(TurntableBehaviour)
public:
    using Settings = TurntableSettings;

    TurntableBehaviour() = default;

protected:
    void Update() override;

private:
    float _angle = 0;
};

}  // namespace cubeisles
