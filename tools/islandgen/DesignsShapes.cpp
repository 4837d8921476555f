// Shapes and toys: spirals, balls, rings, frames, gems, stacks and puzzles.

#include <array>
#include <cmath>

#include "DesignKit.h"

namespace cubeisles::islandgen {
namespace {

using P = Paint;

const P kRainbow[] = {P::Red, P::Orange, P::Yellow, P::Green, P::Blue, P::Purple};

// Forty steps of 22.5 degrees make two and a half turns around the column. Each step is found by
// scanning the whole 13 by 13 floor plan and keeping the cells inside its wedge.
Design SpiralStair() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 6;
    c.CylinderY(0, cz, 5.6f, 0, 0, P::Slate);
    c.CylinderY(0, cz, 1.2f, 1, 22, P::White);
    for (int i = 0; i < 40; ++i) {
        float a0 = i * 22.5f * kDeg, a1 = (i + 1) * 22.5f * kDeg;
        // Two neighbouring steps share a row, so a turn of 16 steps climbs 8 rows. Treads are two
        // rows thick, which leaves 6 clear rows under the next turn. The last step, i 39, covers
        // rows 20 and 21.
        int y = 1 + i / 2;
        for (int z = 0; z <= 12; ++z)
            for (int u = -6; u <= 6; ++u) {
                float r = std::hypot(static_cast<float>(u), z - cz);
                if (r < 1.5f || r > 5.4f) continue;
                // Angle 0 points to the viewer, toward smaller z, and grows toward positive u. The
                // next line moves it from atan2's range into 0 to 2 pi, to match lo.
                float a = std::atan2(static_cast<float>(u), cz - z);
                if (a < 0) a += 2 * kPi;
                float lo = std::fmod(a0, 2 * kPi), hi = lo + (a1 - a0);
                // The second half of the test handles the seam. At i 16 the start angle is a full
                // turn, and rounding may leave lo at 0 or just below 2 pi; in the latter case only
                // angles raised by one turn fall inside the wedge.
                if ((a >= lo && a < hi) || (a + 2 * kPi >= lo && a + 2 * kPi < hi))
                    c.Box(u, u, y, y + 1, z, z, kRainbow[i % 5]);
            }
    }
    c.Sphere(0, 23.5f, cz, 1.4f, P::Gold);
    d.HasKey = true;
    return d;
}

Design DoubleHelix() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 6;
    c.Box(-5, 5, 0, 2, 1, 11, P::Slate);
    c.Box(-4, 4, 3, 3, 2, 10, P::White);
    for (int y = 4; y <= 27; ++y) {
        float a = (y - 4) * 0.33f;
        float u1 = 4.2f * std::sin(a), z1 = cz - 4.2f * std::cos(a);
        c.Sphere(u1, static_cast<float>(y), z1, 1.3f, P::Pink);
        // The second strand is the first one mirrored through the axis, so the two stay half a
        // turn apart on every row.
        c.Sphere(-u1, static_cast<float>(y), 2 * cz - z1, 1.3f, P::Sky);
        if (y % 3 == 1) {
            const P pairs[][2] = {{P::Red, P::Blue}, {P::Yellow, P::Green}};
            // Rungs come every third row, from 4 to 25, and their colours alternate: y 4 gives 4 /
            // 3 = 1, yellow and green; y 7 gives 2, so index 0, red and blue.
            const auto& pair = pairs[(y / 3) % 2];
            for (int s = -3; s <= 3; ++s) {
                // t runs from -1 at the sky strand to 1 at the pink one, with the axis at 0. On
                // row 4 the rung therefore goes from z 10 to z 2.
                float t = s / 3.0f;
                int u = static_cast<int>(std::lround(u1 * t)),
                    z = static_cast<int>(std::lround(cz + (z1 - cz) * t));
                // Cells already taken are skipped, so a rung never paints over the strands it
                // joins.
                if (!c.Filled(u, y, z)) c.Set(u, y, z, s < 0 ? pair[0] : pair[1]);
            }
        }
    }
    return d;
}

