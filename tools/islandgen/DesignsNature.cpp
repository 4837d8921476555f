// Nature and statues: rainbow, volcano, tree, mushroom, cactus and carved or snowy figures.

#include <cmath>

#include "DesignKit.h"

namespace cubeisles::islandgen {
namespace {

using P = Paint;

// Each layer is drawn over the last, so order matters: the arch first, then white clouds at both
// feet, then the pot. The second gold cylinder comes after the yellow heap because both can reach
// row 2.
Design Rainbow() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const P bands[] = {P::Red, P::Orange, P::Yellow, P::Green, P::Blue, P::Purple};
    for (int y = 0; y <= 13; ++y)
        for (int u = -13; u <= 13; ++u) {
            float r = std::hypot(static_cast<float>(u), static_cast<float>(y));
            // The colour follows the distance from the origin, one band per unit. At u 0, y 13 the
            // sum is 0.5, giving band 0, red; at y 8 it is 5.5, giving band 5, purple; y 7 gives 6
            // and is skipped. floor is needed because a plain cast would turn -0.5 into 0 and
            // thicken the red band outward.
            int band = static_cast<int>(std::floor(13.5f - r));
            if (band < 0 || band > 5) continue;
            c.Box(u, u, y, y, 3, 4, bands[band]);
        }
    for (int su : {-1, 1}) {
        c.Ellipsoid(su * 10.5f, 1.5f, 4, 3.8f, 2.6f, 2.6f, P::White);
        c.Ellipsoid(su * 8.0f, 1.0f, 3, 2.4f, 2.0f, 2.0f, P::White);
        c.Ellipsoid(su * 12.5f, 1.0f, 5, 2.2f, 1.8f, 2.0f, P::White);
    }
    c.CylinderY(0, 3.5f, 2.3f, 0, 2, P::Gold);
    c.Ellipsoid(0, 3, 3.5f, 2.0f, 1.6f, 2.0f, P::Yellow);
    c.CylinderY(0, 3.5f, 2.3f, 2, 2, P::Gold, 1.0f);
    d.HasKey = true;
    // Rainbow places its key itself, on the centre line at the height of the arch. Moai sets only
    // HasKey and keeps the position that came with NewDesign.
    d.KeyPosition = ViewPoint{0, 10.5f, d.FrontDistance + 2.4f};
    return d;
}

Design Volcano() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cz = 8;
    c.ConeY(0, cz, 8.2f, 2.8f, 0, 10, P::Brown, 1.6f);
    // The crater is two discs on the same row: the yellow one must follow the wider orange one or
    // it would be covered.
    c.CylinderY(0, cz, 2.8f, 9, 9, P::Orange);
    c.CylinderY(0, cz, 1.6f, 9, 9, P::Yellow);
    // The tests run in order of priority. Rows 0 and 1 turn to grass before lava is considered, so
    // the streams stop at row 2, and a cell picked for slate stays slate even inside a stream.
    c.Repaint([&](int u, int y, int z, P p) {
        if (p != P::Brown) return p;
        if (y <= 1) return CellHash(u, y, z) % 3 ? P::Green : P::Lime;
        if (CellHash(u, y, z) % 6 == 0) return P::Slate;
        // Two lava streams down the front.
        float stream1 = -1.0f + 0.9f * std::sin(y * 0.7f), stream2 = 3.5f + 0.6f * std::sin(y * 0.9f + 1.0f);
        // Only the half in front of the axis gets lava, and the second stream starts at row 5. At
        // y 5 the first stream is centred near u -1.32, so columns -2 and -1 are lava while column
        // 0, 1.32 away, is not.
        if (z < cz && (std::fabs(u - stream1) <= 1.0f || (y > 4 && std::fabs(u - stream2) <= 0.8f)))
            return y % 3 == 0 ? P::Red : P::Orange;
        return p;
    });
    c.Sphere(0.5f, 13, cz, 1.6f, P::White);
    c.Sphere(-1.5f, 15.5f, cz + 1, 1.9f, P::White);
    c.Sphere(1.0f, 18.0f, cz + 1, 1.5f, P::White);
    return d;
}

