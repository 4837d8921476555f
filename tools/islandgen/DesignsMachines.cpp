// Machines and vehicles: a robot, a rocket, things on wheels, on water and in the air.

#include <cmath>

#include "DesignKit.h"

namespace cubeisles::islandgen {
namespace {

using P = Paint;
using Rows = std::vector<std::string>;

/// A wheel on each side of a vehicle body that spans z0 .. z1.
void Wheels(Canvas& c, float u, float y, float r, int z0, int z1, P tyre = P::Charcoal, P hub = P::Stone) {
    // Both wheel planes lie one cell outside the body: z0 2 and z1 6 give z 1 and z 7. The ground
    // a caller draws has to reach those two planes.
    for (int z : {z0 - 1, z1 + 1}) {
        c.CylinderZ(u, y, r, z, z, tyre);
        // The hub shares the tyre's plane, so it has to be drawn second or the tyre would cover
        // it.
        c.CylinderZ(u, y, r * 0.45f, z, z, hub);
    }
}

void Road(Canvas& c, int halfWidth, int z0, int z1) {
    // The centre line runs along the middle z, 5 for a road from 0 to 10, as two white cells then
    // two slate. C++ remainders take the sign of the dividend, so without the + 100 every negative
    // u would pass the < 2 test and the left half would be solid white. With it, u -14 gives 86 %
    // 4 = 2, slate, and u -12 gives 0, white.
    c.Fill(-halfWidth, halfWidth, 0, 0, z0, z1,
           [&](int u, int, int z) { return z == (z0 + z1) / 2 && (u + 100) % 4 < 2 ? P::White : P::Slate; });
}

Design Robot() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    for (int su : {-1, 1}) {
        // With su at -1 the u bounds arrive in falling order, -1 then -3, so the mirrored half
        // relies on Box taking them either way round.
        c.Box(su * 1, su * 3, 0, 0, 2, 6, P::Slate);   // feet
        c.Box(su * 1, su * 3, 1, 5, 3, 5, P::Stone);   // legs
        // Recolours one row of the legs, so it has to follow them.
        c.Box(su * 1, su * 3, 3, 3, 3, 5, P::Slate);   // knees
        c.Box(su * 6, su * 6, 8, 13, 3, 5, P::Slate);  // arms
        c.Box(su * 6, su * 7, 6, 7, 3, 5, P::Yellow);  // hands
        c.Set(su * 7, 5, 4, P::Yellow);
    }
    c.HollowBox(-5, 5, 6, 14, 2, 6, P::Stone);
    // The torso's front is at z 2. The panel goes one layer before it at z 1, and the buttons one
    // further at z 0.
    c.Box(-3, 3, 8, 12, 1, 1, P::Blue);
    c.Set(-2, 11, 0, P::Red);
    c.Set(0, 11, 0, P::Yellow);
    c.Set(2, 11, 0, P::Red);
    // A remainder of -1 also counts as true, so u -1 and 1 are both Sky and the row stays
    // symmetric without an offset.
    for (int u = -2; u <= 2; ++u) c.Set(u, 9, 0, u % 2 ? P::Sky : P::Slate);
    c.Box(-1, 1, 15, 15, 3, 5, P::Slate);
    c.HollowBox(-4, 4, 16, 21, 1, 6, P::Stone);
    c.Box(-3, 3, 19, 20, 0, 0, P::Sky);
    // The pupils replace cells of the Sky strip in the same layer, so the strip comes first.
    c.Box(-2, -2, 19, 20, 0, 0, P::Charcoal);
    c.Box(2, 2, 19, 20, 0, 0, P::Charcoal);
    for (int u = -2; u <= 2; ++u) c.Set(u, 17, 0, u % 2 ? P::Slate : P::Charcoal);
    c.Box(-5, -5, 18, 19, 3, 4, P::Red);
    c.Box(5, 5, 18, 19, 3, 4, P::Red);
    c.Box(0, 0, 22, 23, 3, 3, P::Slate);
    c.Sphere(0, 24.5f, 3, 1.1f, P::Red);
    d.HasKey = true;
    return d;
}

Design Rocket() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 6;
    c.Box(-6, 6, 0, 0, 0, 12, P::Slate);
    c.Fill(-6, 6, 0, 0, 0, 0, [](int u, int, int) { return (u + 100) % 4 < 2 ? P::Yellow : P::Slate; });
    c.Ellipsoid(0, 1.5f, cz, 2.2f, 1.5f, 2.2f, P::Orange);
    // The yellow core lies inside the orange flame and would be lost if drawn before it.
    c.Ellipsoid(0, 1.5f, cz, 1.2f, 1.2f, 1.2f, P::Yellow);
    d.Obstacles.push_back(RisingPost(-3.5f, 9.0f, 3.0f, 1.0f, 0.0f));
    d.Obstacles.push_back(RisingPost(3.5f, 9.0f, 3.0f, 1.0f, 0.5f));
    c.CylinderY(0, cz, 3.0f, 3, 17, P::White, 1.2f);
    // Turns whole layers 6 and 14 of the hull into red bands. It picks cells by colour alone, so
    // anything else white at those heights must be added after this step.
    c.Repaint([](int, int y, int, P p) { return p == P::White && (y == 6 || y == 14) ? P::Red : p; });
    for (int y : {10, 11}) {
        PaintFront(c, -1, y, P::Sky);
        PaintFront(c, 0, y, P::Sky);
        PaintFront(c, 1, y, P::Sky);
    }
    c.ConeY(0, cz, 3.0f, 0.4f, 18, 23, P::Red);
    // The comparisons turn k into four directions: 0 is +u, 1 is -u, 2 is +z and 3 is -z.
    for (int k = 0; k < 4; ++k) {
        int du = (k == 0) - (k == 1), dz = (k == 2) - (k == 3);
        // Each fin starts at distance 3, the hull's radius, and steps down as it goes out. Its
        // foot stays at y 2 while its top falls from y 8 at s 0 to y 5 at s 3. The outermost cells
        // are 6 from the axis, just inside the edge of the pad.
        for (int s = 0; s < 4; ++s)
            for (int y = 1; y <= 7 - s; ++y)
                c.Set(du * (3 + s), y + 1, static_cast<int>(cz) + dz * (3 + s), P::Red);
    }
    return d;
}

