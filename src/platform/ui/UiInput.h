#pragma once
// Routes pointer input: a press goes to the topmost UI target under it (the highest sorting order,
// then the last drawn), and when there is none, to the world. The gesture then stays where it began:
// the drag and the release of a press the UI took go to the same targets, and those of a press the
// world took go to the world, even when the pointer passes over a button. The window (or a test, or
// the autoplayer) calls PointerDown/Drag/Up, or hands whole events to Route (the signature of the
// desktop's pointer router); the game's shooter listens to WorldPointer.
//
// A target is a node with a live PointerTarget (a button, an input blocker), or with a graphic marked
// as a raycast target. Hidden nodes, and nodes under one with input switched off, are not targets;
// transparent ones still are (a fully faded background still blocks).

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/desktop/PointerEvent.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

class RectNode;

class UiInput {
public:
    /// A pointer went down at a screen position (pixels, origin bottom left). True when the UI took it.
    static bool PointerDown(Vector2 screenPosition, int pointerId = PointerEvent::kMouse);
    /// The pointer moved while down. True when its gesture belongs to the UI.
    static bool PointerDrag(Vector2 screenPosition, int pointerId = PointerEvent::kMouse);
    /// The pointer was released. True when its gesture belonged to the UI.
    static bool PointerUp(Vector2 screenPosition, int pointerId = PointerEvent::kMouse);
    /// One event by its phase; true when the UI took it (else it has gone to WorldPointer).
    static bool Route(const PointerEvent& e);
    /// Ends every gesture in progress without a click (focus lost, scene change); UI targets get their
    /// release, world gestures are dropped without one (a release would fire the launcher).
    static void CancelAll();

    /// Every event of the gestures that began on no UI target, in order, with their phase.
    static Event<const PointerEvent&> WorldPointer;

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
    static Gesture* Find(int pointerId);
    static std::vector<Gesture>& Gestures();
};

}  // namespace cubeisles
