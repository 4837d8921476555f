// Buildings and monuments: towers, pyramids, arches, bridges, castles and their kin.

#include <cmath>

#include "DesignKit.h"

namespace cubeisles::islandgen {
namespace {

using P = Paint;

// Stacks its parts from the ground up around u = 0, z = 4, then repaints details on the finished
// wall. Parts drawn later take over shared cells, so the order matters.
Design Tower() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cz = 4;
    c.CylinderY(0, cz, 3.6f, 0, 1, P::Slate);
    c.CylinderY(0, cz, 3.0f, 2, 12, P::Cream, 1.3f);
    // Turns the wall rows y = 5 and 9 into stone courses. The ledge at y = 13 would also match the
    // row test, but it is added afterwards and is stone anyway.
    c.Repaint([](int, int y, int, P p) { return p == P::Cream && y % 4 == 1 ? P::Stone : p; });
    c.CylinderY(0, cz, 3.6f, 13, 13, P::Stone, 1.3f);
    for (int u = -4; u <= 4; ++u)
        for (int z = 0; z <= 8; ++z) {
            float r = std::hypot(static_cast<float>(u), z - cz);
            // Battlements: a ring on the ledge, thinned to a checkerboard. At u = 3, z = 5 the
            // radius is 3.16 and the sum 8 is even, so a cube is set; at u = 0, z = 1 the radius
            // is 3 but the sum is odd, which leaves a gap.
            if (r <= 3.6f && r > 2.3f && (u + z) % 2 == 0) c.Set(u, 14, z, P::Stone);
        }
    c.ConeY(0, cz, 3.0f, 0.4f, 15, 20, P::Red);
    // Two windows, each two rows high. The wall is round, so its nearest cell can lie at a
    // different depth from column to column; PaintFront looks it up, which works only once the
    // wall is there.
    for (int y : {6, 7, 10, 11}) PaintFront(c, 0, y, P::Charcoal);
    for (int y : {2, 3}) {
        PaintFront(c, -1, y, P::Charcoal);
        PaintFront(c, 0, y, P::Charcoal);
        PaintFront(c, 1, y, P::Charcoal);
    }
    c.Box(0, 0, 21, 23, 4, 4, P::Gold);
    c.Box(1, 3, 22, 23, 4, 4, P::Yellow);
    d.HasKey = true;
    // The post stands at right = 0, on the line of the straight shot, which is why the flag below
    // is set. Moving one without the other would make them disagree.
    d.Obstacles.push_back(Post(0, 9.0f, 1.0f, 3.5f));
    d.NeedsBentShot = true;
    return d;
}

// The towers are centred on u = -5 and 5 and five columns wide, so their inner faces are at |u| =
// 3 and the gap between them is u = -2 to 2.
Design TwinTowers() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    c.HollowBox(-8, 8, 0, 2, 0, 4, P::Slate);
    for (int side : {-1, 1}) {
        int uc = side * 5;
        c.HollowBox(uc - 2, uc + 2, 3, 18, 0, 4, P::Sky, true);
        c.Box(uc - 2, uc + 2, 19, 19, 0, 4, P::White);
        c.Box(uc, uc, 20, 22, 2, 2, P::Red);
        c.Set(uc, 23, 2, P::Gold);
    }
    // Sky serves as a marker for tower walls, so podium, caps and masts pass through untouched.
    // The tests run in order of rank: floor lines on rows divisible by 3 first, then the corner
    // columns, then a chequer of windows. A negative odd sum gives -1, which still counts as true,
    // so the chequer carries on across u = 0.
    c.Repaint([](int u, int y, int z, P p) {
        if (p != P::Sky) return p;
        if (y % 3 == 0) return P::White;
        bool corner = (std::abs(u) == 3 || std::abs(u) == 7) && (z == 0 || z == 4);
        if (corner) return P::White;
        return (u + z) % 2 ? P::Blue : P::Sky;
    });
    // The sky bridge exactly fills the five-column gap between the towers.
    c.Box(-2, 2, 11, 12, 1, 3, P::Orange);
    c.Box(-1, 1, 0, 1, 0, 0, P::Gold);  // the entrance
    return d;
}

// Eight square layers, each one cell smaller on all sides than the one below.
Design Pyramid() {
    Design d = NewDesign(0.8f);
    auto& c = d.Cubes;
    for (int l = 0; l < 8; ++l) {
        // The half-width falls from 7 to 0, so the base is 15 by 15 and the top a single cell.
        // Centring on z = 7 puts the front edge of the base on z = 0; layer 3, for example, has
        // half-width 4 and covers z = 3 to 11.
        int h = 7 - l;
        P band = l == 3 ? P::Orange : (l % 2 ? P::Cream : P::Sand);
        c.Box(-h, h, l, l, 7 - h, 7 + h, band);
    }
    c.Set(0, 7, 7, P::Gold);
    c.Box(-1, 1, 6, 6, 6, 8, P::Gold);
    // The doorway stands upright at z = 0 while the face behind it steps back one cell per row, so
    // its upper rows jut out from the slope. The charcoal opening is painted over its middle
    // column.
    c.Box(-1, 1, 0, 2, 0, 0, P::Brown);
    c.Box(0, 0, 0, 1, 0, 0, P::Charcoal);
    c.Box(0, 0, 1, 1, 1, 1, P::Charcoal);
    // The first blast of the game: a big one.
    d.BlastScale = 1.3f;
    // A slim post off to one side that swells and shrinks, well clear of the straight shot.
    ObstacleSpec pulse = Post(4.2f, 10.0f, 0.35f, 3.0f);
    AnimationSpec grow;
    grow.Kind = "Scale";
    grow.LoopType = "Restart";
    // The height factor stays 1, so only the post's width changes. The second step goes back to
    // full scale 1, the size the post starts with, so the Restart loop has no visible jump. At its
    // widest the radius is 0.35 * 1.8 = 0.63, far less than its 4.2 metres to the side.
    grow.Steps.push_back({{1.8f, 1.0f, 1.8f}, 0.8f, "InOutSine"});
    grow.Steps.push_back({{1.0f, 1.0f, 1.0f}, 0.8f, "InOutSine"});
    pulse.Animations.push_back(grow);
    d.Obstacles.push_back(pulse);
    return d;
}

