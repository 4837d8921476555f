/*
 * Checks the conversions between world, viewport and screen points, the rays through the screen
 * and the GL matrices against one another. Views are filled in by hand, so neither the engine nor
 * a GL context is needed. Most checks go out and back again, which catches a conversion that
 * disagrees with its inverse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/CameraView.h"

using namespace cubeisles;

namespace {

// Sits at the origin looking along +Z. The aspect is 540 / 960 = 0.5625, so the picture is
// narrower than it is high.
CameraView PortraitView() {
    CameraView v;
    v.Pose.Position = {0, 0, 0};
    v.Pose.FieldOfView = 60;
    v.ScreenSize = {540, 960};
    return v;
}

TEST(CameraView, ScreenAndViewportPointsConvertBothWays) {
    CameraView v = PortraitView();
    struct Case {
        Vector2 Screen;
        Vector2 Viewport;
    } cases[] = {{{0, 0}, {0, 0}},
                 {{540, 960}, {1, 1}},
                 {{270, 480}, {0.5f, 0.5f}},
                 {{135, 720}, {0.25f, 0.75f}},
                 {{-54, 1056}, {-0.1f, 1.1f}}};
    // The last case lies off the screen: -54 / 540 = -0.1 and 1056 / 960 = 1.1. Such points must
    // come through without clamping, or the way back would fail.
    for (const Case& c : cases) {
        Vector2 vp = v.ScreenToViewportPoint(c.Screen);
        EXPECT_NEAR(vp.x, c.Viewport.x, 1e-6f);
        EXPECT_NEAR(vp.y, c.Viewport.y, 1e-6f);
        Vector2 back = v.ViewportToScreenPoint(vp);
        EXPECT_NEAR(back.x, c.Screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.Screen.y, 1e-3f);
    }
    v.ScreenSize = {0, 0};
    EXPECT_EQ(v.ScreenToViewportPoint({10, 10}), Vector2(0, 0)) << "no screen: no division by zero";
}

TEST(CameraView, WorldPointsLandWhereTheCameraSeesThem) {
    CameraView v = PortraitView();
    // Straight ahead is the centre; +X is on the right of the picture and +Y at the top.
    Vector3 ahead = v.WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    // The z of a viewport point is the distance ahead of the camera in world units, not a depth
    // from 0 to 1, so it turns negative behind it.
    EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
    EXPECT_GT(v.WorldToViewportPoint({1, 0, 10}).x, 0.5f);
    EXPECT_GT(v.WorldToViewportPoint({0, 1, 10}).y, 0.5f);
    EXPECT_LT(v.WorldToViewportPoint({0, 0, -10}).z, 0.0f) << "behind the camera";

    // The top edge of the picture is half the field of view up.
    float edge = 10 * std::tan(30 * Deg2Rad);
    // At distance 10 half of 60 degrees reaches 10 * tan(30) = 5.77 up. The angle is vertical, so
    // the right edge is at 5.77 * 0.5625 = 3.25.
    EXPECT_NEAR(v.WorldToViewportPoint({0, edge, 10}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(v.WorldToViewportPoint({edge * v.Aspect(), 0, 10}).x, 1.0f, 1e-4f);
}

// Both with the plain lens and with the picture raised over a banner (a lens shift).
constexpr float kLensShifts[] = {0.0f, 0.09f};

TEST(CameraView, RaysThroughScreenPointsHitWhatIsDrawnThere) {
    CameraView v = PortraitView();
    v.Pose.Position = {3, 8, -20};
    v.Pose.Rotation = Quaternion::Euler(15, 10, 0);
    const Vector3 targets[] = {{0, 0, 0}, {4, -2, 6}, {-6, 3, 1}};
    for (float shift : kLensShifts)
        for (Vector3 target : targets) {
            v.LensShiftY = shift;
            Vector3 screen = v.WorldToScreenPoint(target);
            Ray ray = v.ScreenPointToRay({screen.x, screen.y});
            // The ray has no end, so the target is projected onto it first; the nearest point on
            // the ray must then be the target itself.
            float along = Vector3::Dot(target - ray.Origin, ray.Direction);
            EXPECT_NEAR(Vector3::Distance(ray.GetPoint(along), target), 0.0f, 1e-3f);
            // screen.z carries the distance found on the way out. Without it a viewport point
            // would stand for a whole line of world points.
            Vector3 back = v.ViewportToWorldPoint(v.ScreenToViewportPoint({screen.x, screen.y}), screen.z);
            EXPECT_NEAR(Vector3::Distance(back, target), 0.0f, 1e-3f);
        }
}

TEST(CameraView, GlMatricesAgreeWithTheConversions) {
    CameraView v = PortraitView();
    v.Pose.Position = {1, 5, -12};
    v.Pose.Rotation = Quaternion::Euler(12, -8, 0);
    Vector3 target{2, 1, 4};
    // Taken before any shift is set, as the reference for both rounds of the loop.
    const float unshifted = v.WorldToViewportPoint(target).y;
    for (float shift : kLensShifts) {
        v.LensShiftY = shift;
        Vector4 clip = v.ViewProjection().Multiply({target.x, target.y, target.z, 1});
        Vector3 vp = v.WorldToViewportPoint(target);
        // Dividing by w gives -1 to 1, and halving and adding 0.5 turns that into the viewport's 0
        // to 1.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, vp.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, vp.y, 1e-4f);
        EXPECT_GT(clip.w, 0.0f);
        // The shift is a share of the picture's height: 0.09 of 960 is about 86 pixels, whatever
        // the distance of the point.
        EXPECT_NEAR(vp.y, unshifted + shift, 1e-5f) << "the whole picture moves up by the shift";
    }
}

}  // namespace