Design BeachBall() {
    Design d = NewDesign(0.75f);
    auto& c = d.Cubes;
    const float r = 5.6f, cz = 6.5f;
    c.Sphere(0, r - 0.4f, cz, r, P::White, 1.4f);
    // This pass ignores the old colour and repaints everything, so the sky disc must be added
    // after it.
    c.Repaint([&](int u, int y, int z, P) {
        float dy = y - (r - 0.4f);
        // Rows more than 4.59 from the centre height of 5.2 become white caps: row 10 is 4.8 away
        // and white, row 9 is 3.8 away and striped.
        if (std::fabs(dy) > r * 0.82f) return P::White;
        float a = std::atan2(static_cast<float>(u), cz - z) + 0.35f;
        // The added 0.35 can push the angle past pi, where the quotient reaches 6. The remainder
        // brings it back to 0; without it the lookup would read past the six colours.
        int gore = static_cast<int>(std::floor((a + kPi) / (2 * kPi) * 6)) % 6;
        const P gores[] = {P::Red, P::White, P::Blue, P::Yellow, P::Green, P::Orange};
        return gores[gore];
    });
    c.CylinderY(0, cz, 2.2f, 0, 0, P::Sky);
    return d;
}

Design Donut() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const float cy = 7.2f, cz = 3.2f, major = 4.8f, minor = 2.4f;
    c.TorusZ(0, cy, cz, major, minor, P::Sand);
    c.Repaint([&](int u, int y, int z, P) {
        // q is how far the cell lies outside (positive) or inside (negative) the circle running
        // through the middle of the tube. Together with the depth it gives the angle around the
        // tube.
        float q = std::hypot(static_cast<float>(u), y - cy) - major;
        float across = std::atan2(cz - z, q);  // 0 outward, +90 toward the viewer
        // Layers up to z 3 lie in front of cz and are iced. At z 4 with q 2 the angle is
        // atan2(-0.8, 2), about -0.38, below the limit, so dough shows from there back.
        bool iced = across > -0.25f;
        if (!iced) return std::hypot(static_cast<float>(u), y - cy) > major ? P::Orange : P::Sand;
        // Remainders 0 to 3 of nine become sprinkles and the other five stay pink icing.
        unsigned h = CellHash(u, y, z) % 9;
        if (h == 0) return P::Yellow;
        if (h == 1) return P::Sky;
        if (h == 2) return P::White;
        if (h == 3) return P::Lime;
        return P::Pink;
    });
    return d;
}

Design CubeFrame() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const int n = 13;
    const int u0 = -6, z0 = 0;
    c.Fill(u0, u0 + n - 1, 0, n - 1, z0, z0 + n - 1, [&](int u, int y, int z) {
        int i = u - u0, k = z - z0;
        auto edge = [&](int a) { return a <= 1 || a >= n - 2; };
        // Counts in how many directions the cell is near a face, within two cells. Three means a
        // corner, two a bar of the frame; fewer leaves the cell empty. For i 0, y 6, k 12 the
        // count is 2 and y is not near an edge, so it is a blue upright.
        int count = edge(i) + edge(y) + edge(k);
        if (count < 2) return P::None;
        if (count == 3) return P::White;
        if (!edge(y)) return P::Blue;
        return y <= 1 ? P::Teal : P::Purple;
    });
    c.Box(-1, 1, 2, 4, 5, 7, P::White);
    c.Box(-2, 2, 5, 9, 4, 8, P::Gold);
    c.Box(-1, 1, 10, 10, 5, 7, P::Orange);
    c.Box(-2, 2, 7, 7, 4, 4, P::Orange);
    return d;
}

// Draws the heart as text, top row first, by testing each cell centre against the curve (x^2 + y^2
// - 1)^3 = x^2 y^3. The result is meant for Canvas::Sprite, with '.' outside the curve.
std::vector<std::string> HeartRows(int w, int h) {
    std::vector<std::string> rows;
    for (int row = 0; row < h; ++row) {
        std::string line;
        for (int col = 0; col < w; ++col) {
            float x = (col + 0.5f - w / 2.0f) / (w / 2.0f) * 1.25f;
            // Rows count downward but y grows upward, hence h - row. With h 17, y runs from about
            // 1.38 in the first row to -0.98 in the last. At x 0 the first is outside the curve,
            // giving the notch, and the last is inside, giving the tip.
            float y = (h - row - 0.5f) / h * 2.5f - 1.05f;
            // The cube's base is negative inside the unit circle. pow accepts that only because
            // the exponent is a whole number.
            float f = std::pow(x * x + y * y - 1, 3.0f) - x * x * y * y * y;
            bool in = f <= 0;
            char ch = '.';
            if (in) ch = (x < -0.35f && x > -0.85f && y > 0.3f && y < 0.9f) ? 'k' : 'r';
            line += ch;
        }
        rows.push_back(line);
    }
    return rows;
}

