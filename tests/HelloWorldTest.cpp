// Start here. The smallest complete use of the engine: make a scene, put a cube with a body above a
// floor, run the frame loop, and read back where physics has put the cube. Everything the game does is
// built from these same pieces.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineTest.h"

namespace cubeisles {
namespace {

// EngineTest gives every test a fresh, empty scene and a simulated clock: nothing carries over from the
// test before, and a run gives the same numbers on every machine.
using HelloWorldTest = test::EngineTest;

TEST_F(HelloWorldTest, ACubeFallsOntoTheFloorAndComesToRest) {
    // A game object is a named node of the scene's tree with a transform; it does nothing by itself.
    GameObject* floor = GameObject::Create("floor");
    floor->SetPosition({0, -0.5f, 0});
    // A collider without a body is static scenery: it stops others and never moves. This one is a slab
    // 10 m wide whose top face is at y = 0.
    floor->AddComponent<BoxCollider>(Vector3{10, 1, 10});

    // The cube: a 1 m box whose centre starts 3 m up. The body makes physics move it (mass 1, gravity
    // on); the collider gives it its shape.
    GameObject* cube = GameObject::Create("cube");
    cube->SetPosition({0, 3, 0});
    RigidBody* body = cube->AddComponent<RigidBody>();
    cube->AddComponent<BoxCollider>(Vector3::One());

    // One frame of the loop runs the fixed physics steps its time calls for (one step is 0.02 s), then
    // every component's per-frame work. Here each frame is exactly one physics step.
    Engine::Loop().RunFrame(Time::FixedDeltaTime());
    // After a step the cube has started to fall: gravity has given it a downward speed.
    EXPECT_LT(body->Velocity().y, 0.0f);
    EXPECT_LT(cube->Position().y, 3.0f);

    // Two seconds more: time to fall, land and settle.
    Engine::Loop().RunSeconds(2.0f);

    // Read it back through the object's transform, which physics writes after every step: the cube
    // rests on the floor, its centre half its size above it, straight above where it started.
    EXPECT_NEAR(cube->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(cube->Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(cube->Position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().Length(), 0.0f, 0.05f);
    // The floor, having no body, has not moved.
    EXPECT_EQ(floor->Position(), Vector3(0, -0.5f, 0));
}

}  // namespace
}  // namespace cubeisles
