#pragma once
// A template's own local transform, recorded when its pool is made and given to every copy it hands out.

#include "platform/core/Math.h"

namespace cubeisles {

struct PooledObjectTransform {
    Vector3 DefaultPosition;
    Vector3 DefaultScale = Vector3::One();
    Quaternion DefaultRotation;
};

}  // namespace cubeisles