Design Tree() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cz = 6;
    c.CylinderY(0, cz, 1.6f, 0, 8, P::Brown);
    for (int k = 0; k < 4; ++k) {
        // Four roots stand on the diagonals. For k 0 the offset is 2.2 * sin 45 = 1.56, which
        // rounds to u 2 and z 4; the others land on u 2 or -2 and z 4 or 8. Truncating instead
        // would break that symmetry about the trunk.
        float a = (45 + 90 * k) * kDeg;
        c.Set(static_cast<int>(std::lround(2.2f * std::sin(a))), 0,
              static_cast<int>(std::lround(cz - 2.2f * std::cos(a))), P::Brown);
    }
    c.Box(1, 3, 7, 7, 6, 6, P::Brown);
    c.Sphere(0, 12, cz, 4.6f, P::Green, 1.3f);
    c.Sphere(-3.5f, 9.5f, cz, 3.4f, P::Green, 1.3f);
    c.Sphere(3.5f, 10.0f, cz + 0.5f, 3.4f, P::Green, 1.3f);
    c.Repaint([&](int u, int y, int z, P p) {
        if (p != P::Green) return p;
        unsigned h = CellHash(u, y, z);
        // The red test comes before the lime one, so a front cell above row 12 whose hash divides
        // by both 11 and 3 becomes red. Red appears only in front of the trunk axis.
        if (h % 11 == 0 && z < cz) return P::Red;
        if (y > 12 && h % 3 == 0) return P::Lime;
        return p;
    });
    c.Set(-2, 15, 3, P::Yellow);
    c.Set(-3, 15, 3, P::Yellow);
    c.CylinderY(0, cz, 4.0f, 0, 0, P::Lime, 1.2f);
    return d;
}

Design Mushroom() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cz = 7;
    c.CylinderY(0, cz, 6.5f, 0, 0, P::Green);
    // This pass has no colour test and touches whatever is there, so it must run while the ground
    // disc is the only thing drawn. Later it would speckle the stem and cap too.
    c.Repaint([](int u, int y, int z, P p) { return CellHash(u, y, z) % 4 == 0 ? P::Lime : p; });
    for (int y = 1; y <= 7; ++y) c.CylinderY(0, cz, 2.0f + 0.25f * std::sin(y * 0.6f), y, y, P::Cream);
    c.CylinderY(0, cz, 6.2f, 8, 8, P::Cream);
    c.Ellipsoid(0, 8, cz, 6.8f, 4.6f, 6.8f, P::Red, 1.4f);
    c.Repaint([&](int u, int y, int z, P p) {
        if (p != P::Red) return p;
        // Red cells below row 8 are removed, which turns the full ellipsoid into a dome resting on
        // the cream disc of gills.
        if (y < 8) return P::None;
        // White spots: a few fixed places on the cap.
        const float spots[][3] = {{0, 12.3f, 4.0f},     {-3.5f, 10.5f, 2.5f}, {3.8f, 10.0f, 2.6f},
                                  {-5.5f, 9.0f, 5.5f},  {5.6f, 9.0f, 6.0f},   {0, 10.0f, 1.0f},
                                  {-2.0f, 12.0f, 8.5f}, {2.5f, 12.0f, 9.0f}};
        // Distance is measured in all three axes, so a spot is the part of the cap within 1.4 of
        // its centre. A red cell at (0, 12, 4) is 0.3 from the first centre and turns white.
        for (const auto& s : spots)
            if (std::hypot(u - s[0], y - s[1], z - s[2]) < 1.4f) return P::White;
        return p;
    });
    for (int su : {-1, 1}) {
        float u = su * 8.0f;
        c.CylinderY(u, 3, 0.8f, 0, 2, P::Cream);
        c.Ellipsoid(u, 3, 3, 2.0f, 1.4f, 2.0f, P::Orange);
        // The same trimming as for the big cap, at row 3. The limits on u and z confine each pass
        // to the small mushroom just drawn.
        c.Repaint([&](int uu, int y, int z, P p) {
            return p == P::Orange && y < 3 && std::fabs(uu - u) < 3 && z < 6 ? P::None : p;
        });
    }
    return d;
}

