// Animals: side-on or facing pictures drawn in the sprite colour key (DesignKit.h), given rounded
// bodies by extrusion, standing on a little ground of their own.

#include <cmath>

#include "DesignKit.h"

namespace cubeisles::islandgen {
namespace {

using P = Paint;
using Rows = std::vector<std::string>;

// Turns a picture into a standing figure. The picture starts at z = 1, which leaves z = 0 free for
// the ground to show in front, and the default y0 of 1 keeps row y = 0 for the ground itself. With
// `centreColumn` at -1 the column width / 2, rounded down, lands on u = 0; a value of 0 or more
// slides the whole picture sideways so that this column does.
Design Animal(float pitch, const Rows& rows, int depth, int y0 = 1, bool hollow = false,
              int centreColumn = -1) {
    Design d = NewDesign(pitch);
    CentredSprite(d.Cubes, rows, y0, 1, depth, true, hollow, centreColumn);
    return d;
}

/// A flat patch of ground (grass, sand, snow or water) under an animal.
void Ground(Canvas& c, int halfWidth, int z0, int z1, P a, P b) {
    // The hash remainder runs from 0 to 3 and only 0 picks `b`, so about three cells in four get
    // `a`. The patch is one cell thick and 2 * halfWidth + 1 columns wide.
    c.Fill(-halfWidth, halfWidth, 0, 0, z0, z1,
           [&](int u, int, int z) { return CellHash(u, 0, z) % 4 ? a : b; });
}

// The picture is 22 columns wide, so it spans u = -11 to 10, and its 16 rows stand on y = 1 to 16.
Design Duck() {
    Design d = Animal(0.6f,
                      {
                          "............yyyy......",
                          "...........yyyyyy.....",
                          "...........yyyywxy....",
                          "...........yyyyxxyoo..",
                          "...........yyyyyyooooo",
                          "............yyyyyoooo.",
                          ".............yyyy.....",
                          "............yyyyy.....",
                          "yy.........yyyyyy.....",
                          "yyy......yyyyyyyyy....",
                          "yyyyyyyyyyyyyyyyyyy...",
                          "yyyyyddddddyyyyyyyy...",
                          ".yyyyyddddddyyyyyyy...",
                          "..yyyyyddddyyyyyyy....",
                          "...yyyyyyyyyyyyyy.....",
                          ".....yyyyyyyyyy.......",
                      },
                      5, 1);
    // Depth 5 from z = 1 fills z = 1 to 5, so a patch from 0 to 6 shows one row in front and one
    // behind. A deeper body needs a deeper patch.
    Ground(d.Cubes, 12, 0, 6, P::Blue, P::Sky);
    d.Water = true;
    d.HasKey = true;
    return d;
}

// Column 15 is put on u = 0 because the default, column 12 of 24, falls into the gap between two
// legs. Column 15 runs through a leg, so the straight shot meets cubes right down to the feet. The
// picture then spans u = -15 to 8.
Design Elephant() {
    Design d = Animal(0.6f,
                      {
                          "......eeeeeee...........",
                          "....eeeeeeeeeee.........",
                          "...eeeeekkkeeeeee.......",
                          "..eeeeeekkkkeeeeeeeee...",
                          "..eeeeeekkkkeeeeeeeeeee.",
                          ".eeexeeekkkeeeeeeeeeeeee",
                          ".eeeeeeekkeeeeeeeeeeeeee",
                          "eeeeeeeeeeeeeeeeeeeeeeee",
                          "eeww.eeeeeeeeeeeeeeeeeee",
                          "ee.ww.eeeeeeeeeeeeeeeeee",
                          "ee....eeeeeeeeeeeeeeeee.",
                          "ee....eeee.eeeeeeeeeeee.",
                          "ee....eeee....eeee..eeee",
                          "e.....eeee....eeee..eeee",
                          "ee....eeee....eeee..eeee",
                          ".ee...aaaa....aaaa..aaaa",
                      },
                      7, 1, true, 15);
    // The body is 7 deep here, z = 1 to 7, hence the patch to z = 8.
    Ground(d.Cubes, 13, 0, 8, P::Green, P::Lime);
    return d;
}

// The 26 rows reach y = 26, and the pitch is 0.5 where the other animals use 0.6. Column 15 on u =
// 0 puts the right-hand pair of legs around the line of the straight shot, with cubes at u = -1
// and 1; the default column 10 would leave the wide gap between the two pairs there.
Design Giraffe() {
    Design d = Animal(0.5f,
                      {
                          "............hh.hh....", "............hh.hh....", "...........yyyyyyy...",
                          "..........yyyyxyyyyyy", "..........yyyyyyyyyyy", "...........yyyyyyccc.",
                          "...........yyyy......", "..........yyyy.......", ".........yyoyy.......",
                          ".........yyyy........", "........yoyyy........", "........yyyy.........",
                          ".......yyyoy.........", ".......yyyy..........", "......yyyyy..........",
                          "..yyyyyyoyyyyyyy.....", ".yyoyyyyyyyyoyyyy....", "yyyyyyoyyyyyyyyyoy...",
                          "h.yyyyyyyyoyyyyyyy...", "..yyoyyyyyyyyoyyyy...", "..yyyy........yyyy...",
                          "..yy.y........y.yy...", "..yy.y........y.yy...", "..yy.y........y.yy...",
                          "..yy.y........y.yy...", "..hh.h........h.hh...",
                      },
                      5, 1, false, 15);
    Ground(d.Cubes, 11, 0, 6, P::Green, P::Lime);
    return d;
}

// The 19 columns are centred exactly, from u = -9 to 9, and the 20 rows stand on y = 1 to 20.
Design Cat() {
    Design d =
        Animal(0.6f,
               {
                   "..o.........o......", ".ooo.......ooo.....", ".oko.......oko.....", ".okoo.....ooko.....",
                   ".ooooooooooooo.....", "ooooooooooooooo....", "ooogxoooooxgooo....", "ooogxoooooxgooo....",
                   "ooooowwwwwooooo....", "oooowwwkwwwoooo....", "ooowwwxwxwwwooo....", ".oowwwwwwwwwoo.....",
                   "..ooowwwwwooo......", "...ooowwwooo....oo.", "..oooowwwoooo...oo.", ".ooooowwwooooo..oo.",
                   ".ooooowwwooooo.oo..", "oooooowwwoooooooo..", "oooooowwwooooooo...", "ooowwoooooowwoo....",
               },
               5, 1, true);
    // Works on the finished body, so it must follow the sprite. Testing for Orange keeps eyes,
    // nose, ears and the white chest as drawn. Stripes can fall on y = 3, 6, 9 and so on up to 18,
    // and there the hash turns about half of the orange cells brown, which breaks the lines up.
    d.Cubes.Repaint([](int u, int y, int z, P p) {
        // Tabby stripes across the back and head.
        if (p == P::Orange && (y % 3 == 0) && CellHash(u, y, z) % 2) return P::Brown;
        return p;
    });
    Ground(d.Cubes, 10, 0, 6, P::Pink, P::Purple);
    return d;
}

// The three lowest picture rows hold only the legs, at columns 6 to 8 and 16 to 18. On u = 0,
// which is column 11, the body therefore starts at y = 4 and the space below it is open.
Design Dog() {
    Design d = Animal(0.6f,
                      {
                          "...hhh................",
                          "..hhhhhh..............",
                          ".xhhhxhhh.............",
                          "xxhhhhhhhhh...........",
                          ".hhhhaahhhh...........",
                          "..kk.aahhhh........h..",
                          "..kk..aahhhh......hh..",
                          "......rrrrrhhhhhhhhh..",
                          "......hhhhhhhhccchhh..",
                          "......hhhhhhhccccchh..",
                          "......hcchhhhhccchhh..",
                          "......hcccchhhhhhhhh..",
                          "......hhhhhhhhhhhhhh..",
                          "......hhh.......hhh...",
                          "......hhh.......hhh...",
                          "......ccc.......ccc...",
                      },
                      5, 1);
    Ground(d.Cubes, 11, 0, 6, P::Green, P::Lime);
    return d;
}

// Column 9 is the middle of the centre leg, columns 8 to 10, so that leg stands squarely on u = 0.
// The default would be column 10, the leg's edge.
Design Pig() {
    Design d = Animal(0.6f,
                      {
                          "....kk..............",
                          "...kkkk.............",
                          "..kkkkkkkkkkkkkk....",
                          ".kkkxkkkkkkkkkkkk.k.",
                          "rrkkkkkkkkkkkkkkkkk.",
                          "rxrkkkkkkkkkkkkkkk..",
                          "rrrkkkkkkkkkkkkkkk..",
                          ".kkkkkkkkkkkkkkkkk..",
                          "..kkkkkkkkkkkkkkkk..",
                          "..kkkkwkkkkkkkkwkk..",
                          "...kkk..kkk..kkk....",
                          "...kkk..kkk..kkk....",
                          "...xxx..xxx..xxx....",
                      },
                      7, 1, true, 9);
    // Splashes mud on the legs and lower belly only: about one pink cell in nine on the rows below
    // y = 6 turns brown. The charcoal feet on y = 1 are not Pink and stay as they are.
    d.Cubes.Repaint([](int u, int y, int z, P p) {
        return p == P::Pink && y < 6 && CellHash(u, y, z) % 9 == 0 ? P::Brown : p;
    });
    Ground(d.Cubes, 11, 0, 8, P::Brown, P::Green);
    return d;
}

// At 9 layers this is the deepest body among the animals, z = 1 to 9, so its patch runs to z = 10.
// The three lowest rows are legs with nothing on u = 0, so the straight line first meets the body
// at y = 4.
Design Turtle() {
    Design d = Animal(0.6f,
                      {
                          "........gggggg..........",
                          "......ggtggggtgg........",
                          ".....gtttggggtttg.......",
                          "....gggtggttggtgggg.....",
                          "...ggtggggttggggtggg....",
                          "..hhhhhhhhhhhhhhhhhhhh..",
                          ".llllllllllllllllllllllll",
                          "..lll...........lllll.xl",
                          "..lll............lll.lll",
                          "..lll..lll.......lll....",
                      },
                      9, 1);
    Ground(d.Cubes, 13, 0, 10, P::Sand, P::Cream);
    d.HasKey = true;
    return d;
}

// The bottom row is lifted to y = 5, so the fish hangs above the seabed and the 12 rows reach y =
// 16. Ground is not used; the sand, weeds and support below are placed by hand at z = 3, the
// middle layer of the body's z = 1 to 5.
Design Fish() {
    Design d = Animal(0.6f,
                      {
                          ".........xxxxx.........",
                          "x.......xoooowx........",
                          "xx.....xoooowwoxx......",
                          "xox..xxooooowwooox.....",
                          "xoox.xooooowwwoooox....",
                          "xooxxooooowwwwooowxx...",
                          "xoooxoooooowwwoooooxwx.",
                          "xooxxoooooowwwooooooox.",
                          "xoox.xoooooowwoooooox..",
                          "xox...xxooowwooooxx....",
                          "xx......xxoooowxx......",
                          "x..........xxx.........",
                      },
                      5, 5);
    auto& c = d.Cubes;
    c.Box(-6, 6, 0, 0, 1, 5, P::Sand);
    // Four weeds, 3 to 5 cells tall. The height comes from the hash of the weed's own column, so
    // it stays the same from run to run.
    for (int u : {-5, -2, 3, 6}) {
        int h = 3 + static_cast<int>(CellHash(u, 2, 3) % 3);
        // The term y % 2 moves odd rows one column to the right, so the weed zigzags: the one at u
        // = 3 takes u = 4, 3, 4 for y = 1, 2, 3.
        for (int y = 1; y <= h; ++y) c.Set(u + (y % 2), y, 3, P::Green);
    }
    // A coral stem fills the four empty rows between the sand and the fish. It comes after the
    // weeds because the weed at u = -2 leans onto u = -1, inside the stem, on odd rows.
    c.Box(-1, 1, 1, 4, 3, 3, P::Pink);
    // Joins the stem to the fish by taking over the cell at u = 0 in the picture's lowest row, y =
    // 5. If y0 changes, this row and the stem's height must change with it.
    c.Box(0, 0, 5, 5, 3, 3, P::Pink);
    // Three loose bubbles with one empty row between them; the first sits on y = 17, just above
    // the picture's top row.
    c.Set(9, 17, 3, P::Sky);
    c.Set(10, 19, 3, P::Sky);
    c.Set(9, 21, 3, P::Sky);
    d.Water = true;
    return d;
}

// The 26 columns span u = -13 to 12. The lowest row holds nothing but the two fin cells of columns
// 15 and 16, so the body touches the water's surface only at u = 2 and 3.
Design Whale() {
    Design d = Animal(0.6f,
                      {
                          "..............s.s.s.......",
                          "...............sss........",
                          "................s.........",
                          "...........bbbbbbbb.......",
                          "........bbbbbbbbbbbbbb....",
                          "......bbbbbbbbbbbbbbbbbb..",
                          "bb..bbbbbbbbbbbbbbbbbxbbb.",
                          "bbbbbbbbbbbbbbbbbbbbbbbbbb",
                          ".bbbbbbbbbbbbbbbbbbbbbbbbb",
                          "bb..bbbbiiiiiiiiiiiiiiiiib",
                          "......iiiiiiiiiiiiiiiiiii.",
                          "........iiiiiiaa...iiiii..",
                          "...............aa.........",
                      },
                      7, 1, true);
    d.Cubes.Repaint([](int, int y, int, P p) { return p == P::Sky && y >= 14 ? P::White : p; });
    // The patch is painted as sea, and the body's depth of 7 again asks for z = 0 to 8.
    Ground(d.Cubes, 14, 0, 8, P::Blue, P::Teal);
    d.Water = true;
    return d;
}

// The shell is a spiral drawn in two colours, so pink and purple must keep alternating along a row
// for the coil to read. The two lowest rows are the foot, which lies along the ground from the
// left edge almost to the neck.
Design Snail() {
    Design d = Animal(0.6f,
                      {
                          "......kkkkkkk.............",
                          "....kkpppppppkk.......x..x",
                          "...kppkkkkkkkppk......l..l",
                          "..kppkpppppppkkpk......ll.",
                          "..kpkpkkkkkkkpkpk.....lll.",
                          ".kpkpkpppppppkpkpk....lll.",
                          ".kpkpkpkkkkkpkpkpk....lll.",
                          ".kpkpkpkpppkpkpkpk...llll.",
                          ".kpkpkpkkkpkpkpkpk..lllll.",
                          ".kpkpkppppkpkpkpk...llll..",
                          "..kpkkkkkkkpkpkpk..llll...",
                          "..kppppppppkpkpk..llll....",
                          "...kkkkkkkkkkkk..llll.....",
                          "lllllllllllllllllllll.....",
                          ".yyyyyyyyyyyyyyyyyyy......",
                      },
                      5, 1, true);
    Ground(d.Cubes, 13, 0, 6, P::Green, P::Lime);
    return d;
}

// The feet are the picture's lowest row at y = 3, which leaves y = 0 to 2 for the branch and what
// holds it up. Changing y0 alone would part the owl from its perch.
Design Owl() {
    Design d = Animal(0.6f,
                      {
                          ".hh...........hh.",
                          ".hhh.........hhh.",
                          "..hhhhhhhhhhhhh..",
                          ".hhhyyyhhhyyyhhh.",
                          ".hhywwwyhywwwyhh.",
                          "hhywwxwwywwxwwyhh",
                          "hhywxxwwywxxwwyhh",
                          "hhhywwwyoywwwyhhh",
                          "hhhhyyyhohyyyhhhh",
                          "hhhhhhhhhhhhhhhhh",
                          "hhhhcchccchcchhhh",
                          "hhhcchccchccchhh.",
                          "hhhhccchcccchhhhh",
                          "hhhhcchccchcchhhh",
                          ".hhhccccccccchhh.",
                          "..hhhcccccccchh..",
                          "...hhhhhhhhhhh...",
                          "....oo.....oo....",
                      },
                      5, 3, true);
    auto& c = d.Cubes;
    // The branch tops out at y = 2, directly under the feet at u = -4, -3, 3 and 4. It reaches
    // three columns past the 17-column body on either side.
    c.Box(-11, 11, 1, 2, 3, 5, P::Brown);
    // Only columns with |u| of 9 to 12 get grass, so the ground is two separate islands and the
    // space beneath the owl stays open.
    c.Fill(-12, 12, 0, 0, 3, 5, [](int u, int, int) { return std::abs(u) > 8 ? P::Green : P::None; });
    for (int su : {-1, 1}) {
        c.Sphere(su * 11.0f, 3.0f, 4, 1.6f, P::Green);
        // Comes after the grass so that the brown trunk cell replaces the green one under the end
        // of the branch.
        c.Box(su * 10, su * 10, 0, 0, 4, 4, P::Brown);
    }
    return d;
}

// The picture starts at y = 2 because the ice floe below takes the rows under the feet.
Design Penguin() {
    Design d = Animal(0.6f,
                      {
                          ".....xxxxx.....",
                          "....xxxxxxx....",
                          "...xxxxxxxxx...",
                          "...xxwxxxwxx...",
                          "...xxxxoxxxx...",
                          "...xxxoooxxx...",
                          "...xxwwwwwxx...",
                          "..xxwwwwwwwxx..",
                          ".xxxwwwwwwwxxx.",
                          "xx.xwwwwwwwx.xx",
                          "x..xwwwwwwwx..x",
                          "...xwwwwwwwx...",
                          "...xxwwwwwxx...",
                          "....xxxxxxx....",
                          "...ooo...ooo...",
                      },
                      5, 2);
    auto& c = d.Cubes;
    // Centred on y = 0, so only the upper half of the ellipsoid shows and makes a low mound. Its z
    // = 3 is the middle of the five body layers.
    c.Ellipsoid(0, 0, 3, 8.5f, 2.0f, 5.0f, P::Ice);
    // The sprite has no ice cells of its own, so this speckles just the floe, about one cell in
    // four, and leaves the penguin alone.
    c.Repaint(
        [](int u, int y, int z, P p) { return p == P::Ice && CellHash(u, y, z) % 4 == 0 ? P::White : p; });
    // Asks the canvas which cells of row 0 are taken and offers water only for the others, so the
    // floe must be drawn first. About two water cells in three are Sky.
    c.Fill(-11, 11, 0, 0, 0, 7, [&](int u, int, int z) {
        return c.Filled(u, 0, z) ? P::None : (CellHash(u, 0, z) % 3 ? P::Sky : P::Blue);
    });
    d.Water = true;
    return d;
}

// The 17 columns span u = -8 to 8, the same reach as the radius of the lily pad beneath.
Design Frog() {
    Design d = Animal(0.6f,
                      {
                          "..www.......www..",
                          ".wwxww.....wwxww.",
                          ".wxxxwgggggwxxxw.",
                          ".gwwwgggggggwwwg.",
                          "ggggggggggggggggg",
                          "gkkgggggggggggkkg",
                          "ggrrrrrrrrrrrrrgg",
                          ".ggglllllllllggg.",
                          "..glllllllllllg..",
                          ".gglllllllllllgg.",
                          "ggglllllllllllggg",
                          "gg..lllllllll..gg",
                          "ggg...........ggg",
                      },
                      5, 1, true);
    auto& c = d.Cubes;
    // The pad has to be in place before the water, which fills just the cells of row 0 that are
    // still empty. Its centre z = 3 lies under the middle of the body.
    c.CylinderY(0, 3, 8.0f, 0, 0, P::Teal);
    c.Fill(-12, 12, 0, 0, 0, 9, [&](int u, int, int z) { return c.Filled(u, 0, z) ? P::None : P::Blue; });
    d.Water = true;
    return d;
}

// The feet in the lowest row cover u = -6 to -4 and u = 0 to 2, so one of them stands on the line
// of the straight shot.
Design Dinosaur() {
    Design d = Animal(0.6f,
                      {
                          "...............ggggggg..",
                          "..............ggxgggggg.",
                          "..............gggggggggg",
                          "..............gggwwwwww.",
                          ".............oggggggg...",
                          "............ogggg.......",
                          "...........oggggggg.....",
                          "..........ogggggg.gg....",
                          ".......ooggggllgg.......",
                          "....oogggggglllg........",
                          "..ogggggggglllgg........",
                          "gggggggggggllggg........",
                          "......ggggggggg.........",
                          ".......ggg..ggg.........",
                          ".......gg....gg.........",
                          "......ggg...ggg.........",
                      },
                      7, 1);
    Ground(d.Cubes, 12, 0, 8, P::Sand, P::Lime);
    d.HasKey = true;
    return d;
}

}  // namespace

// Appends to whatever the list already holds. The functions are passed by name and not called, so
// no animal is built here. They live in an unnamed namespace, which makes this list their way out
// of the file: a new animal needs its entry here.
void AddAnimalDesigns(std::vector<DesignEntry>& out) {
    out.push_back({"Duck", Duck});
    out.push_back({"Elephant", Elephant});
    out.push_back({"Giraffe", Giraffe});
    out.push_back({"Cat", Cat});
    out.push_back({"Dog", Dog});
    out.push_back({"Pig", Pig});
    out.push_back({"Turtle", Turtle});
    out.push_back({"Fish", Fish});
    out.push_back({"Whale", Whale});
    out.push_back({"Snail", Snail});
    out.push_back({"Owl", Owl});
    out.push_back({"Penguin", Penguin});
    out.push_back({"Frog", Frog});
    out.push_back({"Dinosaur", Dinosaur});
}

}  // namespace cubeisles::islandgen