// `y` carries the height reached so far through the whole function. After the three levels it is
// 6, and the temple, roof and stair are all placed from it.
Design Ziggurat() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const int cz = 6;
    struct Level {
        int hw, hd, h;
        P paint;
    };
    const Level levels[] = {{7, 5, 2, P::Stone}, {5, 4, 2, P::Sand}, {3, 2, 2, P::Stone}};
    int y = 0;
    for (const auto& l : levels) {
        c.Box(-l.hw, l.hw, y, y + l.h - 1, cz - l.hd, cz + l.hd, l.paint);
        c.Box(-l.hw, l.hw, y + l.h - 1, y + l.h - 1, cz - l.hd, cz - l.hd, P::Green);  // mossy lip
        y += l.h;
    }
    // The temple covers z = 4 to 8, the same depth as the top level, so its front is flush with
    // that level's edge. The roof above overhangs by one cell.
    c.HollowBox(-2, 2, y, y + 2, cz - 2, cz + 2, P::Teal, true);
    c.Box(-3, 3, y + 3, y + 3, cz - 3, cz + 3, P::Gold);
    c.Box(-1, 1, y + 4, y + 4, cz - 1, cz + 1, P::Gold);
    c.Box(-1, 1, y, y + 1, cz - 2, cz - 2, P::Charcoal);                // temple door
    // Step s starts at z = s / 2, so the stair gains two rows in height for one in depth: z = 0,
    // 0, 1, 1, 2, 2. The level fronts lie at z = 1, 2 and 4, which keeps the stair at least one
    // cell proud of them. Drawn last, it cuts through the mossy lips.
    for (int s = 0; s < y; ++s) c.Box(-1, 1, s, s, s / 2, cz, P::Red);  // the stair up the front
    return d;
}

// A flat base and a plinth, with a half ring standing on them whose centre is at u = 0, y = 3.
Design StoneArch() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    c.Box(-10, 10, 0, 0, 0, 4, P::Slate);
    c.Box(-9, 9, 1, 2, 1, 4, P::Stone);
    for (int y = 3; y < 16; ++y)
        for (int u = -9; u <= 9; ++u) {
            float r = std::hypot(static_cast<float>(u), y - 3.0f);
            if (r > 8.6f || r <= 5.0f) continue;
            float a = std::atan2(y - 3.0f, static_cast<float>(u));
            // Splits the half circle into 11 wedges and alternates their paint. At u = 0, y = 10
            // the angle is a quarter turn, 5.5 wedges, so sector 5 is cream. Rows start at the
            // ring's centre height, so the angle stays between 0 and pi.
            int sector = static_cast<int>(std::floor(a / (kPi / 11)));
            P p = sector % 2 ? P::Cream : P::Sand;
            // Only y = 11 has ring cells this high near the middle, since y = 12 would be 9 from
            // the centre against a limit of 8.6. The keystone is therefore three cells wide and
            // one high.
            if (std::abs(u) <= 1 && y >= 11) p = P::Gold;  // keystone
            for (int z = 1; z <= 3; ++z) c.Set(u, y, z, p);
        }
    c.Repaint([](int u, int y, int z, P p) {
        if ((p == P::Cream || p == P::Sand) && CellHash(u, y, z) % 7 == 0) return P::Lime;
        return p;
    });
    // The plinth starts at z = 1, so z = 0 is a free strip of the base where the flowers can
    // stand.
    for (int u : {-8, -5, -2, 2, 5, 8}) c.Set(u, 1, 0, P::Pink);
    return d;
}

// One test decides where the wall is open, and a single Fill asks it for each cell before choosing
// a paint.
Design Aqueduct() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    auto opening = [](int u, int y) {
        int au = std::abs(u);
        // Lower tier: arches 3 wide between pillars, centred on |u| = 3 and 9.
        for (int centre : {3, 9}) {
            float du = static_cast<float>(au - centre);
            if (std::fabs(du) <= 1.0f && y <= 5) return true;
            // Rounds the head of the arch. On y = 6 a cell one off the centre is 1.12 away and
            // opens; on y = 7 it is 1.80 away and stays wall, so only the middle column is open
            // there.
            if (y >= 6 && y <= 7 && std::hypot(du, y - 5.5f) <= 1.6f) return true;
        }
        // Upper tier: a small opening every third column.
        if (y >= 10 && y <= 11 && au % 3 == 1 && au < 12) return true;
        return false;
    };
    // The opening test comes first, so the orange bands and the cream and sand rows colour solid
    // cells only. The pillar around u = 0 is never opened in the lower tier, so the straight shot
    // meets wall there.
    c.Fill(-12, 12, 0, 14, 2, 3, [&](int u, int y, int) {
        if (opening(u, y)) return P::None;
        if (y == 8 || y == 13) return P::Orange;
        return y % 2 ? P::Cream : P::Sand;
    });
    c.Box(-12, 12, 15, 15, 2, 3, P::Sand);
    // The channel is layered over the sand row: water leaves sand at the two ends, then the blue
    // row along z = 2 covers the front from end to end.
    c.Box(-11, 11, 15, 15, 2, 3, P::Sky);
    c.Box(-12, 12, 15, 15, 2, 2, P::Blue);
    c.Box(-13, 13, 0, 0, 0, 1, P::Green);
    return d;
}