Design Cactus() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cz = 5;
    c.ConeY(0, cz, 3.0f, 3.7f, 0, 3, P::Orange, 1.0f);
    c.CylinderY(0, cz, 4.1f, 4, 4, P::Orange, 1.1f);
    c.CylinderY(0, cz, 3.0f, 3, 3, P::Brown);
    c.CylinderY(0, cz, 1.9f, 4, 17, P::Green);
    // The sphere has the trunk's radius and sits just above its last row, so it rounds off the
    // top. The arms are finished the same way.
    c.Sphere(0, 17.5f, cz, 1.9f, P::Green);
    c.CylinderU(9, cz, 1.3f, -5, -1, P::Green);
    c.CylinderY(-5, cz, 1.3f, 9, 14, P::Green);
    c.Sphere(-5, 14.5f, cz, 1.3f, P::Green);
    c.CylinderU(11, cz, 1.2f, 1, 4, P::Green);
    c.CylinderY(4, cz, 1.2f, 11, 15, P::Green);
    c.Sphere(4, 15.5f, cz, 1.2f, P::Green);
    c.Repaint([&](int u, int y, int z, P p) {
        if (p != P::Green) return p;
        // The angle is taken around the axis of the column the cell belongs to: -5 for the left
        // arm, 4 for the right arm, 0 for the trunk. Moving an arm means changing these numbers as
        // well, or its ribs will no longer be centred on it.
        float a = std::atan2(u - (std::abs(u) >= 4 ? (u < 0 ? -5.0f : 4.0f) : 0.0f), z - cz);
        // Ten slices of 36 degrees alternate in colour. An angle of 0 gives (0 + pi) / (2 pi) * 10
        // = 5, an odd slice, so lime.
        int rib = static_cast<int>(std::floor((a + kPi) / (2 * kPi) * 10));
        (void)y;
        return rib % 2 ? P::Lime : P::Green;
    });
    c.Box(-1, 1, 19, 19, 4, 6, P::Pink);
    c.Set(0, 20, 5, P::Pink);
    c.Set(-5, 16, 5, P::Pink);
    return d;
}

Design Moai() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    c.Box(-9, 9, 0, 0, 0, 0, P::Green);
    c.Box(-8, 8, 0, 1, 1, 6, P::Sand);
    c.HollowBox(-4, 4, 2, 6, 2, 7, P::Stone);
    c.HollowBox(-3, 3, 7, 17, 2, 6, P::Stone);
    c.Box(-3, 3, 14, 14, 1, 1, P::Stone);   // brow
    c.Box(-1, 1, 9, 13, 1, 1, P::Stone);    // nose
    c.Box(-1, 1, 9, 10, 0, 0, P::Stone);    // its tip
    c.Box(-2, 2, 8, 8, 1, 1, P::Slate);     // lips
    // The eyes replace cells of the head's own front wall at z 2, while brow and nose stand one
    // cell forward at z 1. That leaves the eyes recessed.
    c.Box(-3, -2, 12, 13, 2, 2, P::Slate);  // eyes in shadow
    c.Box(2, 3, 12, 13, 2, 2, P::Slate);
    c.Box(-4, -4, 10, 15, 3, 4, P::Stone);  // ears
    c.Box(4, 4, 10, 15, 3, 4, P::Stone);
    c.Box(-3, 3, 7, 7, 1, 1, P::Stone);   // chin
    c.Box(-4, -4, 3, 5, 1, 1, P::Stone);  // arms across the belly
    c.Box(4, 4, 3, 5, 1, 1, P::Stone);
    c.Box(-3, 3, 4, 4, 1, 1, P::Slate);
    c.CylinderY(0, 4, 2.8f, 18, 19, P::Red);
    // Weathering runs last so that it reaches every stone part. It tests for stone, so the lips,
    // eyes, belt and red topknot keep their colours.
    c.Repaint(
        [](int u, int y, int z, P p) { return p == P::Stone && CellHash(u, y, z) % 7 == 0 ? P::Slate : p; });
    d.HasKey = true;
    return d;
}

