/*
 * Checks the table that gives each of 32 layer indices a name and a mask of the layers it collides
 * with. The table can come from a JSON file, JSON text or built-in defaults, and a load that fails
 * must return false, log why and leave the defaults in force. It is reached through static
 * functions, so each load, switch to the defaults or run-time change replaces what later lookups
 * see, and the order of calls within a test matters. The last test follows a layer onto an
 * object's colliders.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

class PhysicsLayersTest : public EngineTest {};

TEST_F(PhysicsLayersTest, ShippedFileNamesTheWorldLayersAndKeepsVoxelLayersApart) {
    // A failed load falls back to defaults that hold the same layers, so without this assert the
    // checks below could pass with the file unread.
    ASSERT_TRUE(PhysicsLayers::LoadFile(PhysicsLayers::DefaultFile()));
    EXPECT_TRUE(Logged.empty());
    EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Voxel"), 8);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Voxel2"), 9);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Voxel3"), 10);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(8), "Voxel");
    // Index 3 is in range but has no name, while 32 is one past the end; both give empty text.
    EXPECT_EQ(PhysicsLayers::LayerToName(3), "");
    EXPECT_EQ(PhysicsLayers::LayerToName(32), "");

    const int v1 = 8, v2 = 9, v3 = 10, projectile = PhysicsLayers::NameToLayer("Projectile");
    EXPECT_TRUE(PhysicsLayers::LayersCollide(v1, v1));
    EXPECT_FALSE(PhysicsLayers::LayersCollide(v1, v2));
    EXPECT_FALSE(PhysicsLayers::LayersCollide(v3, v2));
    EXPECT_TRUE(PhysicsLayers::LayersCollide(v3, projectile));
    const int bounds = PhysicsLayers::NameToLayer("Bounds");  // listed against "*": meets nothing
    EXPECT_EQ(PhysicsLayers::CollisionMask(bounds), 0u);
    // Asked from the other side: ignoring "*" must clear the bit for this layer in the other masks
    // too, not just empty its own.
    EXPECT_FALSE(PhysicsLayers::LayersCollide(0, bounds));
    // An unknown name adds no bit, so the mask is 256 + 1024 = 1280.
    EXPECT_EQ(PhysicsLayers::GetMask({"Voxel", "Voxel3", "Unknown"}), (1u << 8) | (1u << 10));
}

TEST_F(PhysicsLayersTest, ShippedFileMatchesTheBuiltInDefaults) {
    ASSERT_TRUE(PhysicsLayers::LoadFile(PhysicsLayers::DefaultFile()));
    std::vector<std::pair<std::string, std::uint32_t>> shipped, defaults;
    for (int i = 0; i < PhysicsLayers::kCount; ++i)
        shipped.emplace_back(PhysicsLayers::LayerToName(i), PhysicsLayers::CollisionMask(i));
    // Overwrites the loaded table, which is why the shipped entries are copied out first.
    PhysicsLayers::UseDefaults();
    for (int i = 0; i < PhysicsLayers::kCount; ++i)
        defaults.emplace_back(PhysicsLayers::LayerToName(i), PhysicsLayers::CollisionMask(i));
    EXPECT_EQ(shipped, defaults);
}

TEST_F(PhysicsLayersTest, ReadsNamesAndIgnoredPairs) {
    // Index 31 uses the top bit of the 32-bit mask, and the pair of "B" with itself tests a layer
    // that ignores its own kind.
    ASSERT_TRUE(PhysicsLayers::LoadText(R"({"layers": {"0": "Default", "3": "A", "31": "B"},
                                            "ignore": [["A", "B"], ["B", "B"]]})",
                                        "t.json"));
    EXPECT_EQ(PhysicsLayers::NameToLayer("B"), 31);
    EXPECT_FALSE(PhysicsLayers::LayersCollide(3, 31));
    EXPECT_FALSE(PhysicsLayers::LayersCollide(31, 3));
    EXPECT_FALSE(PhysicsLayers::LayersCollide(31, 31));
    EXPECT_TRUE(PhysicsLayers::LayersCollide(3, 3));
    EXPECT_TRUE(PhysicsLayers::LayersCollide(0, 31));
    EXPECT_EQ(PhysicsLayers::NameToLayer("Voxel"), -1);  // the file replaces the whole table
}

TEST_F(PhysicsLayersTest, MalformedFileIsLoggedWithItsReasonAndDefaultsAreUsed) {
    struct Case {
        const char* Text;
        const char* Reason;
    };
    // Some texts break two rules and so fix the order of the checks: the one with "names" also
    // lacks "layers", yet the unknown key is what gets reported. "1x" must be refused, not read as
    // 1, and entries of "ignore" count from 0.
    const Case cases[] = {
        {"{", "not valid JSON ("},
        {"[]", "the top level must be an object"},
        {R"({"names": {}})", "unknown key \"names\""},
        {R"({"ignore": []})", "\"layers\" must be an object from layer index to name"},
        {R"({"layers": {"32": "X"}})", "layer index \"32\" is not a number from 0 to 31"},
        {R"({"layers": {"1x": "X"}})", "layer index \"1x\" is not a number from 0 to 31"},
        {R"({"layers": {"1": 5}})", "the name of layer 1 must be text"},
        {R"({"layers": {"1": "X", "2": "X"}})", "layer name \"X\" is used twice"},
        {R"({"layers": {"1": "*"}})", "\"*\" cannot be a layer name"},
        {R"({"layers": {"1": "X"}, "ignore": {}})", "\"ignore\" must be a list of layer name pairs"},
        {R"({"layers": {"1": "X"}, "ignore": [["X"]]})", "\"ignore\" entry 0 must be a pair of layer names"},
        {R"({"layers": {"1": "X"}, "ignore": [["X", "X"], ["X", "Y"]]})",
         "\"ignore\" entry 1 names an unknown layer \"Y\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The log keeps growing across cases, so it is emptied for the count of one below to mean
        // this load alone.
        Logged.clear();
        EXPECT_FALSE(PhysicsLayers::LoadText(c.Text, "content/bad.json"));
        ASSERT_EQ(Logged.size(), 1u);
        EXPECT_EQ(Logged[0].Kind, LogKind::Error);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the parser's own detail may follow the reason.
        EXPECT_EQ(Logged[0].Text.rfind(std::string("PhysicsLayers: content/bad.json: ") + c.Reason, 0), 0u)
            << Logged[0].Text;
        EXPECT_NE(Logged[0].Text.find("; using the default layers"), std::string::npos);
        // Several of the texts name layer 1 before they fail; finding the default layers here
        // shows the fallback was applied after that.
        EXPECT_EQ(PhysicsLayers::NameToLayer("Voxel"), 8);
        EXPECT_FALSE(PhysicsLayers::LayersCollide(8, 9));
    }
}

TEST_F(PhysicsLayersTest, MissingFileIsLoggedAndDefaultsAreUsed) {
    EXPECT_FALSE(PhysicsLayers::LoadFile("/nonexistent/layers.json"));
    EXPECT_TRUE(LogContains(LogKind::Error,
                            "PhysicsLayers: cannot read /nonexistent/layers.json: No such file or directory; "
                            "using the default layers"));
    EXPECT_EQ(PhysicsLayers::NameToLayer("Voxel2"), 9);
}

TEST_F(PhysicsLayersTest, RunTimeChangesLastUntilTheEngineResets) {
    PhysicsLayers::IgnoreLayerCollision(8, 8);
    EXPECT_FALSE(PhysicsLayers::LayersCollide(8, 8));
    // Passing false turns a pair that was apart back on; the check then asks with the indices
    // swapped, since the setting holds both ways.
    PhysicsLayers::IgnoreLayerCollision(8, 9, false);
    EXPECT_TRUE(PhysicsLayers::LayersCollide(9, 8));
    Engine::Reset();
    EXPECT_TRUE(PhysicsLayers::LayersCollide(8, 8));
    EXPECT_FALSE(PhysicsLayers::LayersCollide(8, 9));
}

TEST_F(PhysicsLayersTest, ObjectLayerIsThatOfItsColliders) {
    GameObject* go = GameObject::Create("cube");
    auto* a = go->AddComponent<BoxCollider>();
    auto* b = go->AddComponent<BoxCollider>();
    // Colliders that were never given a layer are on layer 0.
    EXPECT_EQ(PhysicsLayers::LayerOf(*go), 0);
    PhysicsLayers::SetLayer(*go, 10);
    EXPECT_EQ(a->Layer(), 10);
    EXPECT_EQ(b->Layer(), 10);
    EXPECT_EQ(PhysicsLayers::LayerOf(*go), 10);
    // An index out of range is logged and changes nothing, through the object here and through a
    // single collider below, so the layer stays 10.
    PhysicsLayers::SetLayer(*go, 32);
    EXPECT_TRUE(LogContains(LogKind::Error, "PhysicsLayers: layer 32 for cube is outside 0..31"));
    a->SetLayer(-1);
    EXPECT_TRUE(LogContains(LogKind::Error, "Collider: layer -1 of cube is outside 0..31"));
    EXPECT_EQ(PhysicsLayers::LayerOf(*go), 10);
}

}  // namespace
