#pragma once
// The projectile's trail switch: the ordinary ribbon trail is drawn while the trail object is enabled
// and stops emitting when it is switched off. (The engine has no GPU trail; only the ribbon exists.)

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace cubeisles {

class TrailRenderer;

class GPUTrailBehavoiur : public Component {
    CUBEISLES_COMPONENT(GPUTrailBehavoiur)
public:
    WeakRef<TrailRenderer> _trail;  ///< none: the one on this object

    GPUTrailBehavoiur() = default;
    GPUTrailBehavoiur(const GPUTrailBehavoiur&) = default;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TrailRenderer* Trail();
};

}  // namespace cubeisles