// Builds the deck first, then the pylons, then the cables, which need the pylons' columns and the
// deck's height of y = 3.
Design Bridge() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    d.Water = true;
    c.Fill(-13, 13, 0, 0, 0, 6,
           [](int u, int, int z) { return (u * 3 + z * 5) % 7 == 0 ? P::Sky : P::Blue; });
    c.Box(-13, 13, 2, 2, 2, 4, P::Red);
    c.Box(-13, 13, 3, 3, 2, 4, P::Slate);
    c.Box(-13, 13, 3, 3, 3, 3, P::White);
    for (int side : {-1, 1}) {
        int u0 = side * 6, u1 = side * 8;
        c.Box(u0, u1, 0, 1, 1, 5, P::Stone);
        for (int z : {2, 4}) c.Box(side * 6, side * 7, 4, 16, z, z, P::Red);
        for (int y : {9, 13, 16}) c.Box(side * 6, side * 7, y, y, 2, 4, P::Red);
    }
    for (int z : {2, 4}) {
        for (int u = -13; u <= 13; ++u) {
            int au = std::abs(u);
            // Cable height by distance from the middle. Between the pylons it is a parabola, 5 at
            // the centre and 14.4 at au = 6; outside it falls in a straight line, from 12.8 at au
            // = 8 to 4.8 at au = 13.
            float h = au <= 6 ? 5.0f + 11.0f * (au / 6.5f) * (au / 6.5f) : 16.0f - (au - 6) * 1.6f;
            int top = static_cast<int>(std::lround(h));
            // Columns 6 and 7 belong to the pylons, so the cable leaves them untouched.
            if (au == 6 || au == 7) continue;
            c.Set(u, top, z, P::Orange);
            // Hangers on every third column fill the space from just above the deck, y = 4, up to
            // the cable.
            if (u % 3 == 0)
                for (int y = 4; y < top; ++y) c.Set(u, y, z, P::Orange);
        }
    }
    d.Obstacles.push_back(RisingPost(-5.0f, 8.0f, 2.5f, 1.3f, 0.0f, 0.7f, 3.0f));
    // The delay of 0.65 is half the move time of 1.3, so the two posts do not rise together.
    d.Obstacles.push_back(RisingPost(5.0f, 8.0f, 2.5f, 1.3f, 0.65f, 0.7f, 3.0f));
    return d;
}

// An outer wall with battlements, four corner towers and a keep at the back, which shares the
// wall's z = 12. Towers and keep come after the wall and replace it where they overlap.
Design Castle() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    c.HollowBox(-8, 8, 0, 4, 2, 12, P::Stone, true);
    for (int u = -8; u <= 8; ++u)
        for (int z = 2; z <= 12; ++z) {
            bool edge = std::abs(u) == 8 || z == 2 || z == 12;
            // Battlements on every second cell along the rim, one row above the wall's top at y =
            // 4. The corner towers then cover the rim's corners.
            if (edge && (u + z) % 2 == 0) c.Set(u, 5, z, P::Stone);
        }
    for (int su : {-1, 1})
        for (int z : {2, 12}) {
            c.CylinderY(su * 8.0f, static_cast<float>(z), 1.7f, 0, 7, P::Cream, 1.0f);
            c.ConeY(su * 8.0f, static_cast<float>(z), 2.3f, 0.3f, 8, 11, P::Blue);
            c.Box(su * 8, su * 8, 12, 13, z, z, P::Gold);
            // Offsets multiplied by `su` make the flags fly outwards on both sides, at u = 9 to 10
            // and -10 to -9.
            c.Box(su * 8 + su, su * 8 + su * 2, 13, 13, z, z, P::Red);
        }
    c.HollowBox(-2, 2, 0, 8, 8, 12, P::Cream, true);
    c.ConeY(0, 10, 3.2f, 0.4f, 9, 13, P::Purple);
    c.Box(-1, 1, 0, 2, 2, 2, P::Brown);
    c.Box(-1, 1, 3, 3, 2, 2, P::Charcoal);
    c.Box(0, 0, 14, 15, 10, 10, P::Gold);
    c.Box(1, 2, 15, 15, 10, 10, P::Red);
    d.HasKey = true;
    // A guard post patrols in front of the gate; shots bent round its beat get through.
    ObstacleSpec guard = Post(-1.8f, 9.0f, 0.7f, 3.5f);
    AnimationSpec beat;
    beat.Kind = "Path";
    // The height 1.75 is half of the post's 3.5, the same centre that Post sets, so the guard
    // keeps its foot on the ground along the path. The first point is the place where the post is
    // created.
    beat.PathPoints = {{-1.8f, 1.75f, 9.0f}, {0.0f, 1.75f, 8.6f}, {1.8f, 1.75f, 9.0f}};
    beat.Steps.push_back({{1.0f, 0, 0}, 1.4f, "InOutSine"});
    guard.Animations.push_back(beat);
    d.Obstacles.push_back(guard);
    d.NeedsBentShot = true;
    return d;
}

// Rings of shrinking size on a pole. The widest reaches 4.9 + 1.25 = 6.15 from the centre, so cz =
// 7 keeps it behind z = 0; a bigger ring needs a larger cz.
Design StackedRings() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cz = 7;
    c.CylinderY(0, cz, 5.5f, 0, 0, P::Brown);
    c.CylinderY(0, cz, 1.0f, 1, 15, P::White);
    const struct {
        float major, minor;
        P paint;
    } rings[] = {{4.9f, 1.25f, P::Red},  {4.2f, 1.2f, P::Orange}, {3.5f, 1.15f, P::Yellow},
                 {2.9f, 1.1f, P::Green}, {2.3f, 1.05f, P::Blue},  {1.8f, 1.0f, P::Purple}};
    // Ring centres run from 2.2 to 13.2 in steps of 2.2. The lower tubes are a little thicker than
    // half a step, so neighbours press into each other: red reaches up to 3.45 and orange down to
    // 3.2.
    float y = 2.2f;
    for (const auto& r : rings) {
        c.TorusY(0, y, cz, r.major, r.minor, r.paint);
        y += 2.2f;
    }
    c.Sphere(0, 16, cz, 1.4f, P::White);
    return d;
}

