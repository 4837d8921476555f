#pragma once
// Routes pointer input: a press goes to the topmost UI target under it (the highest sorting order,
// then the last drawn), and when there is none, to the world. The gesture then stays where it began:
// the drag and the release of a press the UI took go to the same targets, and those of a press the
// world took go to the world, even when the pointer passes over a button. The window (or a test, or
// the autoplayer) calls PointerDown/Drag/Up, or the frame loop's PointerInput hands whole events to
// Route. What reaches the world is raised once, as PointerInput::WorldPointer: by PointerInput for the
// events Route declines, by PointerDown/Drag/Up for those fed here directly.
//
// A drag that begins under a target that claims drags (a scroll view) is handed to it, and the targets
// that had the press are released without a click: a tap presses a tile, a swipe over it scrolls.
//
// A target is a node with a live PointerTarget (a button, an input blocker), or with a graphic marked
// as a raycast target. Hidden nodes, and nodes under one with input switched off, are not targets;
// transparent ones still are (a fully faded background still blocks).

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/PointerEvent.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

class RectNode;

class UiInput {
public:
    /// A pointer went down at a screen position (pixels, origin bottom left). True when the UI took it;
    /// else it has gone to PointerInput::WorldPointer.
    static bool PointerDown(Vector2 screenPosition, int pointerId = PointerEvent::kMouse);
    /// The pointer moved while down. True when its gesture belongs to the UI.
    static bool PointerDrag(Vector2 screenPosition, int pointerId = PointerEvent::kMouse);
    /// The pointer was released. True when its gesture belonged to the UI.
    static bool PointerUp(Vector2 screenPosition, int pointerId = PointerEvent::kMouse);
    /// One event by its phase, the desktop's pointer router; true when the UI took it. It raises
    /// nothing for the world: PointerInput raises the events it declines.
    static bool Route(const PointerEvent& e);
    /// Ends every gesture in progress without a click (focus lost, scene change); UI targets get their
    /// release, world gestures are dropped without one (a release would fire the launcher).
    static void CancelAll();

    /// The topmost target node at a screen position, none when a press there would reach the world.
    static RectNode* Raycast(Vector2 screenPosition);
    /// Whether the pointer's current gesture belongs to the UI.
    static bool IsPointerOverUi(int pointerId = PointerEvent::kMouse);

    /// Pixels a pointer must move from where it went down before a drag begins (10 unless set).
    static float DragThreshold();
    static void SetDragThreshold(float pixels);

    /// One pointer's gesture in progress (kept by the router).
    struct Gesture {
        int PointerId = 0;
        bool World = false;
        std::vector<WeakRef<PointerTarget>> Targets;  ///< empty on a swallowed press
        WeakRef<RectNode> Node;
        PointerEventData Data;
    };

private:
    // The three phases; `toWorld` raises what the UI does not take as PointerInput::WorldPointer.
    static bool Down(Vector2 screenPosition, int pointerId, bool toWorld);
    static bool Drag(Vector2 screenPosition, int pointerId, bool toWorld);
    static bool Up(Vector2 screenPosition, int pointerId, bool toWorld);
    /// A drag that has just begun moves to the nearest target above the pressed node that claims
    /// drags; the targets that had the press are released without a click. True when it moved.
    static bool HandOverDrag(Gesture& g);
    static Gesture* Find(int pointerId);
    static std::vector<Gesture>& Gestures();
};

}  // namespace cubeisles