Design Train() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        "..............xx..........", "..rrrrrr......xx..........", "..rssrsr......xx..........",
        "..rssrsr....xxxxxx........", "..rrrrrrgggggggggggggggy..", "..rrrrrrgggggggggggggggyy.",
        "yyyyyyyyyyyyyyyyyyyyyyyyy.", "..rrrrrrrrrrrrrrrrrrrrrrrr", "..rrrrrrrrrrrrrrrrrrrrrrr.",
    };
    c.Sprite(body, Key, -13, 4, 2, 5, false, true);
    // These arguments put the wheels at z 1 and z 7, the planes of the two rails below. Their
    // lowest point is 3.5 - 2.2 = 1.3, so the first wheel cell is y 2, directly on the rail at y
    // 1. Move the wheels and the rails together.
    for (float u : {-9.0f, -4.0f, 4.0f, 9.0f}) Wheels(c, u, 3.5f, 2.2f, 2, 6, P::Charcoal, P::Red);
    c.Box(-14, 14, 0, 0, 0, 8, P::Brown);
    c.Fill(-14, 14, 1, 1, 0, 8, [](int, int, int z) { return z == 1 || z == 7 ? P::Slate : P::None; });
    // The puffs climb and drift towards negative u, away from the lamp end, so the train seems to
    // be moving forward.
    c.Sphere(2, 18, 4, 1.6f, P::White);
    c.Sphere(-1, 20, 4.5f, 2.0f, P::White);
    c.Sphere(-5, 21.5f, 5, 1.6f, P::White);
    c.Box(13, 13, 8, 9, 3, 5, P::Yellow);  // the lamp
    return d;
}