// Sea, rock and tower are drawn in that order, with a repaint right after each that recognises the
// new part by its paint.
Design Lighthouse() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    d.Water = true;
    const float cz = 7;
    c.CylinderY(0, cz, 8.5f, 0, 0, P::Blue, 2.5f);
    c.Repaint([](int u, int, int z, P p) { return p == P::Blue && CellHash(u, 0, z) % 5 == 0 ? P::Sky : p; });
    c.Ellipsoid(0, 0, cz, 6.2f, 2.6f, 5.8f, P::Stone);
    c.Repaint(
        [](int u, int y, int z, P p) { return p == P::Stone && CellHash(u, y, z) % 4 == 0 ? P::Slate : p; });
    c.ConeY(0, cz, 3.2f, 2.2f, 3, 15, P::White, 1.2f);
    // Bands of three rows, while the tower is still the only white part: y = 3 to 5 stay white, 6
    // to 8 turn red, and so on up to y = 15, which is white.
    c.Repaint([](int, int y, int, P p) { return p == P::White && (y / 3) % 2 == 0 ? P::Red : p; });
    c.CylinderY(0, cz, 3.2f, 16, 16, P::Slate);
    c.CylinderY(0, cz, 1.9f, 17, 19, P::Yellow, 1.0f);
    c.ConeY(0, cz, 2.6f, 0.3f, 20, 22, P::Red);
    // The tower's front at its foot is about z = 7 - 3.2 = 3.8, so the door's cells at z = 3 stand
    // out from it.
    c.Box(-1, 1, 3, 5, 3, 4, P::Slate);  // door
    return d;
}

// The body and cap stand around z = 8, and the sails turn in a flat layer well in front of them.
Design Windmill() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 8;
    c.CylinderY(0, cz, 6.0f, 0, 0, P::Green);
    c.ConeY(0, cz, 4.0f, 2.6f, 0, 13, P::Cream, 1.0f);
    c.Repaint([](int, int y, int, P p) { return p == P::Cream && y <= 1 ? P::Stone : p; });
    c.Ellipsoid(0, 14, cz, 3.2f, 2.4f, 3.2f, P::Brown);
    for (int y : {0, 1, 2, 3}) {
        PaintFront(c, 0, y, P::Brown);
        PaintFront(c, 1, y, P::Brown);
    }
    for (int y : {7, 8}) PaintFront(c, 0, y, P::Sky);
    const float hu = 0, hy = 14;
    // The sail layer must stay clear of the body, whose front comes no nearer than z = 8 - 4 = 4.
    const int hz = 3;
    c.CylinderZ(hu, hy, 1.1f, hz - 1, hz + 1, P::Gold);
    for (int k = 0; k < 4; ++k) {
        float a = (45.0f + 90.0f * k) * kDeg;
        float dx = std::cos(a), dy = std::sin(a);
        for (int y = 0; y < 30; ++y)
            for (int u = -13; u <= 13; ++u) {
                float px = u - hu, py = y - hy;
                // Measures the cell in the sail's own directions: `along` is its distance out from
                // the hub, `across` its distance from the sail's centre line. For the 45 degree
                // sail, the cell 5 right and 5 up gives 7.07 and 0, so it is white; 6 right and 4
                // up gives 7.07 and 1.41, so it lies on the red border.
                float along = px * dx + py * dy;
                if (along < 2.0f || along > 11.5f) continue;
                float across = std::fabs(-px * dy + py * dx);
                if (across > 1.6f) continue;
                c.Set(u, y, hz, across > 0.9f || along > 10.6f ? P::Red : P::White);
            }
    }
    return d;
}

// Five storeys, each with walls, a wider roof and four raised tips. `y` is the first wall row of
// the current storey and grows by 4 per storey, in two parts.
Design Pagoda() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const int cz = 7;
    c.Box(-5, 5, 0, 0, cz - 5, cz + 5, P::Stone);
    int y = 1;
    for (int hb : {3, 3, 2, 2, 1}) {
        c.HollowBox(-hb, hb, y, y + 2, cz - hb, cz + hb, P::Red, true);
        for (int su : {-1, 1})
            for (int sz : {-1, 1}) c.Box(su * hb, su * hb, y, y + 2, cz + sz * hb, cz + sz * hb, P::Cream);
        c.Box(-hb + 1, hb - 1, y + 1, y + 1, cz - hb, cz - hb, P::Gold);
        // Counts one row early, so the roof's y + 2 is the row above the walls. The first storey
        // has walls on 1 to 3, its roof on 4 and its tips on 5, where the next storey begins; the
        // roof is wide enough for the tips to stand clear of it.
        y += 1;
        int hr = hb + 2;
        c.Box(-hr, hr, y + 2, y + 2, cz - hr, cz + hr, P::Teal);
        c.HollowBox(-hr, hr, y + 2, y + 2, cz - hr, cz + hr, P::Green, true);
        for (int su : {-1, 1})
            for (int sz : {-1, 1}) c.Set(su * hr, y + 3, cz + sz * hr, P::Green);
        y += 3;
    }
    // After five storeys `y` is 21, so the spire rises directly from the last roof.
    c.Box(0, 0, y, y + 3, cz, cz, P::Gold);
    c.Box(-1, 1, y + 1, y + 1, cz, cz, P::Gold);
    d.HasKey = true;
    return d;
}

// Three stacked blocks, narrower towards the top.
Design Skyscraper() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const int cz = 4;
    const struct { int hw, y0, y1; } parts[] = {{3, 0, 11}, {2, 12, 17}, {1, 18, 21}};
    for (const auto& s : parts) {
        c.HollowBox(-s.hw, s.hw, s.y0, s.y1, cz - s.hw, cz + s.hw, P::Sky, true);
        // The ledge lies on the row where the next block starts. That block is drawn over its
        // middle, leaving a slate rim around the setback; the last ledge, at y = 22, is the flat
        // roof.
        c.Box(-s.hw, s.hw, s.y1 + 1, s.y1 + 1, cz - s.hw, cz + s.hw, P::Slate);
    }
    c.Repaint([&](int u, int y, int z, P p) {
        if (p != P::Sky) return p;
        if (y % 3 == 2) return P::White;
        // On a wall of any of the three blocks the larger of the two distances equals that block's
        // half-width, so they can be equal only at its corners. One test thus serves every width.
        bool corner = std::abs(u) == std::abs(z - cz);
        if (corner) return P::Slate;
        return (u + z) % 2 ? P::Blue : P::Sky;
    });
    c.Box(-1, 1, 0, 1, cz - 3, cz - 3, P::Gold);
    c.Box(0, 0, 23, 26, cz, cz, P::Stone);
    c.Set(0, 27, cz, P::Red);
    d.Obstacles.push_back(Post(0, 8.0f, 1.0f, 3.5f));
    d.NeedsBentShot = true;
    return d;
}

