// Layers, triggers and solid contacts on the real simulation.

#include <gtest/gtest.h>

#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using cubeisles::test::ContactLog;
using cubeisles::test::Motion;

namespace {

using Events = std::vector<std::string>;

// Switches off whatever enters it, as a deactivating volume does.
class SwitchOffOnEnter : public Component {
    CUBEISLES_COMPONENT(SwitchOffOnEnter)
protected:
    // Runs in the middle of contact delivery, so the other object goes inactive while its contacts
    // are still being handled.
    void OnTriggerEnter(Collider& other) override { other.GetGameObject()->SetActive(false); }
};

class ContactCallbackTest : public cubeisles::test::PhysicsTest {};

// The first two cases differ only in the upper box's layer, so the layer pair alone decides
// between landing and falling through.
TEST_F(ContactCallbackTest, BoxesOnLayersThatDoNotCollidePassThroughEachOther) {
    struct Case {
        const char* Lower;
        const char* Upper;
        bool Collide;
    };
    const Case cases[] = {
        {"Voxel", "Voxel", true},    {"Voxel", "Voxel2", false},   {"Voxel3", "Voxel2", false},
        {"Default", "Voxel3", true}, {"Bounds", "Default", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Lower) + " / " + c.Upper);
        // Each case puts its boxes in the same place, so those of the case before must be gone
        // first.
        Engine::Reset();
        GameObject* lower = Box("lower", {0, 0, 0}, Motion::Kinematic);
        // Starts 0.2 above 1.0, the height at which it comes to rest on the lower box.
        GameObject* upper = Box("upper", {0, 1.2f, 0});
        PhysicsLayers::SetLayer(*lower, Layer(c.Lower));
        PhysicsLayers::SetLayer(*upper, Layer(c.Upper));
        // The pair is counted while the boxes are still close. Much later a box that fell through
        // would be far below, and a count of 0 would prove nothing about layers.
        Steps(25);  // upper reaches lower
        // Layers that do not collide never even form a pair for the narrowphase.
        EXPECT_EQ(Stats().OverlappingPairs, c.Collide ? 1 : 0);
        Steps(75);
        if (c.Collide) {
            EXPECT_NEAR(upper->Position().y, 1.0f, 0.05f);
        } else {
            EXPECT_LT(upper->Position().y, -2.0f);
        }
        // Exact equality is meant: a kinematic body is not moved by what lands on it.
        EXPECT_EQ(lower->Position(), Vector3(0, 0, 0));
    }
}

TEST_F(ContactCallbackTest, ChangingLayersSeparatesOrJoinsBodiesAtTheNextStep) {
    GameObject* lower = Box("lower", {0, 0, 0}, Motion::Kinematic);
    GameObject* upper = Box("upper", {0, 1.05f, 0});
    PhysicsLayers::SetLayer(*lower, Layer("Voxel"));
    PhysicsLayers::SetLayer(*upper, Layer("Voxel"));
    Steps(50);
    // The boxes must be resting on each other first, or the fall checked below would not show that
    // a layer change ends an existing contact.
    ASSERT_NEAR(upper->Position().y, 1.0f, 0.05f);
    PhysicsLayers::SetLayer(*upper, Layer("Voxel2"));  // already touching: they part at once
    Steps(50);
    EXPECT_LT(upper->Position().y, -1.0f);

    // The matrix changed at run time joins a pair already passing through each other.
    GameObject* floor = Box("floor", {3, 0, 0}, Motion::Kinematic, {2, 1, 2});
    // Stands at x = 3, clear of the first pair at x = 0, so the two halves of the test do not
    // disturb each other.
    GameObject* third = Box("third", {3, 1.05f, 0});
    PhysicsLayers::SetLayer(*floor, Layer("Voxel2"));
    PhysicsLayers::SetLayer(*third, Layer("Voxel3"));
    Steps(8);
    // Below 0.95 the box has sunk at least 0.05 into the floor, so the change that follows meets
    // bodies that already overlap.
    ASSERT_LT(third->Position().y, 0.95f);
    // The last argument false means "do not ignore": from here on the two layers collide, and the
    // floor pushes the box back up to 1.0.
    PhysicsLayers::IgnoreLayerCollision(Layer("Voxel2"), Layer("Voxel3"), false);
    Steps(50);
    EXPECT_NEAR(third->Position().y, 1.0f, 0.05f);
}