Design Car() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        ".......rrrrrrrr.........", "......rssssrsssr........", ".....rssssrsssssr.......",
        "....rrrrrrrrrrrrrrrrrr..", "yrrrrrrrrrrrrrrrrrrrrrrd", "rrrrrrrrrrrrrrrrrrrrrrrd",
        "rrrrrrrrrrrrrrrrrrrrrrrr", ".aaaaaaaaaaaaaaaaaaaaaa.",
    };
    c.Sprite(body, Key, -12, 3, 2, 7, true, true);
    // The radius reaches down to 3.0 - 2.4 = 0.6, so the wheels stop at y 1 and rest on the road
    // at y 0.
    for (float u : {-7.0f, 7.0f}) Wheels(c, u, 3.0f, 2.4f, 2, 8);
    Road(c, 14, 0, 10);
    d.HasKey = true;
    // A barrier post in the road that rises and drops.
    d.Obstacles.push_back(RisingPost(0, 9.0f, 2.6f, 0.9f, 0.0f, 0.8f, 3.0f));
    d.NeedsBentShot = true;
    return d;
}

Design Truck() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        "ooooooooooooooooo.........", "ooooooooooooooooo..bbbbb..", "ooowwwwwwwwwwwooo.bssssb..",
        "ooowwwwwwwwwwwooo.bssssbb.", "ooooooooooooooooo.bbbbbbby", "ooooooooooooooooo.bbbbbbbb",
        "aaaaaaaaaaaaaaaaaaaaaaaaab",
    };
    c.Sprite(body, Key, -13, 3, 2, 5, false, true);
    for (float u : {-10.0f, -5.0f, 8.0f}) Wheels(c, u, 2.6f, 2.2f, 2, 6);
    // The wheels are at z 1 and z 7, so a road from 0 to 8 leaves one cell beyond each.
    Road(c, 14, 0, 8);
    return d;
}

Design Tractor() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        "...aaaa.........a.....", "...assa.........a.....", "...assa.........a.....",
        "..gggggg........a.....", "..gggggggggggggggggy..", "..ggggggggggggggggggy.",
        "..ggggggggggggggggggg.", ".....ggggggggggggggg..",
    };
    c.Sprite(body, Key, -11, 4, 2, 7, false, true);
    // The two wheel sizes need different centre heights to share the ground: 4.5 - 4.2 = 0.3 and
    // 2.5 - 2.4 = 0.1 both leave y 1 as the lowest cell.
    Wheels(c, -6.5f, 4.5f, 4.2f, 2, 8, P::Charcoal, P::Yellow);
    Wheels(c, 7.0f, 2.5f, 2.4f, 2, 8, P::Charcoal, P::Yellow);
    // Every third row is green. Adding u > 0 shifts the right half by one, so green falls on z 0,
    // 3, 6, 9 on the left and z 2, 5, 8 on the right.
    c.Fill(-13, 13, 0, 0, 0, 10,
           [](int u, int, int z) { return (z + (u > 0)) % 3 == 0 ? P::Green : P::Brown; });
    // Covers the front row again in plain brown, including the green that the pattern puts at z 0
    // on the left.
    c.Box(-13, 13, 0, 0, 0, 0, P::Brown);
    return d;
}

Design Ship() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        "........yy...yy...........", "........yy...yy...........", "........xx...xx...........",
        ".....wwwwwwwwwwwwww.......", ".....wswswswswswsww.......", "..wwwwwwwwwwwwwwwwwwwwww..",
        "bbbbbbbbbbbbbbbbbbbbbbbbbb", ".bwbbwbbwbbwbbwbbwbbwbbbb.", "..rrrrrrrrrrrrrrrrrrrrrr..",
        "...rrrrrrrrrrrrrrrrrrrr...",
    };
    c.Sprite(body, Key, -13, 1, 2, 7, true, true);
    // The hull has to be on the canvas already, because the callback asks Filled and gives no
    // water colour to a cell the ship occupies. Layer 1 holds only scattered crests where u + z is
    // a multiple of 5, negative ones included; layer 0 is a full sheet.
    c.Fill(-15, 15, 0, 1, 0, 12, [&](int u, int y, int z) {
        if (c.Filled(u, y, z)) return P::None;
        if (y == 1) return (u + z) % 5 == 0 ? P::Sky : P::None;
        return CellHash(u, y, z) % 3 ? P::Blue : P::Sky;
    });
    d.Water = true;
    return d;
}

