/*
 * Puts a single world object between the frame loop and the Bullet backend, which does the
 * simulating; apart from setup, the methods just forward to it. The first call to Instance creates
 * the world, hands it to the frame loop and adds a reset hook.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/physics/BulletBackend.h"

namespace cubeisles {

PhysicsWorld::PhysicsWorld() : _backend(std::make_unique<physics::Backend>()) {}

// Defined here because destroying the unique_ptr needs the complete Backend type, which the header
// only declares.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Instance() {
    // Never destroyed: components of the static scene are torn down after other statics and still call in.
    static PhysicsWorld* world = [] {
        auto* w = new PhysicsWorld();
        Engine::Loop().SetPhysics(w);
        // Captures w because calling Instance() during its own static initialization is undefined;
        // the pointer stays valid as the world is never deleted.
        Engine::AddResetHook([w] { w->_backend->Reset(); });
        return w;
    }();
    return *world;
}

void PhysicsWorld::SyncTransforms() {
    _backend->SyncTransforms();
}
void PhysicsWorld::Step(float dt) {
    _backend->Step(dt);
}
void PhysicsWorld::DispatchCallbacks() {
    _backend->DispatchCallbacks();
}
Vector3 PhysicsWorld::Gravity() const {
    return _backend->Gravity();
}
void PhysicsWorld::SetGravity(Vector3 gravity) {
    _backend->SetGravity(gravity);
}
bool PhysicsWorld::ExactTriggerOverlap() const {
    return _backend->ExactTriggerOverlap();
}
void PhysicsWorld::SetExactTriggerOverlap(bool exact) {
    _backend->SetExactTriggerOverlap(exact);
}
const PhysicsSleepSettings& PhysicsWorld::SleepSettings() const {
    return _backend->SleepSettings();
}
void PhysicsWorld::SetSleepSettings(const PhysicsSleepSettings& settings) {
    _backend->SetSleepSettings(settings);
}
PhysicsStats PhysicsWorld::Stats() const {
    return _backend->Stats();
}

}  // namespace cubeisles
