// The launcher's aim, the markers along the aimed path, and the gesture that aims and fires, driven
// through the pointer input as the player's finger would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShootingPathVisualizer.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/PathMarkers.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"

using namespace cubeisles;

namespace {

// Each axis is checked on its own, so the tolerance is a limit per component and not a distance.
// The checks don't stop at the first miss, so a failing point reports all the axes that are off.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

/// Sideways angle of a point as seen from `origin`, degrees (positive: turned right of forward).
float AngleOf(Vector3 point, Vector3 origin) {
    Vector3 d = point - origin;
    // Height is left out, so a raised end point has the same angle as a level one. An offset of
    // (30, 3, 30) gives atan2(30, 30), which is 45 degrees, and an offset straight along +z gives
    // 0.
    return std::atan2(d.x, d.z) / Deg2Rad;
}

}  // namespace

// The control point lies off the line from a to b. A plain blend of the two ends would give (0, 0,
// 4) in the middle, so the half-way check fails unless the control point really pulls the curve.
TEST(SimpleBezier, InterpolatesTwiceAndClampsT) {
    const Vector3 a{0, 0, 0}, c{4, 0, 4}, b{0, 0, 8};
    ExpectNear(SimpleBezier::GetPoint(a, c, b, 0), a);
    ExpectNear(SimpleBezier::GetPoint(a, c, b, 1), b);
    // Worked through: x is (0 + 2*4 + 0) / 4 = 2 and z is (0 + 2*4 + 8) / 4 = 4.
    ExpectNear(SimpleBezier::GetPoint(a, c, b, 0.5f), {2, 0, 4});  // (a + 2c + b) / 4
    ExpectNear(SimpleBezier::GetPoint(a, c, b, -3), a);
    ExpectNear(SimpleBezier::GetPoint(a, c, b, 7), b);
}

TEST(ShooterAim, AimMapsToAngleLinearlyThenSwingsBack) {
    struct Case {
        float Aim, Angle;
    };
    // With a threshold of 10 the angle climbs 20 degrees per unit of aim up to 0.5, then falls
    // twice as fast, through 0 at 0.75 to -10 at 1. Aim 0.9 is 10 - 0.4 * 40 = -6. Negative aims
    // mirror this with the sign turned.
    const Case cases[] = {{0, 0},   {0.25f, 5},   {0.5f, 10}, {0.625f, 5}, {0.75f, 0},
                          {1, -10}, {-0.5f, -10}, {-1, 10},   {-0.1f, -2}, {0.9f, -6}};
    for (const Case& c : cases)
        EXPECT_NEAR(ShooterBehaviour::AimToAngle(c.Aim, 10), c.Angle, 1e-4f) << "aim " << c.Aim;
}

class ShooterTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The width matters to the gesture tests built on this fixture: a drag counts as a share
        // of these 540 units.
        Screen::ReportSize(540, 960, false);
        Launcher = GameObject::Create("Launcher");
        // The launcher stands away from the origin, so a path computed in local instead of world
        // coordinates shows up in the checks.
        Launcher->SetPosition({1, 2, -10});
        Shooter = Launcher->AddComponent<ShooterBehaviour>();
        Shooter->elevation = 3;
        Shooter->targetShortestDistance = 30;
        Shooter->controlPointShortestDistance = 12;
        Shooter->targetAngleThreshold = 15;
        // The control threshold differs from the target's, so a mix-up of the two angles can't go
        // unnoticed.
        Shooter->controlAngleThreshold = 25;
        Frames(1);
    }
    GameObject* Launcher = nullptr;
    ShooterBehaviour* Shooter = nullptr;
};

TEST_F(ShooterTest, StraightAimEndsAheadAndRaisedByTheElevation) {
    Path p = Shooter->AdjustAim(0);
    ExpectNear(p.Start, {1, 2, -10});
    // The control point gets the share of the elevation that matches its distance: 3 * 12 / 30 =
    // 1.2 above the launcher, at z = -10 + 12 = 2.
    ExpectNear(p.Control, {1, 2 + 3 * 12.0f / 30.0f, 2});
    ExpectNear(p.End, {1, 5, 20});
    // AdjustAim returns the path and also keeps it in the shooter. Shoot takes no argument, so the
    // kept copy is what a shot uses.
    ExpectNear(Shooter->path.End, p.End);
}