Design Heart() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    auto rows = HeartRows(19, 17);
    c.Box(-5, 5, 0, 0, 1, 7, P::Gold);
    c.Box(-3, 3, 1, 2, 2, 6, P::Stone);
    c.Sprite(rows, Key, -9, 2, 2, 4, true);
    c.Repaint([](int u, int y, int z, P p) {
        if (p == P::Pink && u < -5 && y > 13 && CellHash(u, y, z) % 3 == 0) return P::White;
        return p;
    });
    // Cupid's arrow through it, from lower left to upper right.
    for (int s = -14; s <= 14; ++s) {
        // Integer division rounds toward zero, so the shaft is level at row 10 for s from -2 to 2
        // and then shifts a row every three cells, from row 6 on the left to row 14 on the right.
        int u = s, y = 10 + s / 3;
        // Only free cells are filled, so the heart hides the shaft and the arrow seems to pass
        // through it.
        if (!c.Filled(u, y, 4)) c.Set(u, y, 4, P::Brown);
    }
    for (int k = 0; k < 3; ++k) {
        c.Set(-14 - k, 5 + k - 1, 4, P::White);
        c.Set(-14 - k, 5 + k + 1, 4, P::White);
    }
    c.Box(14, 15, 14, 15, 4, 4, P::Stone);
    c.Set(16, 14, 4, P::Stone);
    return d;
}

Design Star() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cy = 12.2f, R = 8.5f, rIn = 3.6f;
    std::vector<std::string> rows;
    // Rows are built from the top down, 22 to 4, and the Sprite call below starts at the same u
    // -10 and y 4. Change these bounds together or the star will shift.
    for (int y = 22; y >= 4; --y) {
        std::string line;
        for (int u = -10; u <= 10; ++u) {
            float a = std::atan2(static_cast<float>(u), y - cy);
            float r = std::hypot(static_cast<float>(u), y - cy);
            float seg = 2 * kPi / 10;
            // Folds the angle, measured from straight up, onto one arm. At 72 degrees, fmod(108,
            // 72) - 36 is 0, a point; at 36 degrees it is -36, a valley.
            float k = std::fmod(std::fabs(a) + seg, 2 * seg) - seg;  // angle from the nearest point
            float t = std::fabs(k) / seg;
            float edge = R * rIn / (rIn + (R - rIn) * t * 1.0f);
            // The outline runs linearly from R at a point to rIn in a valley. Halfway between, at
            // 18 degrees, t is 0.5 and the edge lies at 6.05.
            edge = R + (rIn - R) * t;
            bool in = r <= edge;
            // The core is tested before the rim, so 'd' wins inside 2.5; 'o' marks the outer 1.1
            // and 'y' what lies between.
            line += in ? (r < 2.5f ? 'd' : (r > edge - 1.1f ? 'o' : 'y')) : '.';
        }
        rows.push_back(line);
    }
    c.Sprite(rows, Key, -10, 4, 2, 3, true);
    c.Box(-8, 8, 0, 2, 1, 5, P::Blue);
    c.Box(-8, 8, 2, 2, 1, 1, P::Sky);
    c.Box(-7, 7, 3, 3, 2, 4, P::White);
    return d;
}

Design Diamond() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 7;
    // A brilliant standing on its point: a tall pavilion, the girdle, a short crown and a flat table.
    for (int y = 1; y <= 15; ++y) {
        // Both slopes meet at the girdle: the lower one grows from 0.6 at row 1 to 6.8 at row 11,
        // and the upper one shrinks from 6.8 to 3.8 at row 15. Changing one alone leaves a step
        // there.
        float r = y <= 11 ? 0.6f + (y - 1) * 0.62f : 6.8f - (y - 11) * 0.75f;
        c.CylinderY(0, cz, r, y, y, P::Sky, y <= 11 ? 1.6f : 0.0f);
    }
    c.Repaint([&](int u, int y, int z, P) {
        float a = std::atan2(static_cast<float>(u), cz - z);
        // Eight facets around the axis. The crown is turned by half a facet against the pavilion,
        // and each row adds 0.08 for a slight twist. These offsets can carry the sum past 8, so
        // the remainder wraps it round.
        int facet =
            static_cast<int>(std::floor((a + kPi) / (2 * kPi) * 8 + (y > 11 ? 0.5f : 0) + y * 0.08f)) % 8;
        if (y == 11) return P::White;
        if (y >= 15) return P::Ice;
        if (y > 11) return facet % 2 ? P::Ice : P::Sky;
        return facet % 2 ? P::Sky : P::Blue;
    });
    c.Repaint([](int u, int y, int z, P p) { return CellHash(u, y, z) % 13 == 0 ? P::White : p; });
    // The stand is drawn after both repaints, since the first one recolours every cell without
    // looking at its paint.
    c.CylinderY(0, cz, 2.2f, 0, 0, P::Gold);
    c.Box(0, 0, 0, 0, static_cast<int>(cz) - 3, static_cast<int>(cz) + 3, P::Purple);
    c.Box(-3, 3, 0, 0, static_cast<int>(cz), static_cast<int>(cz), P::Purple);
    d.VolumeYaw = -22.5f;
    d.HasKey = true;
    return d;
}