// Walls first, then a roof whose two slopes climb one row and move one cell inwards at a time
// until they meet.
Design House() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    c.Box(-7, 7, 0, 0, 0, 1, P::Green);
    c.HollowBox(-6, 6, 0, 5, 2, 10, P::Cream, true);
    for (int k = 0; k <= 5; ++k) {
        int y = 6 + k;
        P p = k % 2 ? P::Orange : P::Red;
        c.Box(-7, 7, y, y, 1 + k, 1 + k, p);
        c.Box(-7, 7, y, y, 11 - k, 11 - k, p);
        // Closes the gable ends under the roof. At k = 4 one cell, z = 6, is left; at k = 5 the
        // slopes have met and the range would be empty.
        if (2 + k <= 10 - k) {
            c.Box(-6, -6, y, y, 2 + k, 10 - k, P::Cream);
            c.Box(6, 6, y, y, 2 + k, 10 - k, P::Cream);
        }
    }
    // Both slopes end here at k = 5 in orange, and this gives the ridge its red.
    c.Box(-7, 7, 11, 11, 6, 6, P::Red);
    c.Box(-1, 1, 0, 3, 2, 2, P::Brown);
    for (int su : {-1, 1}) {
        // A white 3 by 3 frame; the blue panes painted next take its middle row, which leaves
        // white above and below.
        c.Box(su * 3, su * 5, 2, 4, 2, 2, P::White);
        c.Box(su * 4, su * 4, 3, 3, 2, 2, P::Sky);
        c.Box(su * 3 - (su > 0 ? 0 : 0), su * 3, 3, 3, 2, 2, P::Sky);
        c.Box(su * 5, su * 5, 3, 3, 2, 2, P::Sky);
    }
    // Starts at y = 8, under the slope, which passes z = 8 at y = 9, and ends one row above the
    // ridge.
    c.Box(3, 4, 8, 12, 8, 8, P::Stone);
    return d;
}

// Three steps, each set back by one cell at the front, carry two rows of columns and a gabled top.
// The column at u = 0 faces the straight shot.
Design Temple() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    c.Box(-9, 9, 0, 0, 0, 6, P::Stone);
    c.Box(-8, 8, 1, 1, 1, 6, P::Stone);
    c.Box(-7, 7, 2, 2, 2, 6, P::White);
    for (int u : {-6, -3, 0, 3, 6})
        for (int z : {3, 6}) {
            c.Box(u, u, 3, 8, z, z, P::White);
            // Columns are 3 apart and the capitals 3 wide, so the capitals join into one unbroken
            // beam from u = -7 to 7 that carries the stonework above.
            c.Box(u - 1, u + 1, 9, 9, z, z, P::Cream);
        }
    c.Box(-7, 7, 10, 11, 2, 6, P::Cream);
    c.Fill(-7, 7, 10, 10, 2, 2, [](int u, int, int) { return u % 2 ? P::Blue : P::White; });
    // The pediment loses two cells on each side per row: half-widths 7, 5, 3 and 1 on y = 12 to
    // 15. The gold cell on y = 16 then sits on its peak.
    for (int k = 0; k < 4; ++k) c.Box(-7 + 2 * k, 7 - 2 * k, 12 + k, 12 + k, 2, 6, P::Cream);
    c.Box(-1, 1, 13, 13, 2, 2, P::Red);
    c.Set(0, 14, 2, P::Red);
    c.Set(0, 16, 2, P::Gold);
    c.Set(-7, 12, 2, P::Gold);
    c.Set(7, 12, 2, P::Gold);
    return d;
}

// Walks over the plan, keeps the cells of an oval ring and raises a column of wall on each,
// leaving out arches and the ruined part.
Design Colosseum() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 8, a = 11, b = 7;
    for (int z = 0; z < 17; ++z)
        for (int u = -12; u <= 12; ++u) {
            // An oval radius that is 1 on the outer edge. The ring keeps values above 1 - 1.7 / 7,
            // about 0.76, which makes the wall 1.7 cells thick at the front and back and about 2.7
            // at the sides.
            float e = std::hypot(u / a, (z - cz) / b);
            if (e > 1.0f || e <= 1.0f - 1.7f / b) continue;
            // Scaling u by b / a turns the oval into a circle before the angle is taken, so the 28
            // sectors follow the oval's shape. Odd sectors hold arches and even ones are solid
            // piers.
            float angle = std::atan2(z - cz, u / a * b);
            int sector = static_cast<int>(std::floor((angle + kPi) / (2 * kPi) * 28));
            for (int y = 0; y <= 11; ++y) {
                // The front right quarter steps down towards its end. The division drops
                // fractions: at u = 4 only y = 11 is missing, at u = 8 rows from 9 up, and at u =
                // 11 rows from 7 up.
                bool ruin = u > 3 && z < cz && y > 6 + (12 - u) / 2;
                if (ruin) continue;
                bool arch =
                    sector % 2 == 1 && ((y >= 1 && y <= 3) || (y >= 5 && y <= 6) || (y >= 8 && y <= 9));
                if (arch) continue;
                P p = (y == 4 || y == 7 || y == 10) ? P::Orange
                                                    : (y == 0 ? P::Stone : (y % 2 ? P::Sand : P::Cream));
                c.Set(u, y, z, p);
            }
        }
    // The arena's half-widths of 7.5 and 4.2 stay inside the ring's inner edge, which is at about
    // 8.3 and 5.3.
    c.Ellipsoid(0, 0, cz, 7.5f, 1, 4.2f, P::Brown);
    return d;
}

