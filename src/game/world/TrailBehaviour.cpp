#include "game/world/TrailBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/render/TrailRenderer.h"

namespace cubeisles {

TrailRenderer* GPUTrailBehavoiur::Trail() {
    if (!_trail) _trail = GetGameObject()->GetComponent<TrailRenderer>();
    return _trail.Get();
}

void GPUTrailBehavoiur::OnEnable() {
    if (TrailRenderer* t = Trail()) {
        // A trail switched on starts from where the object is now, not from where it was last shown.
        t->Clear();
        t->Emitting = true;
        t->SetEnabled(true);
    }
}

void GPUTrailBehavoiur::OnDisable() {
    if (TrailRenderer* t = Trail()) t->Emitting = false;
}

}  // namespace cubeisles