Design Hourglass() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float cz = 5;
    c.Box(-5, 5, 0, 0, 0, 10, P::Brown);
    c.Box(-5, 5, 17, 17, 0, 10, P::Brown);
    c.HollowBox(-5, 5, 0, 0, 0, 10, P::Gold, true);
    c.HollowBox(-5, 5, 17, 17, 0, 10, P::Gold, true);
    for (int y = 1; y <= 16; ++y) {
        float t = std::fabs(y - 8.5f) / 7.5f;
        // The radius is symmetric about 8.5, between the two middle rows: 4.3 at rows 1 and 16,
        // about 1.13 at rows 8 and 9.
        float r = 0.9f + 3.4f * t;
        c.CylinderY(0, cz, r, y, y, P::Ice, 1.0f);
        if (y <= 5) c.CylinderY(0, cz, r - 0.9f, y, y, P::Sand);
        // The upper sand narrows as it rises although the glass widens: its radius is about 1.13
        // at row 11 and 0.69 at row 14, so it reads as a heap.
        if (y >= 11 && y <= 14) c.CylinderY(0, cz, r - 0.9f - (y - 11) * 0.6f, y, y, P::Sand);
    }
    // The falling stream fills rows 6 to 10, exactly the gap between the lower sand, which ends at
    // 5, and the upper, which starts at 11.
    c.Box(0, 0, 6, 10, 5, 5, P::Yellow);
    for (int su : {-1, 1})
        for (int sz : {-1, 1}) c.Box(su * 4, su * 4, 1, 16, 5 + sz * 4, 5 + sz * 4, P::Brown);
    // The sum of the coordinates gives diagonal glints. It may be negative, but a multiple of five
    // still leaves 0.
    c.Repaint([](int u, int y, int z, P p) { return p == P::Ice && (u + y + z) % 5 == 0 ? P::Sky : p; });
    return d;
}

Design Dominoes() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const P rows[] = {P::Red, P::Yellow, P::Blue};
    const int centres[] = {-6, 0, 6};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 5; ++k) {
            // The middle row stands at z 1, 5 and so on to 17; the outer rows are shifted back by
            // 2, so they end at 19.
            int u0 = centres[r] - 1, z = 1 + k * 4 + (r == 1 ? 0 : 2);
            c.Box(u0, u0 + 2, 0, 6, z, z, rows[r]);
            c.Box(u0, u0 + 2, 3, 3, z, z, P::Charcoal);
            // Gives one to five pips: k 1 in row 2 yields (3 + 2) % 5 = 0, so one; k 3 in row 0
            // yields 9 % 5 = 4, so five.
            int pips = 1 + (k * 3 + r) % 5;
            // The order matters because the first pips entries are used: the centre, then one
            // diagonal pair, then the other. Three pips thus form a diagonal and five a full
            // cross.
            const int spots[5][2] = {{1, 1}, {0, 2}, {2, 0}, {0, 0}, {2, 2}};
            for (int p = 0; p < pips; ++p) c.Set(u0 + spots[p][0], 4 + spots[p][1], z, P::White);
            c.Set(u0 + 1, 1, z, P::White);
        }
    c.Box(-9, 9, 0, 0, 0, 0, P::Green);
    c.Box(-9, 9, 0, 0, 22, 22, P::Green);
    return d;
}

