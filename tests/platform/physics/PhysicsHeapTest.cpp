// The physics library's heap on the real simulation: what a blast frees is what the next blast uses.

#include <gtest/gtest.h>

#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/RigidBody.h"
#include "support/PhysicsTestSupport.h"

using namespace cubeisles;
using cubeisles::test::Motion;

namespace {

class PhysicsHeapTest : public cubeisles::test::PhysicsTest {
protected:
    // A block of cubes on a ground blasted from its middle: the broadphase grows, pairs come and go, and
    // the contact manifolds pile up as the debris lands.
    void Blast() {
        Box("ground", {0, -0.5f, 0}, Motion::Static, {40, 1, 40});
        std::vector<RigidBody*> bodies;
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y)
                for (int z = 0; z < 6; ++z)
                    bodies.push_back(Box("cube", {x * 0.5f, 0.25f + y * 0.5f, z * 0.5f}, Motion::Dynamic,
                                         {0.5f, 0.5f, 0.5f})
                                         ->GetComponent<RigidBody>());
        Steps(2);
        for (RigidBody* body : bodies) body->AddExplosionForce(30, {1.25f, 0.5f, 1.25f}, 6, 0.5f);
        Steps(120);
    }
};

TEST_F(PhysicsHeapTest, ABlastRepeatedAfterTheWorldIsRebuiltTakesNothingMoreFromTheSystem) {
    Blast();
    Engine::Reset();
    // The world as a reset leaves it; all the blast held has gone back, and is kept for the next one.
    const std::size_t emptyWorld = PhysicsHeap::BytesInUse();
    const std::uint64_t asked = PhysicsHeap::Allocations();
    const std::uint64_t fromSystem = PhysicsHeap::SystemAllocations();
    const std::size_t reserved = PhysicsHeap::ReservedBytes();

    Blast();
    EXPECT_GT(PhysicsHeap::BytesInUse(), emptyWorld);
    EXPECT_GT(PhysicsHeap::Allocations(), asked);
    EXPECT_EQ(PhysicsHeap::SystemAllocations(), fromSystem);
    EXPECT_EQ(PhysicsHeap::ReservedBytes(), reserved);
    Engine::Reset();
    EXPECT_EQ(PhysicsHeap::BytesInUse(), emptyWorld);
}

}  // namespace