TEST_F(ShooterTest, WideAimsKeepTheControlPointWideWhileTheTargetSwingsBack) {
    struct Case {
        float Aim, Target, Control;
    };
    // Both angles grow together up to aim 0.5: at 0.25 each is at half its threshold. Past that
    // the control angle holds at 25 while the target comes back through 0 to -15.
    const Case cases[] = {
        {0.5f, 15, 25}, {0.75f, 0, 25}, {1, -15, 25}, {-0.75f, 0, -25}, {0.25f, 7.5f, 12.5f}};
    for (const Case& c : cases) {
        Path p = Shooter->AdjustAim(c.Aim);
        EXPECT_NEAR(AngleOf(p.End, p.Start), c.Target, 1e-3f) << "aim " << c.Aim;
        EXPECT_NEAR(AngleOf(p.Control, p.Start), c.Control, 1e-3f) << "aim " << c.Aim;
        // However far it swings, each point stays its shortest distance ahead and at its height.
        EXPECT_NEAR(p.End.z - p.Start.z, 30, 1e-3f);
        // The points slide sideways on a plane at a fixed z instead of turning on a circle. At 15
        // degrees the end is 30 * tan 15, about 8.04, to the side, so its true distance grows with
        // the angle.
        EXPECT_NEAR(p.Control.z - p.Start.z, 12, 1e-3f);
        EXPECT_NEAR(p.End.y - p.Start.y, 3, 1e-4f);
    }
}

TEST_F(ShooterTest, ShootFiresTheLoadedProjectileOnceAlongTheAimedPath) {
    GameObject* ball = GameObject::Create("Ball", Launcher);
    auto* projectile = ball->AddComponent<ProjectileBehaviour>();
    Shooter->projectile = projectile;
    int launched = 0;
    // Launched belongs to the class and not to one projectile, so the callback checks who was
    // fired. It captures locals of this test by reference, and the token is reset while they still
    // exist.
    auto token = ProjectileBehaviour::Launched.Subscribe([&](ProjectileBehaviour* p) {
        EXPECT_EQ(p, projectile);
        ++launched;
    });
    EXPECT_TRUE(Shooter->CanShoot());
    Path p = Shooter->AdjustAim(0.3f);
    Shooter->Shoot();
    // The second call finds the launcher empty and must do nothing, which the count of 1 below
    // confirms.
    Shooter->Shoot();
    token.Reset();
    EXPECT_EQ(launched, 1);
    EXPECT_FALSE(Shooter->CanShoot()) << "a launcher never reloads";
    EXPECT_TRUE(projectile->IsLaunched());
    // The projectile must carry the path of the last AdjustAim, although Shoot was never handed
    // it.
    ExpectNear(projectile->GetPath().End, p.End);
}

class MarkerTest : public ShooterTest {
protected:
    void SetUp() override {
        ShooterTest::SetUp();
        GameObject* go = GameObject::Create("Markers");
        // The markers share the launcher's position, so this object's position can stand for the
        // start of the path when spacing is measured.
        go->SetPosition(Launcher->Position());
        Markers = go->AddComponent<ShootingPathVisualizer>();
        // The path is sampled at t = 1/20, 2/20 and so on to 1: the end is a sample, the start is
        // not.
        Markers->stepRate = 20;
        Markers->sampleDistance = 1.5f;
        // A control point half way makes a straight aim's samples evenly spaced (about 1.51 apart).
        Shooter->controlPointShortestDistance = 15;
        Frames(1);
    }
    ShootingPathVisualizer* Markers = nullptr;
    // The fixture doesn't add PathMarkers itself. The reference relies on the visualizer's object
    // having one, so call this only once the visualizer is set up.
    const PathMarkers& Drawn() const { return *Markers->GetGameObject()->GetComponent<PathMarkers>(); }
};