// Unlike the grid designs around it, this tower is made of free blocks with their own sizes and
// centres, because a plank is 0.6 high and does not fit whole rows.
Design Jenga() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const float w = 1.0f, h = 0.6f;  // each plank is three flat bricks of 1.0 x 0.6 x 1.0
    const P woods[] = {P::Cream, P::Sand, P::Orange, P::Yellow, P::Brown};
    const float cz = 3.5f;
    for (int layer = 0; layer < 20; ++layer) {
        // Y is the block's centre, so the bottom layer sits at 0.3 and rests on the ground. The
        // twentieth sits at 11.7, making the tower 12 high.
        float y = h * 0.5f + layer * h;
        for (int plank = 0; plank < 3; ++plank) {
            unsigned hash = CellHash(layer, plank, 7);
            // The middle plank is never removed, nor is any plank of the two bottom or two top
            // layers, so every layer still has something to rest on.
            if (layer > 1 && layer < 18 && hash % 7 == 0 && plank != 1) continue;  // pulled out
            P wood = woods[hash % 5];
            for (int b = 0; b < 3; ++b) {
                Block blk;
                blk.Colour = wood;
                blk.SizeU = w;
                blk.SizeY = h;
                blk.SizeZ = w;
                blk.Y = y;
                // Even layers set their planks side by side along u with the bricks running along
                // z; odd layers swap the two, which gives the crossed stacking.
                if (layer % 2 == 0) {
                    blk.U = (plank - 1) * w;
                    blk.Z = cz + (b - 1) * w;
                } else {
                    blk.U = (b - 1) * w;
                    blk.Z = cz + (plank - 1) * w;
                }
                c.AddBlock(blk);
            }
        }
    }
    return d;
}

void Crate(Canvas& c, int u0, int y0, int z0, int n, bool tnt) {
    c.Fill(u0, u0 + n - 1, y0, y0 + n - 1, z0, z0 + n - 1, [&](int u, int y, int z) {
        int i = u - u0, j = y - y0, k = z - z0;
        // A cell on two or more outer faces lies on an edge of the cube and gets the dark frame.
        // Interior cells are coloured as well, so the crate is solid.
        int edges = (i == 0 || i == n - 1) + (j == 0 || j == n - 1) + (k == 0 || k == n - 1);
        if (tnt) return edges >= 2 ? P::Charcoal : (j == n / 2 ? P::Yellow : P::Red);
        if (edges >= 2) return P::Brown;
        // Only i and j count, so the front shows a checkerboard while the top shows stripes
        // running back along z.
        return (i + j) % 2 ? P::Sand : P::Orange;
    });
}

Design Crates() {
    Design d = NewDesign(0.5f);
    auto& c = d.Cubes;
    // A pyramid of crates, three on the ground, two, then one, with a barrel and a TNT box beside it.
    for (int k = 0; k < 3; ++k) Crate(c, -9 + k * 6, 0, 2, 5, k == 2);
    // Crates are 5 wide and placed 6 apart, leaving one free column between neighbours. Moving
    // this row by 3 centres each crate over such a gap.
    for (int k = 0; k < 2; ++k) Crate(c, -6 + k * 6, 5, 2, 5, false);
    Crate(c, -3, 10, 2, 5, false);
    Crate(c, -8, 0, 8, 4, false);
    Crate(c, 4, 0, 8, 4, true);
    c.CylinderY(11.5f, 5, 2.0f, 0, 6, P::Blue);
    for (int y : {1, 5}) c.CylinderY(11.5f, 5, 2.0f, y, y, P::Slate);
    return d;
}

Design Skyline() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const P colours[] = {P::Pink, P::Sky, P::Yellow, P::Lime, P::Purple};
    // u is the centre column, z the front face, hw the half width and h the roof row. A tower
    // covers 2 * hw + 1 cells each way, so hw 2 makes it 5 wide.
    struct Tower {
        int u, z, hw, h;
    };
    const Tower towers[] = {{-9, 1, 1, 6}, {-5, 1, 1, 9},  {-1, 0, 1, 5}, {3, 1, 1, 8},
                            {7, 0, 1, 10}, {-7, 5, 2, 12}, {0, 5, 2, 15}, {6, 6, 1, 13}};
    int i = 0;
    for (const auto& t : towers) {
        P p = colours[i % 5];
        c.HollowBox(t.u - t.hw, t.u + t.hw, 0, t.h, t.z, t.z + 2 * t.hw, p, true);
        // y is even here, so the parity test picks even columns and the windows line up
        // vertically. The loop stops below the roof row.
        for (int y = 2; y < t.h; y += 2)
            for (int u = t.u - t.hw; u <= t.u + t.hw; u += 1)
                if ((u + y) % 2 == 0 && c.Get(u, y, t.z) == p) c.Set(u, y, t.z, P::White);
        c.Box(t.u - t.hw, t.u + t.hw, t.h, t.h, t.z, t.z + 2 * t.hw, P::Slate);
        ++i;
    }
    // The mast stands on the tallest tower, whose roof is row 15 and whose depth of 5 to 9 has its
    // middle at z 7. Move it along with that tower.
    c.Box(0, 0, 16, 19, 7, 7, P::Slate);
    return d;
}