// The dome is centred on y = 0, so only its upper half stands, and the entrance tunnel runs from z
// = 0 into its front at z = 2.
Design Igloo() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 9;
    c.Ellipsoid(0, 0, cz, 7, 7, 7, P::White, 1.2f);
    c.CylinderZ(0, 0, 2.8f, 0, 4, P::White, 1.1f);
    c.Box(-1, 1, 0, 1, 4, 4, P::Charcoal);
    // Draws snow blocks: even rows become ice seams, odd rows get a blue joint on every fourth
    // cell. The term (y / 2) * 2 is 0, 2 and 4 on y = 1, 3 and 5, so joints move by two cells from
    // one course to the next, as in brickwork.
    c.Repaint([](int u, int y, int z, P p) {
        if (p != P::White) return p;
        if (y % 2 == 0) return P::Ice;
        return (u + z + (y / 2) * 2) % 4 == 0 ? P::Sky : P::White;
    });
    c.Box(8, 8, 0, 9, 4, 4, P::Red);
    c.Box(9, 11, 7, 9, 4, 4, P::Orange);
    c.Box(-10, -8, 0, 1, 3, 5, P::Ice);
    c.Box(-9, -8, 2, 2, 4, 5, P::Sky);
    return d;
}

// An outer ring of stones with lintels, three taller gates inside it, and a repaint that ages the
// stones before the grass is added.
Design Stonehenge() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 10;
    auto stone = [&](int u, int z, int w, int h) {
        c.Box(u - w / 2, u - w / 2 + w - 1, 0, h - 1, z, z + 1, P::Stone);
    };
    std::vector<std::pair<int, int>> ring;
    for (int k = 0; k < 12; ++k) {
        float th = 2 * kPi * k / 12;
        int u = static_cast<int>(std::lround(9 * std::sin(th)));
        int z = static_cast<int>(std::lround(cz - 8 * std::cos(th)));
        // The place is recorded even for the missing stone, because the lintel loop looks stones
        // up by k. Skipping it would shift the later indices.
        ring.emplace_back(u, z);
        if (k == 4) continue;  // a gap where a stone has fallen
        stone(u, z, 2, 6);
    }
    for (int k = 0; k < 12; k += 2) {
        // A lintel from stone 4 would have nothing under one end, as that stone has fallen. The
        // pair from 2 goes without one too, leaving lintels on the pairs from 0, 6, 8 and 10.
        if (k == 4 || k == 2) continue;
        auto [u0, z0] = ring[k];
        auto [u1, z1] = ring[(k + 1) % 12];
        // Lays seven overlapping 2 by 2 blocks from one stone to the next on y = 6, directly above
        // uprights that end at y = 5.
        for (int s = 0; s <= 6; ++s) {
            int u = u0 + (u1 - u0) * s / 6, z = z0 + (z1 - z0) * s / 6;
            c.Box(u, u + 1, 6, 6, z, z + 1, P::Stone);
        }
    }
    for (int k = 0; k < 3; ++k) {
        int u = (k - 1) * 4;
        // The middle gate stands at z = 12 and the outer two at 11, so the three form a shallow
        // curve.
        int z = static_cast<int>(cz) + 2 - (k == 1 ? 0 : 1);
        c.Box(u - 1, u - 1, 0, 7, z, z + 1, P::Stone);
        c.Box(u + 1, u + 1, 0, 7, z, z + 1, P::Stone);
        c.Box(u - 1, u + 1, 8, 8, z, z + 1, P::Stone);
    }
    c.Box(6, 11, 0, 0, 1, 2, P::Stone);  // the fallen stone
    c.Box(-1, 1, 0, 0, static_cast<int>(cz) - 1, static_cast<int>(cz), P::Slate);
    // Weathered stones: darker tops and lichen here and there.
    c.Repaint([](int u, int y, int z, P p) {
        if (p != P::Stone) return p;
        // Of 17 remainders, one gives lichen and three give slate, so about three quarters of the
        // stone cells stay plain.
        unsigned h = CellHash(u, y, z) % 17;
        if (h == 0) return P::Lime;
        if (h <= 3) return P::Slate;
        return p;
    });
    c.CylinderY(0, cz, 11.5f, 0, 0, P::Green, 1.6f);
    c.Repaint([](int u, int y, int z, P p) {
        return p == P::Green && y == 0 && CellHash(u, y, z) % 5 == 0 ? P::Yellow : p;
    });
    d.HasKey = true;
    return d;
}

// A stepped base carries a shaft in two widths with a golden tip.
Design Obelisk() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const int cz = 5;
    c.Box(-5, 5, 0, 0, cz - 5, cz + 5, P::Stone);
    c.Box(-4, 4, 1, 1, cz - 4, cz + 4, P::Cream);
    c.Box(-3, 3, 2, 2, cz - 3, cz + 3, P::Stone);
    c.Box(-2, 2, 3, 12, cz - 2, cz + 2, P::Sand);
    c.Box(-1, 1, 13, 21, cz - 1, cz + 1, P::Sand);
    c.Box(-1, 1, 22, 22, cz - 1, cz + 1, P::Gold);
    c.Set(0, 23, cz, P::Gold);
    for (int y = 4; y <= 20; y += 2) {
        // Keeps one plain cell on either side of the signs: the lower shaft is 5 wide and takes 3,
        // the upper one is 3 wide and takes 1.
        int hw = y <= 12 ? 1 : 0;
        for (int u = -hw; u <= hw; ++u)
            PaintFront(c, u, y,
                       (y / 2 + u) % 3 == 0 ? P::Purple : ((y / 2 + u) % 3 == 1 ? P::Teal : P::Sand));
    }
    // Stands right on the straight line, so it belongs together with the flag below.
    d.Obstacles.push_back(Post(0, 9, 1.1f, 3.5f));
    d.NeedsBentShot = true;
    return d;
}