Design Submarine() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        "............a...........", "............a...........", "............aaa.........",
        "..........yyyy..........", "..........yyyy..........", "....yyyyyyyyyyyyyyyy....",
        "..yyysyyysyyysyyysyyyy..", "a.yyyyyyyyyyyyyyyyyyyyyy", "aayyyyyooooooooooooyyyyy",
        "a.yyyyyyyyyyyyyyyyyyyyy.", "....yyyyyyyyyyyyyyyyy...",
    };
    c.Sprite(body, Key, -12, 2, 1, 7, true, true);
    // Layer 0 is a full sheet of two colours, while layer 1 gets a ripple only where the hash
    // divides by 4.
    c.Fill(-14, 14, 0, 1, 0, 10, [&](int u, int y, int z) {
        if (c.Filled(u, y, z)) return P::None;
        if (y == 1) return CellHash(u, 1, z) % 4 == 0 ? P::Teal : P::None;
        return CellHash(u, y, z) % 3 ? P::Blue : P::Teal;
    });
    d.Water = true;
    d.HasKey = true;
    return d;
}

Design Airplane() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    // Seen nose on: the fuselage points at the launcher, the wings spread across the view.
    c.CylinderZ(0, 5, 2.2f, 2, 15, P::White);
    c.CylinderZ(0, 5, 1.2f, 1, 1, P::Red);
    c.Set(0, 5, 0, P::Yellow);
    c.Box(-4, 4, 5, 5, 0, 0, P::Yellow);  // the propeller, across
    c.Box(0, 0, 2, 8, 0, 0, P::Yellow);
    c.Box(-11, 11, 4, 4, 5, 8, P::White);
    c.Box(-11, -9, 4, 4, 5, 8, P::Red);
    c.Box(9, 11, 4, 4, 5, 8, P::Red);
    c.Box(-5, 5, 6, 6, 13, 15, P::White);
    c.Box(0, 0, 7, 11, 12, 15, P::Red);
    c.Box(-1, 1, 7, 8, 4, 6, P::Sky);
    // Height 5 singles out the fuselage, since the white wings lie at y 4 and the tailplane at y
    // 6. The red rings fall at z 3, 6, 9, 12 and 15.
    c.Repaint(
        [](int, int y, int z, P p) { return p == P::White && y == 5 && z > 2 && z % 3 == 0 ? P::Red : p; });
    for (int su : {-1, 1}) {
        c.Box(su * 3, su * 3, 1, 3, 6, 6, P::Slate);
        c.CylinderZ(su * 3.0f, 1, 1.1f, 5, 7, P::Charcoal);
    }
    c.Box(0, 0, 1, 2, 14, 14, P::Slate);
    // Drawn after the wheels on purpose: their radius of 1.1 around y 1 also reaches y 0, and the
    // runway takes those cells back.
    c.Box(-3, 3, 0, 0, 0, 16, P::Slate);
    c.Fill(-3, 3, 0, 0, 0, 16, [](int u, int, int z) { return u == 0 && z % 3 == 0 ? P::Yellow : P::None; });
    return d;
}

Design Helicopter() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    Rows body = {
        "...............a........", "..............oooo......", "............oooooooo....",
        "a..........oooooossso...", "aa.ooooooooooooosssss...", "aooooooooooooooooosss...",
        "a..........ooooooooooo..", "............ooooooooo...",
    };
    c.Sprite(body, Key, -13, 4, 2, 7, true, true);
    c.Box(-12, 12, 12, 12, 5, 5, P::Charcoal);  // the main rotor, seen edge on
    c.Box(3, 3, 12, 12, 0, 10, P::Charcoal);
    // The struts fill y 2 and 3, joining each skid at y 1 to the body, which starts at y 4.
    for (int z : {2, 8}) {
        c.Box(-2, 7, 1, 1, z, z, P::Slate);
        c.Box(0, 0, 2, 3, z, z, P::Slate);
        c.Box(5, 5, 2, 3, z, z, P::Slate);
    }
    c.Box(-10, 10, 0, 0, 0, 10, P::Slate);
    // This bar and the two uprights after it form a flat H on the landing pad.
    c.Box(-3, 3, 0, 0, 5, 5, P::Yellow);
    c.Box(-3, -3, 0, 0, 3, 7, P::Yellow);
    c.Box(3, 3, 0, 0, 3, 7, P::Yellow);
    c.Box(-13, -13, 8, 11, 5, 5, P::White);
    return d;
}

