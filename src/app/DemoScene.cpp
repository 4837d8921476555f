/*
 * Builds a small scene in which a ball flies along a curve from a launcher into a floating block
 * of cubes, bursts it, and the view then moves to a second island. DemoScene::Build creates the
 * objects and hands the controller weak references to its partners. The controller turns drags,
 * keys or a timer into a shot, moves the ball each frame and, at the end of the path, detonates
 * through ExplodeDemo, which reaches the block by DemoBlock::Instance. After a blast the scene
 * takes no new shot until the R key resets the ball, block and camera.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/desktop/KeyboardInput.h"
#include "platform/desktop/PointerInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/PathMarkers.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace cubeisles {
namespace {

constexpr int kBlockSide = 10;      // 10 x 10 x 10 = 1,000 cubes
constexpr float kPitch = 1.0f;      // cube spacing
constexpr float kCubeSize = 1.0f;   // cubes touch; their edge lines make single cubes read
constexpr float kGroundY = -10.0f;  // the stage field, below the floating block
const Vector3 kBlockCentre{0, 0, 0};
const Vector3 kLauncher{0, -0.8f, -18.0f};
const Vector3 kNextIsland{7, 3.5f, 52};

// A bright palette, one material (and so one draw call) per colour.
const unsigned kPalette[] = {0xFF5B6E, 0xFF9F43, 0xFFD93D, 0x4CD787, 0x3FA7FF, 0x9B6BFF};
const unsigned kNextPalette[] = {0xB47CFF, 0xFF9466, 0x33D6A6, 0xFFC93C};

/// Cheap deterministic hash for per-cube variation.
float Hash01(int x, int y, int z) {
    // The multiplication is done on unsigned values, where overflow wraps around by definition, so
    // the same cube gets the same value on each run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps 24 bits and divides by 2^24. A float holds 24 bits exactly, so the result is at least
    // 0 and never rounds up to 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

/// The cubes of the block: frozen (kinematic) until the blast hands them to the physics.
class DemoBlock : public Component {
    CUBEISLES_COMPONENT(DemoBlock)
public:
    struct Piece {
        // Weak, because the cube belongs to the scene; a cube that is gone yields null and is
        // skipped.
        WeakRef<GameObject> Cube;
        // Position relative to the island object, not to the world.
        Vector3 Home;
    };
    std::vector<Piece> Pieces;
    bool Exploded = false;
    // The enabled block, or null; ExplodeDemo and the controller's Reset do nothing to the block
    // when it is null.
    static DemoBlock* Instance;

    void Explode(Vector3 centre) {
        // A burst block ignores further blasts until Rebuild clears the flag, so the impulse is
        // not added twice.
        if (Exploded) return;
        Exploded = true;
        // One impulse for the whole block: it falls off to nothing at the radius, and the lowered
        // centre gives every cube some lift, so the block bursts rather than only the near face.
        const float radius = 16.0f, strength = 30.0f, lift = 3.0f;
        for (Piece& p : Pieces) {
            GameObject* cube = p.Cube.Get();
            auto* body = cube ? cube->GetComponent<RigidBody>() : nullptr;
            if (!body) continue;
            // The order matters: a kinematic body does not answer to forces, so it is released and
            // woken before it gets the impulse.
            body->SetIsKinematic(false);
            body->WakeUp();
            body->AddExplosionForce(strength, centre, radius, lift, ForceMode::Impulse);
        }
    }

    // Undoes Explode: freezes the bodies, puts the cubes back and restores the shadow. Cubes
    // without a body are still moved home.
    void Rebuild() {
        Exploded = false;
        for (Piece& p : Pieces) {
            GameObject* cube = p.Cube.Get();
            if (!cube) continue;
            if (auto* body = cube->GetComponent<RigidBody>()) {
                body->SetIsKinematic(true);
                // Speed left from the last blast is cleared, so that the next one starts from
                // rest.
                body->SetVelocity({});
                body->SetAngularVelocity({});
            }
            cube->SetLocalPositionAndRotation(p.Home, Quaternion{});
        }
        // Must match the opacity set in Build, since Update has faded it after the blast.
        if (auto* s = GetGameObject()->GetComponent<BlobShadow>()) s->Opacity = 0.3f;
    }

protected:
    void OnEnable() override { Instance = this; }
    void OnDisable() override {
        // Cleared only if it still points here: another block may have been enabled in the
        // meantime, and its entry must stay.
        if (Instance == this) Instance = nullptr;
    }
    void Update() override {
        if (!Exploded) return;
        // At 0.4 per second the starting 0.3 is gone after 0.75 s of game time; max() holds it at
        // zero from then on.
        if (auto* s = GetGameObject()->GetComponent<BlobShadow>())
            s->Opacity = std::max(0.0f, s->Opacity - Time::DeltaTime() * 0.4f);
    }
};
DemoBlock* DemoBlock::Instance = nullptr;

/// Aiming, the ball's flight, the blast and the camera move to the next island.
class DemoController : public Component {
    // Two fields give the phase. Aiming: _flying is false and _sinceBlast negative. In flight:
    // _flying is true. After the blast: _sinceBlast is zero or more, until Reset makes it -1
    // again. Shots are accepted only while aiming.
    CUBEISLES_COMPONENT(DemoController)
public:
    WeakRef<GameObject> Ball;
    WeakRef<PathMarkers> Markers;
    WeakRef<ParticleBurst> Burst;
    WeakRef<VirtualCamera> NextCamera;
    /// Seconds after which the built-in player fires (negative: never).
    float AutoFireAfter = -1;

protected:
    void OnEnable() override {
        _pointer =
            PointerInput::Instance().WorldPointer.Subscribe([this](const PointerEvent& e) { OnPointer(e); });
        _keys = KeyboardInput::Instance().KeyDown.Subscribe([this](Key k) { OnKey(k); });
    }
    void Start() override {
        // Shows the path before the first drag, with no bend.
        if (Ready()) UpdatePath();
    }
    void OnDisable() override {
        // Both handlers capture `this`, so the subscriptions are given up while the component is
        // disabled; OnEnable makes them anew.
        _pointer.Reset();
        _keys.Reset();
    }
    void Update() override {
        if (!Ready()) return;
        const float dt = Time::DeltaTime();
        // The wait counts only while aiming and uses unscaled time. An automatic shot sets it back
        // to zero, so after a reset the full wait runs again.
        if (AutoFireAfter >= 0 && !_flying && _sinceBlast < 0) {
            _waited += Time::UnscaledDeltaTime();
            if (_waited >= AutoFireAfter) {
                _waited = 0;
                Fire();
            }
        }
        if (_flying) {
            // The path parameter grows by 1.7 per second, so a flight takes about 0.59 s whatever
            // its length.
            _flight += dt * 1.7f;
            // Without the limit a long frame would carry the ball past the end of the curve.
            float t = std::min(_flight, 1.0f);
            Ball->SetPosition(PathPoint(t));
            if (t >= 1.0f) Detonate(PathPoint(1.0f));
        }
        if (_sinceBlast >= 0) {
            _sinceBlast += Time::UnscaledDeltaTime();
            // Two seconds after the blast the next island's camera goes from 5 to 20, above the 10
            // of the first one. The test on the priority makes this happen once.
            if (_sinceBlast > 2.0f && NextCamera->Priority() < 20) NextCamera->SetPriority(20);
        }
    }

private:
    /// The partners set when the scene was built are all still there.
    bool Ready() const { return Ball && Markers && Burst && NextCamera; }
    // `t` runs from 0 at the launcher to 1 at the block's near face. With _bend 5 the curve ends
    // at (3, 0, -5), its control point is (6.5, 1.8, -11.5), and at t = 0.5 the ball is at (4,
    // 0.7, -11.5).
    Vector3 PathPoint(float t) const {
        // A quadratic curve from the launcher to the block, bent sideways by the drag.
        Vector3 a = kLauncher, c = DemoScene::ImpactPoint() + Vector3{_bend * 0.6f, 0, 0};
        Vector3 b = (a + c) * 0.5f + Vector3{_bend, 2.2f, 0};
        float u = 1 - t;
        return a * (u * u) + b * (2 * u * t) + c * (t * t);
    }
    void UpdatePath() {
        // Stays empty unless aiming, which takes the markers off the screen during the flight and
        // after the blast.
        std::vector<Vector3> pts;
        // Points at 1/16 to 14/16 of the way, leaving out the ball's own place and the stretch
        // just before the block.
        if (!_flying && _sinceBlast < 0)
            for (int i = 1; i <= 14; ++i) pts.push_back(PathPoint(static_cast<float>(i) / 16.0f));
        Markers->SetPoints(pts);
    }
    void OnPointer(const PointerEvent& e) {
        if (!Ready() || _flying || _sinceBlast >= 0) return;
        if (e.Phase == PointerPhase::Drag) {
            // The drag is measured from where the press began, as a share of the screen width: 135
            // pixels to the right on a 540 wide screen give 0.25 * 16 = 4. The limit of 5 keeps
            // the end of the path within 3 units of the middle, on a face that reaches 5 to each
            // side.
            _bend =
                std::clamp((e.Position.x - e.PressPosition.x) / static_cast<float>(Screen::Width()) * 16.0f,
                           -5.0f, 5.0f);
            UpdatePath();
        } else if (e.Phase == PointerPhase::Up) {
            // A release fires even without a drag, with the bend as it stands.
            Fire();
        }
    }
    void OnKey(Key k) {
        if (!Ready()) return;
        // R works in each phase, also in mid-flight. Space and Return skip the flight, or cut it
        // short, and blast at the unbent impact point.
        if (k == Key::R)
            Reset();
        else if ((k == Key::Space || k == Key::Return) && _sinceBlast < 0)
            Detonate(DemoScene::ImpactPoint());
    }
    void Fire() {
        _flying = true;
        _flight = 0;
        // Old points are cleared before emitting starts, so that the new trail begins at the
        // launcher.
        if (auto* trail = Ball->GetComponent<TrailRenderer>()) {
            trail->Clear();
            trail->Emitting = true;
        }
        // Called after _flying is set, so it removes the markers.
        UpdatePath();
    }
    void Detonate(Vector3 at) {
        // The phase changes first, because UpdatePath below depends on it.
        _flying = false;
        _sinceBlast = 0;
        // Only the sphere is hidden; the object stays, so Reset can show the same ball again.
        if (auto* s = Ball->GetComponent<SphereRenderer>()) s->SetEnabled(false);
        if (auto* trail = Ball->GetComponent<TrailRenderer>()) trail->Emitting = false;
        Burst->Play(at);
        ExplodeDemo(at);
        UpdatePath();
    }
    void Reset() {
        _flying = false;
        _sinceBlast = -1;
        _bend = 0;
        if (DemoBlock::Instance) DemoBlock::Instance->Rebuild();
        Ball->SetPosition(kLauncher);
        if (auto* s = Ball->GetComponent<SphereRenderer>()) s->SetEnabled(true);
        // Cleared after the ball has moved back, so that no streak is left from the block to the
        // launcher.
        if (auto* trail = Ball->GetComponent<TrailRenderer>()) trail->Clear();
        // Has to be below the first camera's 10, so that the view returns to the launcher; Build
        // starts it at the same 5.
        NextCamera->SetPriority(5);
        UpdatePath();
    }

    Subscription _pointer, _keys;
    bool _flying = false;
    float _flight = 0;
    float _bend = 0;
    float _sinceBlast = -1;
    float _waited = 0;
};

// Makes a new material on each call, so BuildIsland calls it once per colour and shares the result
// among the cubes.
MaterialId SolidMaterial(unsigned rgb) {
    Material m;
    m.Albedo = Color::Hex(rgb);
    return Renderer::Instance().CreateMaterial(m);
}

// Fills a box of sx by sy by sz cubes around `centre`. `palette` must hold at least `colours`
// entries, and `colours` must not be zero. With `pieces` the cubes get bodies and colliders and
// are listed for the blast; with null they are only drawn.
GameObject* BuildIsland(const char* name, GameObject* parent, Vector3 centre, int sx, int sy, int sz,
                        const unsigned* palette, int colours, std::vector<DemoBlock::Piece>* pieces) {
    GameObject* island = GameObject::Create(name, parent);
    island->SetPosition(centre);
    std::vector<MaterialId> mats;
    for (int i = 0; i < colours; ++i) mats.push_back(SolidMaterial(palette[i]));
    for (int y = 0; y < sy; ++y)
        for (int z = 0; z < sz; ++z)
            for (int x = 0; x < sx; ++x) {
                GameObject* cube = GameObject::Create("Cube", island);
                // Centres the grid on the island: with ten cubes in a row, x = 0 lands at -4.5 and
                // x = 9 at 4.5.
                Vector3 local{(x - (sx - 1) * 0.5f) * kPitch, (y - (sy - 1) * 0.5f) * kPitch,
                              (z - (sz - 1) * 0.5f) * kPitch};
                cube->SetLocalPosition(local);
                // Horizontal bands, two layers each, with the odd cube of the neighbouring colour.
                // Diagonal bands, two cubes wide, climbing to the right.
                int band = ((sy - 1 - y) + (sx - 1 - x) + z / 3) / 2;
                // A brightness between 0.95 and 1.05, fixed for each grid place.
                float shade = 0.95f + 0.10f * Hash01(z, x, y);
                // The band is never negative, so the remainder is a valid index. In the ten-wide
                // block the cube x = 0, y = 0, z = 9 has band (9 + 9 + 3) / 2 = 10, and 10 % 6
                // picks colour 4.
                auto* r = cube->AddComponent<CubeRenderer>(mats[static_cast<std::size_t>(band % colours)],
                                                           Color{shade, shade, shade, 1});
                r->SetSize({kCubeSize, kCubeSize, kCubeSize});
                if (pieces) {
                    // Frozen until the blast: kinematic bodies sleep and cost the solver nothing.
                    auto* body = cube->AddComponent<RigidBody>();
                    body->SetIsKinematic(true);
                    cube->AddComponent<BoxCollider>()->SetSize({kCubeSize, kCubeSize, kCubeSize});
                    pieces->push_back({cube, local});
                }
            }
    return island;
}

}  // namespace

// The middle of the face towards the launcher, at z = -5. The path's end and the keyboard blast
// both use it, so they follow a change of the block's size.
Vector3 DemoScene::ImpactPoint() {
    return kBlockCentre + Vector3{0, 0, -kBlockSide * kPitch * 0.5f};
}

GameObject* DemoScene::Build(bool autoplay) {
    Renderer& renderer = Renderer::Instance();
    // Starts from the default settings, so that the look does not depend on what was set before.
    renderer.Settings() = RenderSettings{};
    GameObject* root = GameObject::Create("Demo");

    // The stage field: a pastel ground far below, fading into the horizon.
    GameObject* field = GameObject::Create("StageField", root);
    // The slab is 1 thick, so its centre lies half a unit lower to put the top exactly at
    // kGroundY, where the shadows are drawn.
    field->SetPosition({0, kGroundY - 0.5f, 60});
    Material fieldMat;
    fieldMat.Albedo = Color::Hex(0xB8EBD0);
    fieldMat.EdgeWidth = 0;
    fieldMat.Gloss = 0;
    field->AddComponent<CubeRenderer>(renderer.CreateMaterial(fieldMat))->SetSize({800, 1, 800});
    field->AddComponent<BoxCollider>()->SetSize({800, 1, 800});

    // The block of 1,000 cubes, floating, with its shadow on the field.
    GameObject* block = GameObject::Create("Block", root);
    std::vector<DemoBlock::Piece> pieces;
    GameObject* cubes = BuildIsland("Cubes", block, kBlockCentre, kBlockSide, kBlockSide, kBlockSide,
                                    kPalette, static_cast<int>(std::size(kPalette)), &pieces);
    // Has to sit on the same object as DemoBlock, which looks the shadow up there to fade and
    // restore it.
    auto* shadow = cubes->AddComponent<BlobShadow>();
    shadow->GroundHeight = kGroundY;
    shadow->Radius = {10.5f, 10.5f};
    shadow->Opacity = 0.3f;
    auto* demoBlock = cubes->AddComponent<DemoBlock>();
    demoBlock->Pieces = std::move(pieces);

    // The next island, soft in the fog.
    GameObject* next = BuildIsland("NextIsland", root, kNextIsland, 6, 4, 6, kNextPalette,
                                   static_cast<int>(std::size(kNextPalette)), nullptr);
    auto* nextShadow = next->AddComponent<BlobShadow>();
    nextShadow->GroundHeight = kGroundY;
    nextShadow->Radius = {6.5f, 6.5f};

    // The launcher: a small pad of cubes with a glossy ball and its trail.
    GameObject* pad = GameObject::Create("Launcher", root);
    // The pad's top ends 0.7 below the launcher point and the ball, 1.1 across, reaches 0.55 below
    // it, so the ball hovers just above the pad.
    pad->SetPosition(kLauncher + Vector3{0, -0.95f, 0});
    Material padMat;
    padMat.Albedo = Color::Hex(0xF4F1EA);
    pad->AddComponent<CubeRenderer>(renderer.CreateMaterial(padMat))->SetSize({2.2f, 0.5f, 2.2f});
    GameObject* ball = GameObject::Create("Ball", root);
    ball->SetPosition(kLauncher);
    Material ballMat;
    ballMat.Albedo = Color::Hex(0xFF3D7F);
    ballMat.Gloss = 0.85f;
    ball->AddComponent<SphereRenderer>(renderer.CreateMaterial(ballMat))->SetSize({1.1f, 1.1f, 1.1f});
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->StartWidth = 0.8f;
    trail->StartColor = Color{1.0f, 0.55f, 0.75f, 0.85f};
    trail->EndColor = Color{1.0f, 0.85f, 0.9f, 0.0f};

    GameObject* aim = GameObject::Create("AimPath", root);
    auto* markers = aim->AddComponent<PathMarkers>();

    GameObject* fx = GameObject::Create("Blast", root);
    auto* burst = fx->AddComponent<ParticleBurst>();
    burst->Count = 70;
    burst->FlashSize = 7.0f;
    burst->Colors = {Color::Hex(0xFFD93D), Color::Hex(0xFF9F43), Color::Hex(0xFFFFFF), Color::Hex(0xFF5B6E)};

    // Cameras: one behind the launcher looking at the block, one for the next island, and the brain.
    GameObject* cam1 = GameObject::Create("IslandCamera", root);
    cam1->SetPositionAndRotation({0, 7.4f, -32}, Quaternion::Euler(13, 0, 0));
    // Priority 10 against 5 for the other camera: this one leads until the controller raises the
    // second to 20.
    cam1->AddComponent<VirtualCamera>(10)->FieldOfView = 55;
    GameObject* cam2 = GameObject::Create("NextIslandCamera", root);
    cam2->SetPositionAndRotation(kNextIsland + Vector3{0, 6, -24}, Quaternion::Euler(13, 0, 0));
    auto* nextCam = cam2->AddComponent<VirtualCamera>(5);
    nextCam->FieldOfView = 55;
    GameObject* main = GameObject::Create("MainCamera", root);
    main->AddComponent<CameraBrain>();

    auto* controller = root->AddComponent<DemoController>();
    if (autoplay) controller->AutoFireAfter = 0.5f;
    // The controller does nothing until all four references are set, and stops again if one of the
    // objects goes away.
    controller->Ball = ball;
    controller->Markers = markers;
    controller->Burst = burst;
    controller->NextCamera = nextCam;
    return root;
}

// Bursts only the block; the ball, the camera and the controller's phase are left as they are.
// Without an enabled block it does nothing.
void ExplodeDemo(Vector3 centre) {
    if (DemoBlock::Instance) DemoBlock::Instance->Explode(centre);
}

}  // namespace cubeisles
