#pragma once
// The UI system: keeps the live canvases in draw order, rebuilds marked layout groups, walks each
// canvas's tree once a frame to fill one draw list, and hands it to a backend at the frame loop's UI
// drawing stage (after the world, before the frame is shown). The backend is GL ES 3 whenever a GL
// context is current and the null backend otherwise, so headless runs keep the same counts.
//
// Only the trees of live canvases are walked; a hidden or transparent subtree is skipped whole, and so
// is the subtree of a mask that nothing gets through.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiDrawList.h"

namespace cubeisles {

class Canvas;
class LayoutGroup;
class Button;

class UiRenderer {
public:
    static UiRenderer& Instance();

    struct FrameStats {
        int DrawCalls = 0;  ///< commands of the last list: batches of one set of textures and one clip
        int Draws = 0;      ///< GL draw calls of the last list: its runs of quads of one mode
        int Quads = 0;
        int ClippedQuads = 0;  ///< quads left out because a mask hid them whole
        int Nodes = 0;         ///< nodes walked
        int Canvases = 0;
    };

    /// Rebuilds every layout group that needs it, innermost first, until nothing changes.
    void UpdateLayouts();
    /// Lays out and fills the draw list of every canvas without drawing it.
    const UiDrawList& BuildDrawList();
    /// Builds and draws the UI now; the frame loop does this at its UI drawing stage.
    void Draw();
    /// Lays out and walks every canvas as drawing does, placing each node but making no quads: what
    /// the UI costs before any drawing. Returns the nodes walked.
    int LayoutOnly();
    const FrameStats& LastFrame() const { return _stats; }
    const UiDrawList& LastList() const { return _list; }

    /// Uses this backend from now on; none goes back to choosing by whether a GL context is current.
    void SetBackend(std::unique_ptr<UiBackend> backend);
    /// The backend the next frame draws with.
    UiBackend& ActiveBackend();

    /// Live canvases, lowest sorting order first (ties: the order they came alive in).
    const std::vector<Canvas*>& Canvases();
    /// Where a canvas's tree starts: the screen frame of a root canvas, or the placement a nested
    /// canvas gets from its ancestors. False when a nested canvas is hidden by an ancestor.
    bool CanvasFrame(const Canvas& canvas, UiNodeFrame& frame) const;

    // --- kept up by the components ---
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void CanvasOrderChanged() { _sorted = false; }
    void AddLayout(LayoutGroup* group);
    void RemoveLayout(LayoutGroup* group);
    void QueueLayout(LayoutGroup* group);
    /// A button's press look moves; it is advanced every frame until it settles.
    void Animate(Button* button);

private:
    UiRenderer();
    void Visit(RectNode& node, const UiNodeFrame& frame, float canvasScale, bool makeQuads);
    void VisitChildren(RectNode& node, const UiNodeFrame& frame, float canvasScale, bool makeQuads);
    void TickAnimations(float dt);
    void Forget();

    std::vector<Canvas*> _canvases;
    bool _sorted = true;
    std::vector<LayoutGroup*> _layouts;
    std::vector<LayoutGroup*> _layoutQueue;
    std::vector<LayoutGroup*> _layoutWork;
    std::vector<WeakRef<Button>> _animating;
    UiDrawList _list;
    FrameStats _stats;
    std::unique_ptr<UiBackend> _explicit;
    std::unique_ptr<UiBackend> _gl;
    NullUiBackend _null;
};

}  // namespace cubeisles
