#pragma once
// What a component learns when a solid contact begins (OnCollisionEnter): the other side of the contact
// and where and how hard the two met. The pointers are valid for the duration of the call only.

#include "platform/core/Math.h"

namespace cubeisles {

class Collider;
class GameObject;
class RigidBody;

struct Collision {
    Collider* OtherCollider = nullptr;  ///< the collider this object touched
    RigidBody* OtherBody = nullptr;     ///< the body of that collider; none for a static collider
    GameObject* OtherObject = nullptr;  ///< the object of that collider
    Vector3 Point;                      ///< a world point where the two touch
    Vector3 Normal;            ///< unit contact normal, pointing from the other object toward this one
    Vector3 RelativeVelocity;  ///< this body's velocity minus the other's, when the contact began
};

}  // namespace cubeisles