Design Snowman() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 6;
    c.CylinderY(0, cz, 6.5f, 0, 0, P::Ice);
    c.Sphere(0, 4.6f, cz, 4.6f, P::White);
    c.Sphere(0, 11.0f, cz, 3.4f, P::White);
    c.Sphere(0, 16.0f, cz, 2.5f, P::White);
    // Buttons follow the curve of the middle ball. The one at y 11, level with the ball's centre,
    // sits at z 2; the one at y 9 sits a cell further back at z 3.
    for (int k = 0; k < 3; ++k)
        c.Set(0, 9 + k * 2 - (k == 2 ? 0 : 0), static_cast<int>(cz - 3.4f) + (k == 1 ? 0 : 1), P::Charcoal);
    PaintFront(c, 0, 5, P::Charcoal);
    PaintFront(c, 0, 3, P::Charcoal);
    PaintFront(c, -1, 17, P::Charcoal);
    PaintFront(c, 1, 17, P::Charcoal);
    // The carrot runs forward from the head: z is 3, 2 and 1 for k 1, 2 and 3.
    for (int k = 1; k <= 3; ++k) c.Set(0, 16, static_cast<int>(cz - 2.5f) - k + 1, P::Orange);
    c.TorusY(0, 13.6f, cz, 2.6f, 0.9f, P::Red);
    c.Box(1, 2, 10, 13, 3, 3, P::Red);
    c.CylinderY(0, cz, 2.8f, 18, 18, P::Charcoal);
    c.CylinderY(0, cz, 1.9f, 19, 22, P::Charcoal);
    // The hat band recolours the lowest row of the crown, so it has to follow the charcoal
    // cylinder.
    c.CylinderY(0, cz, 1.9f, 19, 19, P::Red);
    // Each arm climbs as it goes out: rows 11, 11, 12, 12, and then 14, where the extra step on
    // the last cell turns up the hand.
    for (int su : {-1, 1})
        for (int k = 0; k < 5; ++k)
            c.Set(su * (4 + k), 11 + k / 2 + (k == 4 ? 1 : 0), static_cast<int>(cz), P::Brown);
    return d;
}

Design Totem() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const P sections[] = {P::Red, P::Teal, P::Yellow, P::Red};
    c.Box(-3, 3, 0, 0, 1, 7, P::Brown);
    for (int s = 0; s < 4; ++s) {
        // Sections are five rows tall and stack without gaps: rows 1 to 5, 6 to 10, 11 to 15 and
        // 16 to 20. The charcoal cap on row 21 and the bird above it assume this total.
        int y0 = 1 + s * 5;
        c.HollowBox(-2, 2, y0, y0 + 4, 2, 6, sections[s], true);
        // A face on the front of each section: eyes, then a beak or a mouth.
        for (int su : {-1, 1}) {
            c.Set(su * 1, y0 + 3, 2, P::White);
            c.Set(su * 1, y0 + 3, 1, P::Charcoal);
        }
        // Even sections get a wide dark mouth with one white tooth standing in front of it; odd
        // ones get a beak whose tip reaches z 0.
        if (s % 2 == 0) {
            c.Box(-1, 1, y0 + 1, y0 + 1, 2, 2, P::Charcoal);
            c.Set(0, y0 + 1, 1, P::White);
        } else {
            c.Box(0, 0, y0 + 1, y0 + 2, 1, 1, P::Orange);
            c.Set(0, y0 + 1, 0, P::Orange);
        }
        c.Box(-2, 2, y0 + 4, y0 + 4, 1, 1, P::Charcoal);
    }
    c.Box(-2, 2, 21, 21, 2, 6, P::Charcoal);
    for (int u = -9; u <= 9; ++u) {
        int au = std::abs(u);
        if (au < 3) continue;
        // Wings taper by integer steps. At distance 3 they span rows 18 to 23, six cells; at
        // distance 9 top and bottom meet on row 21. Widening the loop without changing the slopes
        // would make bottom pass top and draw nothing there.
        int top = 23 - (au - 3) / 3, bottom = 18 + (au - 3) / 2;
        for (int y = bottom; y <= top; ++y)
            c.Set(u, y, 4, au % 3 == 0 ? P::Yellow : (y == top ? P::Red : P::Teal));
    }
    c.Box(-1, 1, 22, 23, 3, 5, P::Teal);
    c.Box(0, 0, 22, 22, 1, 2, P::Orange);
    c.Set(-1, 23, 2, P::White);
    c.Set(1, 23, 2, P::White);
    return d;
}

}  // namespace

// Appends to the list and leaves earlier entries alone. Each entry holds a function and not its
// result, so nothing is built here. The builders sit in an unnamed namespace, so a new one can be
// reached from other files only once it is listed.
void AddNatureDesigns(std::vector<DesignEntry>& out) {
    out.push_back({"Rainbow", Rainbow});
    out.push_back({"Volcano", Volcano});
    out.push_back({"Tree", Tree});
    out.push_back({"Mushroom", Mushroom});
    out.push_back({"Cactus", Cactus});
    out.push_back({"Moai", Moai});
    out.push_back({"Snowman", Snowman});
    out.push_back({"Totem", Totem});
}

}  // namespace cubeisles::islandgen
