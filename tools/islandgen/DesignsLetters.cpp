// Letters and words: big block capitals on a plinth, and comic sound words on a burst.

#include <cmath>

#include "DesignKit.h"

namespace cubeisles::islandgen {
namespace {

using P = Paint;

/// One capital, twice the font's size: its face shaded bottom to top through three colours, its body
/// in a deeper colour, standing on a two-tone plinth.
Design Letter(char letter, P low, P mid, P high, P body) {
    Design d = NewDesign(0.6f);
    auto& c = d.Cubes;
    c.Box(-7, 7, 0, 0, 0, 5, P::Slate);
    c.Box(-7, 7, 1, 2, 0, 5, P::White);
    c.Box(-7, 7, 1, 1, 0, 0, low);
    c.Text(std::string(1, letter), body, -5, 3, 1, 4, 1, 2);
    c.Repaint([&](int, int y, int z, P p) {
        if (p != body || z != 1) return p;
        return y < 7 ? low : (y < 12 ? mid : high);
    });
    return d;
}

/// A comic sound word: letters with a dark outline standing out of a spiky burst, on a plinth.
Design Word(const std::string& word, float pitch, P letters, P outline, P burst, P rim) {
    Design d = NewDesign(pitch);
    auto& c = d.Cubes;
    const int width = Canvas::TextWidth(word, 1, 1);
    const int u0 = -width / 2, y0 = 4;
    const float cu = u0 + (width - 1) * 0.5f, cy = y0 + 3;
    const float rx = width * 0.5f + 2.5f, ry = 6.0f;
    for (int y = 0; y <= y0 + 12; ++y)
        for (int u = u0 - 6; u <= u0 + width + 5; ++u) {
            float dx = (u - cu) / rx, dy = (y - cy) / ry;
            float a = std::atan2(dy, dx);
            float spike = 1.0f + 0.22f * std::cos(a * 12);
            float r = std::hypot(dx, dy);
            if (r <= spike) c.Set(u, y, 3, r > spike - 0.18f ? rim : burst);
        }
    c.Text(word, outline, u0, y0, 1, 2, 1, 1);
    // The outline: a ring of cells around every letter cell, one layer behind the face.
    for (int y = y0 - 1; y <= y0 + 7; ++y)
        for (int u = u0 - 1; u <= u0 + width; ++u) {
            if (c.Get(u, y, 1) == outline) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int du = -1; du <= 1; ++du) near |= c.Get(u + du, y + dy, 1) == outline;
            if (near) c.Set(u, y, 2, outline);
        }
    c.Repaint([&](int, int, int z, P p) { return p == outline && z == 1 ? letters : p; });
    c.Box(u0 - 2, u0 + width + 1, 0, 1, 0, 2, P::Slate);
    c.Box(u0 - 2, u0 + width + 1, 1, 1, 0, 0, P::White);
    return d;
}

}  // namespace

void AddLetterDesigns(std::vector<DesignEntry>& out) {
    out.push_back({"LetterA", [] { return Letter('A', P::Red, P::Orange, P::Yellow, P::Purple); }});
    out.push_back({"LetterC", [] {
                       Design d = Letter('C', P::Sky, P::Blue, P::Purple, P::Pink);
                       d.HasKey = true;
                       return d;
                   }});
    out.push_back({"LetterH", [] { return Letter('H', P::Lime, P::Green, P::Teal, P::Blue); }});
    out.push_back({"LetterK", [] { return Letter('K', P::Pink, P::Purple, P::Blue, P::Sky); }});
    out.push_back({"LetterS", [] { return Letter('S', P::Yellow, P::Orange, P::Red, P::Purple); }});
    out.push_back({"LetterX", [] {
                       Design d = Letter('X', P::Teal, P::Sky, P::Blue, P::Green);
                       // Two posts cross the middle of the X: only a shot bent round them reaches it.
                       d.Obstacles.push_back(Post(-1.0f, 8.0f, 0.8f, 3.0f));
                       d.Obstacles.push_back(Post(1.0f, 8.0f, 0.8f, 3.0f));
                       d.NeedsBentShot = true;
                       return d;
                   }});
    out.push_back({"WordBoom", [] { return Word("BOOM", 0.6f, P::Yellow, P::Red, P::Orange, P::White); }});
    out.push_back({"WordPow", [] {
                       Design d = Word("POW", 0.75f, P::Yellow, P::Purple, P::Pink, P::White);
                       d.HasKey = true;
                       return d;
                   }});
    out.push_back({"WordZap", [] {
                       Design d = Word("ZAP", 0.75f, P::Sky, P::Blue, P::Yellow, P::White);
                       // A post that rises and sinks in front of the word: time the shot, or go round it.
                       d.Obstacles.push_back(RisingPost(0, 9.0f, 3.0f, 1.1f, 0.2f, 0.9f, 3.5f));
                       d.NeedsBentShot = true;
                       return d;
                   }});
    out.push_back({"WordWow", [] {
                       Design d = Word("WOW", 0.75f, P::Lime, P::Green, P::Sky, P::White);
                       // A turnstile bar sweeping round beside the straight line of fire.
                       ObstacleSpec bar = Post(-4.0f, 10.0f, 0.45f, 4.0f);
                       bar.Centre.Up = 1.4f;
                       bar.RotationDeg[2] = -90;
                       AnimationSpec turn;
                       turn.Kind = "Rotate";
                       turn.LoopType = "Restart";
                       // Quarter turns, anticlockwise seen from above.
                       for (int k = 0; k < 4; ++k) turn.Steps.push_back({{0, -90, 0}, 0.6f, "Linear", true});
                       bar.Animations.push_back(turn);
                       d.Obstacles.push_back(bar);
                       return d;
                   }});
}

}  // namespace cubeisles::islandgen