// The gate stands at z = 3, with the lanterns, the path and a small shrine behind it.
Design ToriiGate() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    c.Box(-1, 1, 0, 0, 0, 14, P::Stone);
    for (int su : {-1, 1}) {
        c.CylinderY(su * 5.0f, 3, 1.0f, 0, 1, P::Charcoal);
        c.CylinderY(su * 5.0f, 3, 1.0f, 2, 11, P::Red);
        // Stone lanterns along the way in.
        c.Box(su * 3, su * 3, 0, 2, 7, 7, P::Stone);
        c.Set(su * 3, 3, 7, P::Yellow);
        c.Set(su * 3, 4, 7, P::Stone);
    }
    c.Box(-7, 7, 8, 8, 3, 3, P::Red);
    c.Box(-8, 8, 11, 11, 2, 4, P::Red);
    c.Box(-9, 9, 12, 12, 2, 4, P::Charcoal);
    c.Box(-10, -10, 13, 13, 2, 4, P::Charcoal);
    c.Box(10, 10, 13, 13, 2, 4, P::Charcoal);
    // The plaque fills the two rows between the beams at y = 8 and 11. It is at z = 2, level with
    // the front of the upper beam, which it touches from below.
    c.Box(-1, 1, 9, 10, 2, 2, P::Gold);
    c.HollowBox(-4, 4, 0, 4, 12, 18, P::Cream, true);
    c.Box(-1, 1, 0, 2, 12, 12, P::Red);
    for (int k = 0; k <= 4; ++k) {
        c.Box(-5, 5, 5 + k, 5 + k, 11 + k, 11 + k, P::Teal);
        c.Box(-5, 5, 5 + k, 5 + k, 19 - k, 19 - k, P::Teal);
        // At k = 3 the gable is down to z = 15 alone; at k = 4 the slopes meet there and nothing
        // is left to close. The ridge goes one row higher, on y = 10.
        if (12 + k <= 18 - k) {
            c.Box(-4, -4, 5 + k, 5 + k, 12 + k, 18 - k, P::Cream);
            c.Box(4, 4, 5 + k, 5 + k, 12 + k, 18 - k, P::Cream);
        }
    }
    c.Box(-5, 5, 10, 10, 15, 15, P::Teal);
    return d;
}

// Builds the hill and the wall column by column. `zc` is the wall's middle and `g` the first wall
// row, so the wall winds and climbs as u changes.
Design GreatWall() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    for (int u = -12; u <= 12; ++u) {
        int zc = 6 + static_cast<int>(std::lround(3 * std::sin(u * 0.3f)));
        // At u = 0 this rounds 3.5 up to 4: hill on y = 0 to 3, wall on 4 to 7 with sand on top,
        // battlements on 8. At the ends it falls to 1.
        int g = static_cast<int>(std::lround(2 + 1.5f * std::cos(u * 0.22f)));
        for (int z = zc - 1; z <= zc + 1; ++z) {
            for (int y = 0; y < g; ++y) c.Set(u, y, z, CellHash(u, y, z) % 4 ? P::Green : P::Lime);
            for (int y = g; y <= g + 3; ++y) c.Set(u, y, z, y == g + 3 ? P::Sand : P::Stone);
        }
        if (u % 2 == 0) {
            c.Set(u, g + 4, zc - 1, P::Stone);
            c.Set(u, g + 4, zc + 1, P::Stone);
        }
    }
    for (int tu : {-8, 7}) {
        // Repeats the two formulas of the wall, so the towers stand on its line and at its height.
        // Both gives g = 2, with zc = 4 at u = -8 and 9 at u = 7. A change to the curve has to be
        // made in both places.
        int zc = 6 + static_cast<int>(std::lround(3 * std::sin(tu * 0.3f)));
        int g = static_cast<int>(std::lround(2 + 1.5f * std::cos(tu * 0.22f)));
        c.HollowBox(tu - 2, tu + 2, g, g + 7, zc - 2, zc + 2, P::Stone, true);
        c.Box(tu - 1, tu + 1, g + 4, g + 5, zc - 2, zc - 2, P::Charcoal);
        c.Box(tu - 2, tu + 2, g + 8, g + 8, zc - 2, zc + 2, P::Brown);
        c.Box(tu - 1, tu + 1, g + 9, g + 9, zc - 1, zc + 1, P::Brown);
        c.Box(tu, tu, g + 10, g + 12, zc, zc, P::Brown);
        c.Box(tu + 1, tu + 2, g + 12, g + 12, zc, zc, P::Red);
    }
    d.HasKey = true;
    return d;
}

// A nave with a pitched roof, and a steeple in front that takes z = 0 to 4 and replaces the nave's
// front where they overlap.
Design Chapel() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    c.HollowBox(-5, 5, 0, 6, 4, 14, P::White, true);
    for (int k = 0; k <= 6; ++k) {
        c.Box(-6 + k, -6 + k, 7 + k, 7 + k, 3, 15, P::Slate);
        c.Box(6 - k, 6 - k, 7 + k, 7 + k, 3, 15, P::Slate);
        // Fills the gable at the back end, z = 15, inside the slopes. At k = 6 the slopes meet at
        // u = 0 and the range is empty.
        if (-5 + k <= 5 - k) c.Box(-5 + k, 5 - k, 7 + k, 7 + k, 15, 15, P::White);
    }
    c.HollowBox(-2, 2, 0, 14, 0, 4, P::White, true);
    c.Box(-1, 1, 0, 3, 0, 0, P::Brown);
    c.Box(0, 0, 4, 4, 0, 0, P::Brown);
    c.CylinderZ(0, 8, 1.5f, 0, 0, P::Purple);
    // The round window is layered: the purple disc first, then the pink centre and the blue cells
    // above and below it.
    c.Set(0, 8, 0, P::Pink);
    for (int dy : {-1, 1}) c.Set(0, 8 + dy, 0, P::Blue);
    // Has to come after the steeple, whose front wall takes in these cells. The gold cells at z =
    // 2 lie right behind.
    c.Box(-1, 1, 11, 12, 0, 0, P::None);
    c.Box(0, 0, 11, 12, 2, 2, P::Gold);
    for (int k = 0; k < 6; ++k) {
        int h = 2 - (k + 1) / 2;
        c.Box(-h, h, 15 + k, 15 + k, 2 - h, 2 + h, P::Blue);
    }
    c.Box(0, 0, 21, 23, 2, 2, P::Gold);
    c.Box(-1, 1, 22, 22, 2, 2, P::Gold);
    return d;
}