TEST_F(ContactCallbackTest, TriggerEnterAndExitFireOnceOnBothObjects) {
    GameObject* volume = Box("volume", {0, 0, 0}, Motion::Static, {2, 2, 2});
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* volumeLog = volume->AddComponent<ContactLog>();
    // Starts wholly above the volume, whose top is at y = 1, so that both the enter and the exit
    // happen during the fall.
    GameObject* ball = Ball("ball", {0, 3, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(100);
    EXPECT_LT(ball->Position().y, -5.0f);  // a trigger never pushes
    EXPECT_EQ(volumeLog->Events, (Events{"enter ball", "exit ball"}));
    EXPECT_EQ(ballLog->Events, (Events{"enter volume", "exit volume"}));
    EXPECT_EQ(Stats().TrackedContacts, 0);
}

TEST_F(ContactCallbackTest, TriggersMeetTheShapesTheyOverlapNotTheirBoxes) {
    // A turned volume's corner and a ball off a box's corner overlap in their boxes only; a trigger sees
    // just what overlaps in shape.
    struct Case {
        const char* Name;
        float Turn;  ///< the volume's turn about Y, degrees
        bool BallVisitor;
        Vector3 At;
        bool Enters;
        float VolumeSize = 2;
    };
    // The volume reaches 1 from its centre and the box visitor 0.5, so their faces meet at 1.5:
    // 1.49 overlaps and 1.56 is clear. Turned 45 degrees, the volume's bounding box reaches 1.41
    // and the visitor at 1.9 starts at 1.4, so only the bounds overlap. The ball at 1.35 on each
    // axis is 0.35 * sqrt(3) = 0.61 from the corner, more than its radius of 0.5.
    const Case cases[] = {
        {"box inside", 0, false, {0.5f, 0, 0}, true},
        {"box on the face", 0, false, {1.49f, 0, 0}, true},
        {"box clear of the face", 0, false, {1.56f, 0, 0}, false},
        {"box in the turned volume's box, past its corner", 45, false, {1.9f, 0, 1.9f}, false},
        {"box across the turned volume's face", 45, false, {1.5f, 0, 0}, true},
        {"ball off the corner, inside the box around both", 0, true, {1.35f, 1.35f, 1.35f}, false},
        {"ball on the face", 0, true, {1.45f, 0, 0}, true},
        {"box deep inside a large turned volume", 30, false, {1, 0.5f, -1}, true, 6},
        {"small volume deep inside the box", 30, false, {0.1f, 0, 0}, true, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Reset();
        GameObject* volume = Box("volume", {0, 0, 0}, Motion::Static, Vector3::One() * c.VolumeSize);
        volume->SetRotation(Quaternion::Euler(0, c.Turn, 0));
        volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto* log = volume->AddComponent<ContactLog>();
        GameObject* visitor = c.BallVisitor ? Ball("visitor", c.At, 0.5f) : Box("visitor", c.At);
        // Without this the visitor would fall away from the exact spot the case is about.
        visitor->GetComponent<RigidBody>()->SetUseGravity(false);
        Steps(2);
        EXPECT_EQ(log->Events, c.Enters ? Events{"enter visitor"} : Events{});
    }
}

// Entering and leaving have different limits, so a body lying on the face does not flicker between
// enter and exit. The faces meet at x = 1.5: 1.45 overlaps by 0.05, 1.51 leaves a gap of 0.01 and
// stays in, 1.6 leaves 0.1 and is out.
TEST_F(ContactCallbackTest, ABodyRestingOnATriggerFaceStaysInUntilItClearlyLeaves) {
    GameObject* volume = Box("volume", {0, 0, 0}, Motion::Static, {2, 2, 2});
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = volume->AddComponent<ContactLog>();
    GameObject* visitor = Box("visitor", {1.45f, 0, 0});
    visitor->GetComponent<RigidBody>()->SetUseGravity(false);
    Steps(2);
    ASSERT_EQ(log->Events, Events{"enter visitor"});
    // Just past the face, within the distance Bullet holds its own contacts by: still in.
    visitor->SetPosition({1.51f, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Events, Events{"enter visitor"});
    visitor->SetPosition({1.6f, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Events, (Events{"enter visitor", "exit visitor"}));
    EXPECT_EQ(Stats().TrackedContacts, 0);
}

TEST_F(ContactCallbackTest, LeavingTheSimulationEndsTriggerContacts) {
    GameObject* volume = Box("volume", {0, 0, 0}, Motion::Static, {4, 4, 4});
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = volume->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0, 0});
    ball->GetComponent<RigidBody>()->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_EQ(log->Events, (Events{"enter ball"}));
    Steps(150);  // the ball falls asleep inside: still one enter
    // The ball has to be asleep for the next check to mean anything: a body that stops moving must
    // not count as having left.
    ASSERT_TRUE(ball->GetComponent<RigidBody>()->IsSleeping());
    EXPECT_EQ(log->Events, (Events{"enter ball"}));

    ball->SetActive(false);  // an inactive object hears nothing; the volume hears it leave
    // A step between the two switches lets the exit be noticed before the ball is back.
    Steps(1);
    ball->SetActive(true);
    Steps(1);
    // Only the collider goes off and the object stays active, so this time the ball hears its own
    // exit. That is why its log has one exit and the volume's has two.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(log->Events, (Events{"enter ball", "exit ball", "enter ball", "exit ball"}));
    EXPECT_EQ(ballLog->Events, (Events{"enter volume", "enter volume", "exit volume"}));

    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    // The fifth event is the enter after the collider came back on.
    EXPECT_EQ(log->Events.size(), 5u);
    // A destroyed collider cannot be handed to OnTriggerExit: its contacts end without a call, as when
    // the volume itself goes.
    GameObject::Destroy(ball);
    Steps(2);
    EXPECT_EQ(log->Events.size(), 5u);
    // No exit was logged, so this count is what shows that the contact was dropped and not left
    // behind.
    EXPECT_EQ(Stats().TrackedContacts, 0);
}

TEST_F(ContactCallbackTest, ACallbackSwitchingAnObjectOffEndsItsOtherContactsInTheSamePass) {
    GameObject* outer = Box("outer", {0, 0, 0}, Motion::Static, {6, 6, 6});
    outer->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* outerLog = outer->AddComponent<ContactLog>();
    GameObject* inner = Box("inner", {2, 0, 0}, Motion::Static);
    inner->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The log on the same object still gets "enter ball", although this component switches the
    // ball off during that same enter.
    inner->AddComponent<SwitchOffOnEnter>();
    auto* innerLog = inner->AddComponent<ContactLog>();
    // Starts inside outer, which spans -3 to 3 in x, and outside inner, which spans 1.5 to 2.5, so
    // the first enter belongs to outer alone.
    GameObject* ball = Ball("ball", {-1, 0, 0}, 0.25f);
    ball->GetComponent<RigidBody>()->SetUseGravity(false);
    Steps(2);
    ASSERT_EQ(outerLog->Events, (Events{"enter ball"}));
    ball->SetPosition({2, 0, 0});
    // A single step on purpose: the enter into inner and the exits from both volumes have to come
    // in the same pass, not one step later.
    Steps(1);
    EXPECT_FALSE(ball->ActiveSelf());
    EXPECT_EQ(outerLog->Events, (Events{"enter ball", "exit ball"}));
    EXPECT_EQ(innerLog->Events, (Events{"enter ball", "exit ball"}));
    EXPECT_EQ(Stats().TrackedContacts, 0);
}

TEST_F(ContactCallbackTest, SolidContactBeginsOnceAndTellsBothSides) {
    GameObject* floor = Box("floor", {0, 0, 0}, Motion::Static, {10, 1, 10});
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 3, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(200);  // lands, rests and falls asleep
    EXPECT_TRUE(ball->GetComponent<RigidBody>()->IsSleeping());
    EXPECT_NEAR(ball->Position().y, 1.0f, 0.05f);
    // One hit after 200 steps: a contact that lasts is not reported again. The test stops here on
    // a mismatch, as Hits[0] is read below.
    ASSERT_EQ(ballLog->Events, (Events{"hit floor"}));
    ASSERT_EQ(floorLog->Events, (Events{"hit ball"}));

    // Each side gets the collision from its own point of view, so normal and relative velocity
    // have opposite signs in the two logs.
    const Collision& onBall = ballLog->Hits[0];
    EXPECT_EQ(onBall.OtherCollider, floor->GetComponent<BoxCollider>());
    // A static box has no RigidBody, so listeners must expect a null OtherBody and use
    // OtherCollider instead.
    EXPECT_EQ(onBall.OtherBody, nullptr);
    EXPECT_NEAR(onBall.Normal.y, 1.0f, 1e-3f);    // from the floor toward the ball
    // This is the speed of approach, not what is left once the floor has stopped the ball.
    EXPECT_LT(onBall.RelativeVelocity.y, -5.0f);  // the ball was falling onto the floor
    EXPECT_NEAR(onBall.Point.y, 0.5f, 0.05f);
    const Collision& onFloor = floorLog->Hits[0];
    EXPECT_EQ(onFloor.OtherBody, ball->GetComponent<RigidBody>());
    EXPECT_NEAR(onFloor.Normal.y, -1.0f, 1e-3f);
    EXPECT_GT(onFloor.RelativeVelocity.y, 5.0f);
}

TEST_F(ContactCallbackTest, ContactsWithoutListenersAreNotFollowed) {
    Box("floor", {0, 0, 0}, Motion::Static, {10, 1, 10});
    // The cubes stand at x = -3, -1.5, 0, 1.5 and 3, half a metre apart, so each touches the floor
    // and none touches its neighbour: five manifolds.
    for (int i = 0; i < 5; ++i) Box("cube", {static_cast<float>(i) * 1.5f - 3.0f, 2, 0});
    Steps(100);
    EXPECT_EQ(Stats().TouchingManifolds, 5);
    // No object here has a ContactLog, so contacts that do exist in the simulation cost no
    // tracking.
    EXPECT_EQ(Stats().TrackedContacts, 0);
}

TEST_F(ContactCallbackTest, ATriggerOnAFlyingBodyMeetsAFrozenSleepingCube) {
    GameObject* cube = Box("cube", {0, 0, 0}, Motion::Kinematic);
    Freeze(*cube->GetComponent<RigidBody>());
    PhysicsLayers::SetLayer(*cube, Layer("Voxel"));
    GameObject* projectile = Ball("projectile", {0, 0, -3}, 0.25f, true);
    PhysicsLayers::SetLayer(*projectile, Layer("Projectile"));
    auto* body = projectile->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    // At 0.02 s a step this is 0.1 m per step: after 30 steps the ball is at the cube's centre,
    // having only entered, and after 60 it is at z = 3, well past it.
    body->SetVelocity({0, 0, 5});
    auto* log = projectile->AddComponent<ContactLog>();
    Steps(30);
    EXPECT_EQ(log->Events, (Events{"enter cube"}));
    Steps(30);
    EXPECT_EQ(log->Events, (Events{"enter cube", "exit cube"}));
    EXPECT_EQ(cube->Position(), Vector3(0, 0, 0));
    // Being passed through by a trigger must not wake the cube.
    EXPECT_TRUE(cube->GetComponent<RigidBody>()->IsSleeping());
    // -3 + 5 * 60 * 0.02 = 3: the flight was neither slowed nor turned back by the cube.
    EXPECT_NEAR(projectile->Position().z, -3.0f + 5.0f * 60 * 0.02f, 1e-3f);
}

TEST_F(ContactCallbackTest, ATriggerOnAChildFollowsItsMovingParentBody) {
    GameObject* cube = Box("cube", {0, 0, 0}, Motion::Kinematic);
    Freeze(*cube->GetComponent<RigidBody>());
    GameObject* carrier = GameObject::Create("carrier");
    carrier->SetPosition({0, 0, -3});
    auto* body = carrier->AddComponent<RigidBody>();  // a body without a shape still flies
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 5});
    // The sensor has a collider but no body of its own; it moves only because its parent's body
    // does, and its log still gets the events.
    GameObject* sensor = GameObject::Create("sensor", carrier);
    sensor->AddComponent<SphereCollider>(0.25f)->SetIsTrigger(true);
    auto* log = sensor->AddComponent<ContactLog>();
    Steps(60);
    // The same flight as a ball with its own body makes, from z = -3 to 3 in 60 steps, so the
    // child has kept up with its parent.
    EXPECT_NEAR(sensor->Position().z, 3.0f, 1e-3f);
    EXPECT_EQ(log->Events, (Events{"enter cube", "exit cube"}));
}

}  // namespace