// Carves a maze by a depth-first walk with backtracking, then raises hedges on every grid square
// left uncarved. Each cell is entered once, so the walk itself makes no loops and joins any two
// cells by a single route.
Design Maze() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    const int n = 7;  // cells per side; walls on a (2n + 1) grid
    std::vector<int> open((2 * n + 1) * (2 * n + 1), 0);
    // Returns a reference, so the same helper both carves and tests. Cell (x, z) of the maze is
    // grid square (2x + 1, 2z + 1); the even lines between are walls.
    auto at = [&](int x, int z) -> int& { return open[z * (2 * n + 1) + x]; };
    // The fixed seed keeps the layout the same from run to run. Any extra draw from rng would
    // change the rest of the maze.
    Pcg32 rng(20240517);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    std::vector<int> seen(n * n, 0);
    seen[0] = 1;
    at(1, 1) = 1;
    while (!stack.empty()) {
        auto [x, z] = stack.back();
        std::vector<std::pair<int, int>> next;
        const int dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], nz = z + dz[k];
            // The range checks must come first, because they guard the index into seen.
            if (nx >= 0 && nx < n && nz >= 0 && nz < n && !seen[nz * n + nx]) next.emplace_back(nx, nz);
        }
        // A dead end drops the cell and resumes from the one before it. It also ensures that Below
        // is never asked to choose from an empty list.
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        auto [nx, nz] = next[rng.Below(static_cast<int>(next.size()))];
        seen[nz * n + nx] = 1;
        at(2 * nx + 1, 2 * nz + 1) = 1;
        // Opens the wall between the two cells. Going from (0, 0) to (1, 0) clears grid square (2,
        // 1), midway between (1, 1) and (3, 1).
        at(x + nx + 1, z + nz + 1) = 1;
        stack.emplace_back(nx, nz);
    }
    // Column n belongs to a cell only because n is odd: 7 = 2 * 3 + 1. With an even n this gap
    // would lead into a wall line.
    at(n, 2 * n) = 1;  // a way out at the back
    for (int z = 0; z <= 2 * n; ++z)
        for (int x = 0; x <= 2 * n; ++x) {
            if (at(x, z)) continue;
            int u = x - n;
            for (int y = 0; y <= 3; ++y) c.Set(u, y, z, y == 3 ? P::Lime : P::Green);
        }
    // The entrance in the middle of the front wall, with a white gate arch over it.
    for (int y = 0; y <= 3; ++y) c.Clear(0, y, 0);
    c.Box(-1, 1, 4, 4, 0, 0, P::White);
    c.Box(-1, -1, 0, 3, 0, 0, P::White);
    c.Box(1, 1, 0, 3, 0, 0, P::White);
    c.Box(0, 0, 0, 3, 1, 1, P::Red);  // a red hedge block just inside stops the straight shot
    c.Box(-1, 1, 0, 1, n - 1, n + 1, P::Gold);
    c.Set(0, 2, n, P::Gold);
    c.Set(0, 3, n, P::Gold);
    for (int k = 0; k < 6; ++k) {
        int x = 1 + 2 * (CellHash(k, 1, 2) % n), z = 1 + 2 * (CellHash(k, 3, 4) % n);
        // x is odd and z + 1 even, so the square is either a wall between two cells or a passage
        // carved through it. The check skips passages, so no flower floats in the air.
        if (c.Filled(x - n, 3, z + 1)) c.Set(x - n, 3, z + 1, P::Red);
    }
    return d;
}

Design Wave() {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    for (int u = -12; u <= 12; ++u) {
        float h = 7.5f + 3.5f * std::sin(u * 0.32f + 0.6f);
        // The sheet sways between z 2 and z 6. The crest reaches two cells in front of it, so it
        // never goes below z 0.
        int zc = 4 + static_cast<int>(std::lround(2 * std::sin(u * 0.2f)));
        int top = static_cast<int>(std::lround(h));
        for (int y = 0; y <= top; ++y)
            for (int z = zc; z <= zc + 2; ++z) {
                P p = y < 3 ? P::Blue : (y < 6 ? P::Sky : P::Teal);
                // The later tests override the depth colours: the top two rows become white, and
                // the row beneath them is partly ice.
                if (y >= top - 1) p = P::White;
                if (y == top - 2 && CellHash(u, y, z) % 2) p = P::Ice;
                c.Set(u, y, z, p);
            }
        // The crest curls toward the viewer.
        for (int k = 1; k <= 2; ++k) c.Set(u, top - k + 1, zc - k, k == 1 ? P::White : P::Ice);
    }
    return d;
}

