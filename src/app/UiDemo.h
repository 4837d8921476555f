#pragma once
// The UI layer of the engine demonstration (--demo): a HUD row (level circles and stage pips), the
// title, a crystal counter that counts up by itself, two pill buttons that change it (+10, and double
// it), and a two-page pager of nine-slice tiles that turns its page now and then by itself and under
// a drag. It shows the UI toolkit the way the game's screens use it, over the world.

namespace cubeisles {

class Button;
class Canvas;
class PagedScrollView;
class PreviewCamera;
class RectNode;
class UiImage;
class UiText;

/// What the demonstration UI is made of, for tests that look at it.
struct UiDemo {
    Canvas* Root = nullptr;
    UiText* Title = nullptr;
    UiText* Counter = nullptr;  ///< the number in the crystal pill
    RectNode* CounterPill = nullptr;
    Button* AddButton = nullptr;          ///< green: +10
    Button* DoubleButton = nullptr;       ///< magenta: doubles the count
    PagedScrollView* Pager = nullptr;     ///< two pages of three tiles
    Button* FirstTile = nullptr;          ///< the first tile of the first page
    UiImage* Preview = nullptr;           ///< shows a live picture of a turning ball
    PreviewCamera* PreviewEye = nullptr;  ///< draws that picture while it is enabled
    /// The count the counter is heading for (it counts up to it rather than jumping).
    long long Target() const;
    /// The count it shows now.
    long long Shown() const;
};

/// Builds the demonstration UI into the active scene (a root canvas, sorting order 10) and returns its
/// parts. Call it once after the world of the demonstration is built.
UiDemo AddUiDemo();

}  // namespace cubeisles
