#pragma once
// Helpers for the physics tests: a fixture that steps the real simulation one fixed step per frame, boxes
// and balls made in one line, and a component that records the physics callbacks it receives.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace cubeisles::test {

/// Records "enter X", "exit X" and "hit X" (X: the other object's name) in the order they arrive.
class ContactLog : public Component {
    CUBEISLES_COMPONENT(ContactLog)
public:
    ContactLog() = default;
    ContactLog(const ContactLog&) = default;
    std::vector<std::string> Events;
    std::vector<Collision> Hits;

protected:
    void OnTriggerEnter(Collider& other) override {
        Events.push_back("enter " + other.GetGameObject()->Name());
    }
    void OnTriggerExit(Collider& other) override {
        Events.push_back("exit " + other.GetGameObject()->Name());
    }
    void OnCollisionEnter(const Collision& c) override {
        Events.push_back("hit " + c.OtherObject->Name());
        Hits.push_back(c);
    }
};

enum class Motion { Static, Dynamic, Kinematic };

class PhysicsTest : public EngineTest {
protected:
    /// Runs `n` frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::Loop().RunFrame(Time::FixedDeltaTime());
    }
    PhysicsStats Stats() const { return PhysicsWorld::Instance().Stats(); }
    static int Layer(const char* name) { return PhysicsLayers::NameToLayer(name); }

    /// A box of `size` at `position`; with a body unless static.
    static GameObject* Box(const char* name, Vector3 position, Motion motion = Motion::Dynamic,
                           Vector3 size = Vector3::One(), GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetPosition(position);
        if (motion != Motion::Static)
            go->AddComponent<RigidBody>()->SetIsKinematic(motion == Motion::Kinematic);
        go->AddComponent<BoxCollider>(size);
        return go;
    }
    static GameObject* Ball(const char* name, Vector3 position, float radius = 0.5f, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->SetPosition(position);
        go->AddComponent<RigidBody>();
        go->AddComponent<SphereCollider>(radius)->SetIsTrigger(trigger);
        return go;
    }
    /// A cube as an island holds it until the blast: kinematic, frozen, no gravity, asleep.
    static void Freeze(RigidBody& body) {
        body.SetMaxAngularVelocity(5);
        body.SetConstraints(RigidbodyConstraints::FreezeAll);
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        body.Sleep();
    }
    static void Unfreeze(RigidBody& body) {
        body.SetConstraints(RigidbodyConstraints::None);
        body.SetIsKinematic(false);
        body.SetUseGravity(true);
    }
};

}  // namespace cubeisles::test