TEST_F(MarkerTest, MarkersLieOnTheCurveAtLeastTheSpacingApartAndHideTogether) {
    EXPECT_EQ(Markers->sampleVisualizers.size(), 10u) << "ten are made in advance";
    EXPECT_EQ(Markers->ActiveMarkers(), 0);

    Path p = Shooter->AdjustAim(0);
    Markers->UpdatePath(p);
    EXPECT_EQ(Markers->ActiveMarkers(), 0) << "nothing while not shown";

    Markers->Show();
    // Show alone places nothing; the path has to be handed over again, since the update made while
    // hidden left no markers.
    Markers->UpdatePath(p);
    // A 30-unit path sampled 20 times (1.51 units apart) with a spacing of 1.5: every sample is a marker.
    const int shown = Markers->ActiveMarkers();
    EXPECT_EQ(shown, 20);
    EXPECT_GE(Markers->sampleVisualizers.size(), 20u) << "more are made when the path needs them";
    // This one stops the test on failure, because the loop below indexes the drawn points.
    ASSERT_EQ(Drawn().Points().size(), 20u);
    Vector3 last = Markers->GetGameObject()->Position();
    for (int j = 0; j < shown; ++j) {
        Vector3 m = Markers->sampleVisualizers[static_cast<std::size_t>(j)]->Position();
        ExpectNear(m, SimpleBezier::GetPoint(p, static_cast<float>(j + 1) / 20.0f));
        ExpectNear(Drawn().Points()[static_cast<std::size_t>(j)], m);
        // The path is 30 long and 3 high, about 30.15 in all, so samples are some 1.508 apart. The
        // small allowance covers float rounding.
        EXPECT_GE(Vector3::Distance(m, last), 1.5f - 1e-4f);
        last = m;
    }

    // Wider spacing: fewer markers, the rest switched off.
    Markers->sampleDistance = 4.5f;
    Markers->UpdatePath(p);
    // Two samples cover about 3.02 and three about 4.52, so each third sample is the first to
    // clear 4.5. Samples 3, 6, 9, 12, 15 and 18 make six markers.
    EXPECT_EQ(Markers->ActiveMarkers(), 6);
    EXPECT_EQ(Drawn().Points().size(), 6u);

    Markers->Hide();
    EXPECT_EQ(Markers->ActiveMarkers(), 0);
    EXPECT_TRUE(Drawn().Points().empty());
}

TEST_F(MarkerTest, SpacingLongerThanThePathShowsNoMarker) {
    Markers->Show();
    Markers->sampleDistance = 500;
    Markers->UpdatePath(Shooter->AdjustAim(0.4f));
    EXPECT_EQ(Markers->ActiveMarkers(), 0);
    // The spacing goes back to a value the path can satisfy, so the second half depends on the
    // step rate alone: with 0 steps there is no sample to place.
    Markers->sampleDistance = 1;
    Markers->stepRate = 0;
    Markers->UpdatePath(Shooter->AdjustAim(0.4f));
    EXPECT_EQ(Markers->ActiveMarkers(), 0);
}

class GestureTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        GameObject* ball = GameObject::Create("Ball", Launcher);
        Projectile = ball->AddComponent<ProjectileBehaviour>();
        Shooter->projectile = Projectile;
        GameObject* go = GameObject::Create("Player");
        Player = go->AddComponent<PlayerControllerBehaviour>();
        // The player connects the parts: it turns pointer drags into aims for the shooter, passes
        // the path to the visualizer and fires on release.
        Player->SetShooter(Shooter);
        Player->visualizer = Markers;
        Player->sensitivity = 2;
        Recorded.Record(ProjectileBehaviour::Launched, "Launched");
        _touch = PlayerControllerBehaviour::FirstTouch.Subscribe([this] { ++Touches; });
        _shoot = Player->OnShoot.Subscribe([this] { ++Shots; });
        Frames(1);
    }
    void TearDown() override {
        // FirstTouch is shared by the class and its callback holds this fixture, so it is dropped
        // before the base tears the rest down.
        _touch.Reset();
        MarkerTest::TearDown();
    }
    PointerInput& Pointer() { return PointerInput::Instance(); }

    ProjectileBehaviour* Projectile = nullptr;
    PlayerControllerBehaviour* Player = nullptr;
    test::EventRecorder Recorded;
    int Touches = 0, Shots = 0;

private:
    Subscription _touch, _shoot;
};