Design Tetris() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    const int width = 12, height = 12;
    // The seven pieces as four cells each (x, y), first rotation; rotated on placement.
    const int shapes[7][4][2] = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},  // I
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // O
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}},  // T
        {{0, 0}, {1, 0}, {1, 1}, {2, 1}},  // S
        {{1, 0}, {2, 0}, {0, 1}, {1, 1}},  // Z
        {{0, 0}, {1, 0}, {2, 0}, {0, 1}},  // J
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}},  // L
    };
    const P colours[7] = {P::Sky, P::Yellow, P::Purple, P::Green, P::Red, P::Blue, P::Orange};
    // -1 marks a free square; any other value is the piece type, which also serves as the index
    // into colours.
    std::vector<int> grid(width * height, -1);
    Pcg32 rng(1984);
    for (int piece = 0; piece < 30; ++piece) {
        int type = rng.Below(7), rot = rng.Below(4);
        int cells[4][2];
        for (int k = 0; k < 4; ++k) {
            int x = shapes[type][k][0], y = shapes[type][k][1];
            for (int r = 0; r < rot; ++r) {
                // One quarter turn maps (x, y) to (-y, x). Coordinates can become negative, which
                // is why the minima are found below and subtracted on placement.
                int t = x;
                x = -y;
                y = t;
            }
            cells[k][0] = x;
            cells[k][1] = y;
        }
        // Turned cells stay within -3 to 3, so 9 and -9 are safely outside and the first cell
        // replaces them.
        int minX = 9, minY = 9, maxX = -9;
        for (auto& cell : cells) {
            minX = std::min(minX, cell[0]);
            maxX = std::max(maxX, cell[0]);
            minY = std::min(minY, cell[1]);
        }
        int bestX = -1, bestY = 1 << 20;
        // Tries every column where the whole piece fits between the walls. In each, the piece
        // starts above the rim and drops a row at a time until it would hit something.
        for (int x0 = -minX; x0 + maxX < width; ++x0) {
            int y0 = height;
            auto fits = [&](int yy) {
                for (auto& cell : cells) {
                    int x = x0 + cell[0], y = yy + cell[1] - minY;
                    // Squares above the rim count as free, and the height test keeps them from
                    // being looked up in the grid.
                    if (y < 0 || (y < height && grid[y * width + x] >= 0)) return false;
                }
                return true;
            };
            while (y0 > 0 && fits(y0 - 1)) --y0;
            // The lowest resting place wins, and ties are settled by a coin toss. The draw happens
            // only on a tie, so reordering this condition would change every later piece.
            if (y0 < bestY || (y0 == bestY && rng.Below(2))) {
                bestY = y0;
                bestX = x0;
            }
        }
        bool placed = true;
        for (auto& cell : cells)
            if (bestY + cell[1] - minY >= height - 3) placed = false;
        // A piece with any cell in the top three rows is dropped whole, before anything is
        // written. Rows 9 to 11 thus stay free for the falling piece, and the grid index below
        // stays in range.
        if (!placed) continue;
        for (auto& cell : cells) grid[(bestY + cell[1] - minY) * width + bestX + cell[0]] = type;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (grid[y * width + x] >= 0)
                c.Box(x - width / 2, x - width / 2, y, y, 1, 2, colours[grid[y * width + x]]);
    // The falling T above the stack.
    c.Box(-1, 1, height - 1, height - 1, 1, 2, P::Purple);
    c.Box(0, 0, height - 2, height - 2, 1, 2, P::Purple);
    // The well's walls.
    for (int y = 0; y < height; ++y) {
        c.Box(-width / 2 - 1, -width / 2 - 1, y, y, 0, 3, P::Slate);
        c.Box(width / 2, width / 2, y, y, 0, 3, P::Slate);
    }
    c.Box(-width / 2 - 1, width / 2, 0, 0, 3, 3, P::Slate);
    return d;
}