Design Ufo() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 8, cy = 11;
    c.Ellipsoid(0, cy, cz, 8.5f, 2.2f, 8.0f, P::Stone, 1.3f);
    // Runs while the saucer is the only Stone on the canvas. Cells below the centre height become
    // the Slate underside, and only the outer edge of the centre layer gets lights.
    c.Repaint([&](int u, int y, int z, P p) {
        if (p != P::Stone) return p;
        if (y < cy) return P::Slate;
        float r = std::hypot(static_cast<float>(u), z - cz);
        if (r > 7.0f && std::lround(y) == std::lround(cy)) {
            // Splits the circle into 16 sectors of 22.5 degrees and alternates two colours. At u
            // 8, z 8 the angle is a quarter turn, so k is 12, Yellow. At u 0, z 0 the sum reaches
            // a full turn and k is 16, even like 0, so the colours still match where the circle
            // closes.
            int k = static_cast<int>(
                std::floor((std::atan2(static_cast<float>(u), z - cz) + kPi) / (2 * kPi) * 16));
            return k % 2 == 0 ? P::Yellow : P::Lime;
        }
        return p;
    });
    c.Ellipsoid(0, cy + 1.5f, cz, 3.6f, 3.8f, 3.6f, P::Sky, 1.0f);
    // Cuts the dome off below y 13 to give it a flat base. It selects by Sky alone, so other Sky
    // cells must not be added before it.
    c.Repaint([&](int, int y, int, P p) { return p == P::Sky && y < cy + 2 ? P::None : p; });
    c.Sphere(0, cy + 3, cz, 1.6f, P::Lime);
    // The cast turns 6.4 into z 6, one layer before the head's front cells at z 7, so the eyes
    // stand out from the face.
    c.Set(-1, static_cast<int>(cy) + 3, static_cast<int>(cz - 1.6f), P::Charcoal);
    c.Set(1, static_cast<int>(cy) + 3, static_cast<int>(cz - 1.6f), P::Charcoal);
    // The beam narrows upwards and ends at y 8, just under the saucer's lowest cells at y 9.
    c.ConeY(0, cz, 5.0f, 2.6f, 0, 8, P::Ice, 1.0f);
    // A cow on its way up.
    c.Box(-2, 2, 3, 5, 7, 9, P::White);
    c.Box(-2, -1, 4, 5, 7, 7, P::Charcoal);
    c.Set(1, 3, 7, P::Charcoal);
    c.Box(3, 3, 4, 5, 8, 8, P::White);
    c.Box(-2, -2, 2, 2, 7, 7, P::White);
    c.Box(2, 2, 2, 2, 7, 7, P::White);
    d.HasKey = true;
    return d;
}

}  // namespace

void AddMachineDesigns(std::vector<DesignEntry>& out) {
    // Passes the function itself, without calling it, so adding the entries builds no design.
    out.push_back({"Robot", Robot});
    out.push_back({"Rocket", Rocket});
    out.push_back({"Train", Train});
    out.push_back({"Car", Car});
    out.push_back({"Truck", Truck});
    out.push_back({"Tractor", Tractor});
    out.push_back({"Ship", Ship});
    out.push_back({"Submarine", Submarine});
    out.push_back({"Airplane", Airplane});
    out.push_back({"Helicopter", Helicopter});
    out.push_back({"Ufo", Ufo});
}

}  // namespace cubeisles::islandgen