TEST_F(GestureTest, DragLeftBendsThePathAndTheMarkersFollowThenReleaseFires) {
    Pointer().Press({300, 400});
    Pointer().Move({299, 400});  // the first drag event anchors the gesture
    Frames(1);
    EXPECT_EQ(Touches, 1);
    EXPECT_TRUE(Player->hasInput);
    EXPECT_TRUE(Markers->visualize);
    // Copied before the next drag, so the straight path is judged on its own values.
    const Path straight = Shooter->path;
    EXPECT_NEAR(AngleOf(straight.End, straight.Start), 0, 1e-3f);

    // A quarter of the screen width to the left at sensitivity 2: aim 0.5, the target at its widest.
    Pointer().Move({299 - 540 / 4.0f, 410});
    Frames(1);
    const Path bent = Shooter->path;
    EXPECT_NEAR(AngleOf(bent.End, bent.Start), 15, 1e-2f);
    EXPECT_NEAR(AngleOf(bent.Control, bent.Start), 25, 1e-2f);
    ASSERT_GT(Markers->ActiveMarkers(), 5);
    for (int k = 0; k < Markers->ActiveMarkers(); ++k) {
        // Every marker sits on one of the curve's samples.
        float nearest = 1e9f;
        // Samples on a bent curve are unevenly spaced and some may be skipped, so marker k need
        // not be sample k + 1. The nearest of the twenty is taken instead.
        for (int j = 1; j <= 20; ++j)
            nearest = std::min(
                nearest,
                Vector3::Distance(Markers->sampleVisualizers[static_cast<std::size_t>(k)]->Position(),
                                  SimpleBezier::GetPoint(bent, j / 20.0f)));
        EXPECT_LT(nearest, 1e-3f) << "marker " << k;
    }
    EXPECT_EQ(Recorded.Count("Launched"), 0) << "dragging never fires";

    // Released where the last move ended, so the shot must follow exactly the path compared below.
    Pointer().Release({299 - 540 / 4.0f, 410});
    Frames(1);
    EXPECT_EQ(Recorded.Count("Launched"), 1);
    EXPECT_EQ(Shots, 1);
    EXPECT_FALSE(Player->hasInput);
    EXPECT_EQ(Markers->ActiveMarkers(), 0) << "the markers go with the launch";
    ExpectNear(Projectile->GetPath().End, bent.End);

    // The launcher is empty now: a second gesture does nothing.
    Pointer().Press({300, 400});
    Pointer().Move({250, 400});
    Pointer().Move({200, 400});
    Pointer().Release({200, 400});
    Frames(1);
    EXPECT_EQ(Recorded.Count("Launched"), 1);
    // The touch is still counted with an empty launcher; only the aiming and the shot are held
    // back.
    EXPECT_EQ(Touches, 2);
    EXPECT_FALSE(Markers->visualize);
}

TEST_F(GestureTest, TapWithoutDragAndGesturesOnASwitchedOffLauncherAreIgnored) {
    Pointer().Press({300, 400});
    Pointer().Release({300, 400});
    Frames(1);
    EXPECT_EQ(Touches, 1);
    EXPECT_EQ(Recorded.Count("Launched"), 0) << "a touch without a drag never launches";

    Shooter->SetEnabled(false);  // the island's cubes are not built yet
    Pointer().Press({300, 400});
    Pointer().Move({200, 400});
    Pointer().Release({200, 400});
    Frames(1);
    EXPECT_EQ(Recorded.Count("Launched"), 0);
    EXPECT_FALSE(Markers->visualize);
    // The projectile is still loaded here, so being switched off is enough to refuse a shot.
    EXPECT_TRUE(Shooter->CanShoot() == false);

    // The same projectile fires at the end, which shows that the ignored gestures did not use it
    // up.
    Shooter->SetEnabled(true);
    Pointer().Press({20, 400});
    Pointer().Move({10, 400});
    // From the anchor at 10 this is 290 of 540 to the right, times 2 about -1.07, held at -1. The
    // target angle there is +15, the far end of the swing back.
    Pointer().Move({300, 400});  // more than half the screen to the right: the aim clamps at -1
    Frames(1);
    EXPECT_NEAR(AngleOf(Shooter->path.End, Shooter->path.Start), 15, 1e-2f)
        << "aim -1 swings back to +threshold";
    Pointer().Release({300, 400});
    Frames(1);
    EXPECT_EQ(Recorded.Count("Launched"), 1);
}