// The roof is steep at the eaves and flat near the ridge, which the table of half-widths sets row
// by row.
Design Barn() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    c.HollowBox(-6, 6, 0, 6, 2, 12, P::Red, true);
    const int widths[] = {7, 6, 5, 3, 1};
    for (int k = 0; k < 5; ++k) {
        int y = 7 + k;
        int w = widths[k], next = k + 1 < 5 ? widths[k + 1] : 0;
        // Fills from this row's edge in to the next row's edge, so neighbouring rows share a
        // column and the roof has no holes. Row 2, for example, covers |u| = 3 to 5 and row 3
        // covers 1 to 3.
        for (int u = next; u <= w; ++u) {
            c.Box(u, u, y, y, 1, 13, P::Slate);
            c.Box(-u, -u, y, y, 1, 13, P::Slate);
        }
        if (w - 1 >= 0) c.Box(-(w - 1), w - 1, y, y, 2, 2, P::Red);
    }
    c.Box(-1, 1, 12, 12, 1, 13, P::Slate);
    c.HollowBox(-3, 3, 0, 4, 2, 2, P::White);
    for (int k = 0; k <= 4; ++k) {
        // Stretches five rows over seven columns. The division drops fractions, giving u = -3, -2,
        // 0, 1, 3; the line below mirrors it, and the two cross at u = 0, y = 2.
        c.Set(-3 + k * 6 / 4, k, 2, P::White);
        c.Set(3 - k * 6 / 4, k, 2, P::White);
    }
    c.Box(-1, 1, 8, 9, 2, 2, P::Brown);
    c.Set(0, 8, 2, P::Yellow);
    // The silo spans u = 7.1 to 11.9, just clear of the roof's edge at u = 7.
    c.CylinderY(9.5f, 7, 2.4f, 0, 12, P::Stone, 1.0f);
    c.Repaint([](int u, int y, int, P p) { return p == P::Stone && u > 6 && y % 4 == 3 ? P::White : p; });
    c.Ellipsoid(9.5f, 13, 7, 2.4f, 2.0f, 2.4f, P::Sky);
    c.Box(-10, -9, 0, 1, 2, 3, P::Yellow);
    c.Box(-10, -9, 0, 1, 5, 6, P::Yellow);
    c.Box(-10, -9, 2, 3, 3, 4, P::Yellow);
    return d;
}

// Basin, two bowls and a golden ball stacked around z = 9. In both bowls a plate comes first, then
// a rim one row up, then water inside that rim.
Design Fountain() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    d.Water = true;
    const float cz = 9;
    c.CylinderY(0, cz, 6.9f, 0, 0, P::Sky);
    // Runs while the basin holds the only Sky cells. Later it would also speckle the bowls and
    // break the pattern of the jets.
    c.Repaint([](int u, int, int z, P p) { return p == P::Sky && CellHash(u, 0, z) % 4 == 0 ? P::Blue : p; });
    c.CylinderY(0, cz, 8.0f, 0, 1, P::Stone, 1.2f);
    c.CylinderY(0, cz, 1.5f, 1, 5, P::White);
    c.CylinderY(0, cz, 4.6f, 5, 5, P::White);
    c.CylinderY(0, cz, 4.6f, 6, 6, P::White, 1.0f);
    c.CylinderY(0, cz, 3.6f, 6, 6, P::Sky);
    c.CylinderY(0, cz, 1.0f, 7, 10, P::White);
    c.CylinderY(0, cz, 2.8f, 10, 10, P::White);
    c.CylinderY(0, cz, 2.8f, 11, 11, P::White, 1.0f);
    c.CylinderY(0, cz, 1.8f, 11, 11, P::Sky);
    c.Sphere(0, 12.5f, cz, 1.2f, P::Gold);
    for (int k = 0; k < 8; ++k) {
        float a = 2 * kPi * k / 8;
        // The circle of 5.2 lies between the lower bowl's edge at 4.6 and the basin water's edge
        // at 6.9, so the eight streams fall past the bowl into the pool.
        int u = static_cast<int>(std::lround(5.2f * std::sin(a)));
        int z = static_cast<int>(std::lround(cz - 5.2f * std::cos(a)));
        for (int y = 1; y <= 4; ++y) c.Set(u, y, z, y % 2 ? P::Sky : P::Blue);
    }
    return d;
}

}  // namespace

// Adds to the end of the list and clears nothing. Each entry pairs a name with a function that is
// not called here; a building left out of this list cannot be reached from other files.
void AddBuildingDesigns(std::vector<DesignEntry>& out) {
    out.push_back({"Tower", Tower});
    out.push_back({"TwinTowers", TwinTowers});
    out.push_back({"Pyramid", Pyramid});
    out.push_back({"Ziggurat", Ziggurat});
    out.push_back({"StoneArch", StoneArch});
    out.push_back({"Aqueduct", Aqueduct});
    out.push_back({"Bridge", Bridge});
    out.push_back({"Castle", Castle});
    out.push_back({"StackedRings", StackedRings});
    out.push_back({"Lighthouse", Lighthouse});
    out.push_back({"Windmill", Windmill});
    out.push_back({"Pagoda", Pagoda});
    out.push_back({"Skyscraper", Skyscraper});
    out.push_back({"House", House});
    out.push_back({"Temple", Temple});
    out.push_back({"Colosseum", Colosseum});
    out.push_back({"Igloo", Igloo});
    out.push_back({"Stonehenge", Stonehenge});
    out.push_back({"Obelisk", Obelisk});
    out.push_back({"ToriiGate", ToriiGate});
    out.push_back({"GreatWall", GreatWall});
    out.push_back({"Chapel", Chapel});
    out.push_back({"Barn", Barn});
    out.push_back({"Fountain", Fountain});
}

}  // namespace cubeisles::islandgen
