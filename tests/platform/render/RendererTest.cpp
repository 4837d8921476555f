/*
 * Checks the renderer's bookkeeping without a window: which objects are drawn, how they are
 * grouped into batches by shape and material, which instances are written again and what a backend
 * is given. A test builds a scene from game objects, runs a frame, and then reads LastFrame for
 * the counts and LastDrawList for the contents. Both describe the last frame, so a change to the
 * scene has to be followed by another frame before it is looked at. Tests that need pixels or
 * textures rely on the null backend being in place.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/CylinderRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/PathMarkers.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

// Pools and templates copy components with their copy constructors.
static_assert(std::is_copy_constructible_v<CubeRenderer> && std::is_copy_constructible_v<SphereRenderer> &&
              std::is_copy_constructible_v<CylinderRenderer> && std::is_copy_constructible_v<ParticleBurst> &&
              std::is_copy_constructible_v<TrailRenderer> && std::is_copy_constructible_v<PathMarkers> &&
              std::is_copy_constructible_v<BlobShadow>);

class RendererTest : public EngineTest {
protected:
    // The one shared renderer, not a copy. The reference stays usable when a test swaps the
    // backend or resets the engine.
    Renderer& R = Renderer::Instance();

    // Everything but the albedo keeps its default, so the colour alone tells these materials
    // apart, and asking twice for one colour gives the same id.
    MaterialId Solid(unsigned rgb) {
        Material m;
        m.Albedo = Color::Hex(rgb);
        return R.CreateMaterial(m);
    }
    /// A block of side^3 cubes under one parent, materials taken in turn.
    GameObject* Block(int side, const std::vector<MaterialId>& materials, GameObject* parent = nullptr) {
        GameObject* root = GameObject::Create("Block", parent);
        int i = 0;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y)
                for (int z = 0; z < side; ++z) {
                    GameObject* c = GameObject::Create("Cube", root);
                    c->SetLocalPosition({float(x), float(y), float(z)});
                    // The index is taken modulo the number of materials, so the list must not be
                    // empty. With six materials 1000 cubes split into four batches of 167 and two
                    // of 166.
                    c->AddComponent<CubeRenderer>(
                        materials[static_cast<std::size_t>(i++) % materials.size()]);
                }
        return root;
    }
    std::vector<MaterialId> SixMaterials() {
        return {Solid(0xFF0000), Solid(0x00FF00), Solid(0x0000FF),
                Solid(0xFFFF00), Solid(0xFF00FF), Solid(0x00FFFF)};
    }
    /// World position of instance `i` of the batch drawn `index`-th in the last frame.
    Vector3 InstancePosition(std::size_t index, std::size_t i) const {
        // The three rows form a matrix whose fourth column is the translation. Neither index is
        // checked here, and the order of instances in a batch can change when one is removed.
        const InstanceData& d = R.LastDrawList().Batches[index].Instances[i];
        return {d.Row0[3], d.Row1[3], d.Row2[3]};
    }
};

TEST_F(RendererTest, ThousandCubesOfSixMaterialsTakeOneDrawCallPerMaterial) {
    // 10 * 10 * 10 cubes in six colours: 6 batches, and with the sky 7 draw calls.
    Block(10, SixMaterials());
    Frames(1);
    const RenderStats& s = R.LastFrame();
    EXPECT_EQ(s.MeshInstances, 1000);
    EXPECT_EQ(s.MeshBatches, 6);
    EXPECT_EQ(s.DrawCalls, 7) << "the sky and one instanced call per material";
}

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
    auto mats = SixMaterials();
    GameObject* a = Block(5, mats);
    GameObject* b = Block(5, mats);
    Frames(1);
    ASSERT_EQ(R.LastFrame().MeshInstances, 250);

    // Only the parent is switched off, yet all of its 125 cubes must drop out: 250 - 125 = 125.
    b->SetActive(false);
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshInstances, 125) << "inactive parent";

    // This disables one component and leaves its object active, so a single cube goes: 125 - 1 =
    // 124.
    a->FirstChild()->GetComponent<CubeRenderer>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshInstances, 124) << "disabled renderer";

    b->SetActive(true);
    // Block a goes with its disabled cube, and b returns with 125. MeshCount must agree with the
    // drawn number, which shows that no destroyed cube is still registered.
    GameObject::Destroy(a);
    Frames(1);
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshInstances, 125) << "reactivated and destroyed";
    EXPECT_EQ(R.MeshCount(), 125u);
}

TEST_F(RendererTest, PooledCopiesAreDrawnOnlyWhileTakenOut) {
    GameObject* shelf = GameObject::CreateTemplate("CubeTemplate");
    shelf->AddComponent<CubeRenderer>(Solid(0x123456));
    std::vector<GameObject*> pool;
    for (int i = 0; i < 20; ++i) {
        GameObject* copy = GameObject::Instantiate(shelf);
        // Every copy is put to sleep before a frame has run, so the 0 below covers the template
        // and all 20 copies.
        copy->SetActive(false);  // idle in the pool
        pool.push_back(copy);
    }
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshInstances, 0) << "templates and idle copies are not drawn";

    for (int i = 0; i < 3; ++i) pool[static_cast<std::size_t>(i)]->SetActive(true);
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshInstances, 3);
    // Going back to the pool is only a switch to inactive; the object lives on, and the count
    // falls from 3 to 2.
    pool[0]->SetActive(false);
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshInstances, 2);
}

TEST_F(RendererTest, StillCubesCostNothingAndMovedOnesAreRefreshed) {
    GameObject* block = Block(4, SixMaterials());
    Frames(1);
    // The first frame writes all 64 instances. The second has nothing left to write, and the
    // counter covers one frame, so it reads 0.
    Frames(1);
    EXPECT_EQ(R.LastFrame().InstancesRefreshed, 0) << "nothing moved";
    // Versions are kept in the order of the batches and compared by index below. That works
    // because moving a cube changes no material, so the list of batches stays the same.
    std::vector<std::uint64_t> versions;
    for (const MeshBatchView& b : R.LastDrawList().Batches) versions.push_back(b.Version);

    block->FirstChild()->SetPosition({100, 0, 0});
    Frames(1);
    EXPECT_EQ(R.LastFrame().InstancesRefreshed, 1);
    int changed = 0;
    for (std::size_t i = 0; i < versions.size(); ++i)
        changed += R.LastDrawList().Batches[i].Version != versions[i];
    EXPECT_EQ(changed, 1) << "only the moved cube's batch is uploaded again";

    // The children keep their local positions, but their world positions follow the parent, so all
    // 4 * 4 * 4 = 64 must be written again.
    block->SetPosition({0, 5, 0});  // moves every child
    Frames(1);
    EXPECT_EQ(R.LastFrame().InstancesRefreshed, 64);
    // The parent's height of 5 plus a local height of 0.
    EXPECT_FLOAT_EQ(InstancePosition(0, 0).y, 5.0f);
}

TEST_F(RendererTest, RemovalKeepsTheOtherInstancesRight) {
    MaterialId m = Solid(0xABCDEF);
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 4; ++i) {
        cubes.push_back(GameObject::Create("Cube"));
        cubes.back()->SetPosition({float(i), 0, 0});
        cubes.back()->AddComponent<CubeRenderer>(m);
    }
    cubes[1]->SetActive(false);  // the last one takes its place
    // This cube has just been moved into the freed slot. Moving it now shows that it writes to its
    // new slot; with a stale index its position would be lost or land on another instance.
    cubes[3]->SetPosition({30, 0, 0});
    Frames(1);
    std::vector<float> xs;
    for (std::size_t i = 0; i < R.LastDrawList().Batches[0].Count; ++i)
        xs.push_back(InstancePosition(0, i).x);
    // Removal does not keep the order: slots 0, 1, 2, 3 become 0, 3, 2, with x values 0, 30, 2.
    // Sorting makes the comparison independent of that.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 2, 30}));
}

TEST_F(RendererTest, SizeTintAndMaterialChangesReachTheBatches) {
    MaterialId red = Solid(0xFF0000), blue = Solid(0x0000FF);
    EXPECT_EQ(Solid(0xFF0000), red) << "equal materials share an id";
    auto* cube = GameObject::Create("Cube")->AddComponent<CubeRenderer>(red);
    GameObject::Create("Ball")->AddComponent<SphereRenderer>(red);
    Frames(1);
    EXPECT_EQ(R.LastFrame().MeshBatches, 2) << "a sphere never shares a cube's batch";

    cube->SetMaterial(blue);
    cube->SetSize({2, 3, 4});
    cube->SetTint({0.5f, 0.5f, 0.5f, 1});
    Frames(1);
    // Left are the red ball and the blue cube. The batch of red cubes is empty now and must not be
    // counted as a third.
    EXPECT_EQ(R.LastFrame().MeshBatches, 2) << "the cube left the red batch for the blue one";
    // Guards the loop: without a blue batch its expectations would never run and the test would
    // pass unnoticed.
    bool found = false;
    for (const MeshBatchView& b : R.LastDrawList().Batches) {
        if (!(b.Surface.Albedo == Color::Hex(0x0000FF))) continue;
        found = true;
        // Without rotation the diagonal of the matrix holds the size, so row 1, column 1 is the
        // height, 3.
        EXPECT_FLOAT_EQ(b.Instances[0].Row1[1], 3.0f) << "size scales the instance";
        EXPECT_FLOAT_EQ(b.Instances[0].Tint[0], 0.5f);
    }
    EXPECT_TRUE(found);

    // A post of the red material and the blue cube: every (shape, material) pair is its own batch,
    // whatever the ids of the materials.
    GameObject::Create("Post")->AddComponent<CylinderRenderer>(red)->SetSize({1, 4, 1});
    Frames(1);
    // Red ball, blue cube and red post: the ball and the post share a material id but not a shape.
    EXPECT_EQ(R.LastFrame().MeshBatches, 3);
    int cylinders = 0;
    for (const MeshBatchView& b : R.LastDrawList().Batches)
        if (b.Mesh == MeshKind::Cylinder) {
            ++cylinders;
            EXPECT_EQ(b.Count, 1u);
            EXPECT_TRUE(b.Surface.Albedo == Color::Hex(0xFF0000));
            EXPECT_FLOAT_EQ(b.Instances[0].Row1[1], 4.0f);
        }
    EXPECT_EQ(cylinders, 1);
}

TEST_F(RendererTest, EffectsAreCountedAndOnlyWhileAlive) {
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleBurst>();
    burst->Count = 10;
    // The flash adds one disc of its own to the ten particles.
    burst->FlashSize = 2;
    auto* markers = GameObject::Create("Aim")->AddComponent<PathMarkers>();
    // With the shadow alpha at 0 the three points are expected to add exactly three discs.
    markers->ShadowAlpha = 0;
    std::vector<Vector3> pts{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
    markers->SetPoints(pts);
    auto* shadow = GameObject::Create("Island")->AddComponent<BlobShadow>();
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<TrailRenderer>();

    burst->Play({1, 2, 3});
    // A trail needs movement to have anything to draw, so the ball is moved before the frame that
    // is counted.
    for (int i = 1; i <= 5; ++i) ball->SetPosition({0, 0, float(i)});
    Frames(1);
    const RenderStats& s = R.LastFrame();
    EXPECT_EQ(s.Billboards, 3 + 10 + 1) << "markers, particles and the flash";
    EXPECT_EQ(s.Trails, 1);
    EXPECT_EQ(s.Decals, 1);
    // Discs of every kind go into one call, so 14 billboards cost as much as one: 1 + 1 + 1 + 1 =
    // 4.
    EXPECT_EQ(s.DrawCalls, 4) << "sky, decals, the trail and one call for every disc";

    // Long enough for the burst and the trail to die out. The markers have no such end and stay
    // until they are disabled below.
    Seconds(1.5f);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_EQ(R.LastFrame().Billboards, 3);
    EXPECT_EQ(R.LastFrame().Trails, 0) << "the trail fades once the ball stops";

    shadow->GetGameObject()->SetActive(false);
    markers->SetEnabled(false);
    Frames(1);
    // Only the sky is left: effects without anything to show must not cost a call.
    EXPECT_EQ(R.LastFrame().DrawCalls, 1);
}

TEST_F(RendererTest, CopiedEffectsStartEmpty) {
    GameObject* shelf = GameObject::CreateTemplate("Fx");
    auto* trail = shelf->AddComponent<TrailRenderer>();
    trail->StartWidth = 3;
    auto* burst = shelf->AddComponent<ParticleBurst>();
    burst->Count = 5;
    // Started on the template before it is copied, so that there is running state which the copy
    // must leave behind.
    burst->Play();

    GameObject* copy = GameObject::Instantiate(shelf);
    EXPECT_FLOAT_EQ(copy->GetComponent<TrailRenderer>()->StartWidth, 3.0f) << "settings are copied";
    EXPECT_EQ(copy->GetComponent<ParticleBurst>()->LiveParticles(), 0u) << "particles in flight are not";
    Frames(1);
    EXPECT_EQ(R.LastFrame().Billboards, 0) << "the template's burst is never drawn";
}

TEST_F(RendererTest, NullRendererKeepsBooksButDrawsNoPixels) {
    GameObject::Create("Cube")->AddComponent<CubeRenderer>();
    Frames(1);
    EXPECT_FALSE(R.DrawsPixels());
    // The path cannot be written either, but the message has to name the null renderer as the
    // reason.
    EXPECT_FALSE(R.SaveScreenshot("/nonexistent/shot.png"));
    EXPECT_TRUE(LogContains(LogKind::Error,
                            "Renderer: no screenshot written to /nonexistent/shot.png: the null "
                            "renderer draws no pixels (run with a window)"));

    RenderTexture texture(64, 32);
    Image img;
    // Two different refusals are checked: here nothing has been rendered into the texture, and
    // after Render there are still no pixels, because the null backend makes none. A native
    // texture of 0 stands for none.
    EXPECT_FALSE(texture.ReadPixels(img)) << "nothing rendered yet";
    EXPECT_TRUE(LogContains(LogKind::Error, "Renderer: the render texture has not been rendered yet"));
    texture.Render(R.MainView());
    EXPECT_EQ(texture.NativeTexture(), 0u);
    EXPECT_FALSE(texture.ReadPixels(img));
}

/// A picture of one colour.
Image Plain(int width, int height, Rgba8 colour) {
    // Each call makes a separate picture, so two calls with the same arguments are equal in
    // content but are not the same object, which the sharing check below depends on.
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.Set(x, y, colour);
    return img;
}

TEST_F(RendererTest, TexturesAreKeptByTheRendererAndGivenToEveryNewBackend) {
    // The cast to a reference throws if another backend is in place, which fails the test at once.
    // The reference must not be used after SetBackend replaces that backend.
    auto& first = dynamic_cast<NullRenderBackend&>(R.Backend());
    // The backend may have been given textures already, so the test counts from here and expects
    // exactly two more.
    const int before = first.TexturesCreated();
    const TextureId red = R.CreateTexture(Plain(8, 4, {255, 0, 0, 255}));
    const TextureId blue = R.CreateTexture(Plain(16, 8, {0, 0, 255, 255}));
    ASSERT_GT(red, 0);
    ASSERT_GT(blue, 0);
    EXPECT_NE(red, blue);
    EXPECT_EQ(R.CreateTexture(Plain(8, 4, {255, 0, 0, 255})), red) << "an equal picture shares the id";
    EXPECT_EQ(first.TexturesCreated(), before + 2) << "and is not given to the backend again";
    EXPECT_EQ(first.TextureSize(blue), (std::pair<int, int>{16, 8}));
    EXPECT_EQ(R.GetTexture(red).At(3, 2), (Rgba8{255, 0, 0, 255}));
    // Real ids are above 0, so 0 can mean that there is no texture; an empty picture gives that
    // and an error on the log.
    EXPECT_EQ(R.CreateTexture(Image()), 0);
    EXPECT_TRUE(LogContains(LogKind::Error, "Renderer: an empty picture makes no texture"));

    // A textured material is a material of its own; the draw list carries its texture.
    Material plain;
    Material skinned = plain;
    // The two materials differ in the texture alone. If it were left out when materials are
    // compared, both balls would share one id and a single batch.
    skinned.Texture = blue;
    GameObject::Create("Plain")->AddComponent<SphereRenderer>(R.CreateMaterial(plain));
    GameObject::Create("Skinned")->AddComponent<SphereRenderer>(R.CreateMaterial(skinned));
    Frames(1);
    ASSERT_EQ(R.LastFrame().MeshBatches, 2);
    int textured = 0;
    for (const MeshBatchView& b : R.LastDrawList().Batches) textured += b.Surface.Texture == blue;
    EXPECT_EQ(textured, 1);

    // A new backend (a window opened again, a lost context) is given every texture before it draws.
    R.SetBackend(std::make_unique<NullRenderBackend>());
    auto& second = dynamic_cast<NullRenderBackend&>(R.Backend());
    // No frame has run since the swap, so the textures were handed over before any drawing. The
    // ids given out earlier still hold, which lets materials keep them.
    EXPECT_EQ(second.TextureSize(red), (std::pair<int, int>{8, 4}));
    EXPECT_EQ(second.TextureSize(blue), (std::pair<int, int>{16, 8}));
}

TEST_F(RendererTest, ATransparentPictureHasNoSky) {
    GameObject::Create("Ball")->AddComponent<SphereRenderer>();
    R.Settings().Transparent = true;
    Frames(1);
    EXPECT_EQ(R.LastFrame().DrawCalls, 1) << "the ball alone";
    // Called by hand to see its effect on the settings while R is still at hand; the fixture's own
    // tear-down follows as usual.
    Engine::Reset();
    EXPECT_FALSE(R.Settings().Transparent) << "the world's look returns to the defaults";
}

}  // namespace