Design PuzzleCube() {
    Design d = NewDesign(0.5f);
    auto& c = d.Cubes;
    const int n = 13, u0 = -6;
    const P stickers[] = {P::White, P::Yellow, P::Red, P::Orange, P::Blue, P::Green};
    c.Fill(u0, u0 + n - 1, 0, n - 1, 0, n - 1, [&](int u, int y, int z) {
        int i = u - u0;
        auto outer = [&](int a) { return a == 0 || a == n - 1; };
        // Only the outer shell is built. The interior could not be seen.
        if (!outer(i) && !outer(y) && !outer(z)) return P::None;
        // Lines fall on 0, 4, 8 and 12, leaving three stickers of three cells per direction. Cells
        // on the cube's edges always lie on a line, so it does not matter which face claims them.
        auto line = [&](int a) { return a % 4 == 0; };
        // The coordinates across the face this cell shows.
        int a, b, face;
        if (outer(z)) {
            a = i;
            b = y;
            face = z == 0 ? 0 : 1;
        } else if (outer(y)) {
            a = i;
            b = z;
            face = y == 0 ? 2 : 3;
        } else {
            a = z;
            b = y;
            face = i == 0 ? 4 : 5;
        }
        if (line(a) || line(b)) return P::Charcoal;
        // Dividing by 4 gives all nine cells of a sticker the same hash input: 5, 6 and 7 all
        // become 1. The face number lets equal positions on different faces differ.
        return stickers[CellHash(a / 4, b / 4, face) % 6];
    });
    d.VolumeYaw = -30;
    return d;
}

void Die(Canvas& c, int u0, int y0, int z0, int n, P body, P pip) {
    c.Fill(u0, u0 + n - 1, y0, y0 + n - 1, z0, z0 + n - 1, [&](int u, int yy, int z) {
        int i = u - u0, y = yy - y0, k = z - z0;
        auto outer = [&](int a) { return a == 0 || a == n - 1; };
        int edges = outer(i) + outer(y) + outer(k);
        if (edges == 0 || edges == 3) return P::None;  // hollow, with the corners rounded off
        return body;
    });
    // Pip positions scale with the size: n 7 gives lo 2, m 3 and hi 4. lo is at least 1, so pips
    // stay clear of the rounded edges.
    const int m = n / 2, lo = 1 + (n - 2) / 5, hi = n - 2 - (n - 2) / 5;
    // Front: five; top: three; side toward the middle: two.
    for (auto [a, b] : {std::pair{lo, lo}, {hi, hi}, {lo, hi}, {hi, lo}, {m, m}})
        c.Set(u0 + a, y0 + b, z0, pip);
    for (auto [a, b] : {std::pair{lo, lo}, {m, m}, {hi, hi}}) c.Set(u0 + a, y0 + n - 1, z0 + b, pip);
    for (auto [a, b] : {std::pair{lo, hi}, {hi, lo}}) c.Set(u0 + n - 1, y0 + a, z0 + b, pip);
}

Design Dice() {
    Design d = NewDesign(0.7f);
    auto& c = d.Cubes;
    c.Box(-10, 10, 0, 0, 0, 10, P::Green);
    c.HollowBox(-10, 10, 0, 0, 0, 10, P::Gold, true);
    // Repainting the inner field after the gold leaves gold only in the outermost ring. Both dice
    // start on row 1, directly on this tray.
    c.Box(-9, 9, 0, 0, 1, 9, P::Green);
    Die(c, -8, 1, 1, 7, P::White, P::Charcoal);
    Die(c, -1, 1, 3, 7, P::Red, P::White);
    return d;
}

}  // namespace

// Registers the designs of this group by name, as AddNatureDesigns does for its own. Helpers that
// take a Canvas or return text, such as Crate, Die and HeartRows, are not designs and stay off the
// list.
void AddShapeDesigns(std::vector<DesignEntry>& out) {
    out.push_back({"SpiralStair", SpiralStair});
    out.push_back({"DoubleHelix", DoubleHelix});
    out.push_back({"BeachBall", BeachBall});
    out.push_back({"Donut", Donut});
    out.push_back({"CubeFrame", CubeFrame});
    out.push_back({"Heart", Heart});
    out.push_back({"Star", Star});
    out.push_back({"Diamond", Diamond});
    out.push_back({"Hourglass", Hourglass});
    out.push_back({"Dominoes", Dominoes});
    out.push_back({"Jenga", Jenga});
    out.push_back({"Crates", Crates});
    out.push_back({"Skyline", Skyline});
    out.push_back({"Maze", Maze});
    out.push_back({"Wave", Wave});
    out.push_back({"Tetris", Tetris});
    out.push_back({"PuzzleCube", PuzzleCube});
    out.push_back({"Dice", Dice});
}

}  // namespace cubeisles::islandgen
