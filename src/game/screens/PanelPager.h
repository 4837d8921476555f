#pragma once
// The customization panel's two pages side by side (the roulette, then the prize machine's skins): the
// content follows a horizontal drag and, let go, snaps in 0.3 s to the page the drag went towards while
// a cover keeps presses off; the header of the page being dragged to pops (to 1.2 and back to 1), and
// two dots tell which side there is more. Every page move of the panel goes through here.

#include <array>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

class GameObject;
class RectNode;

/// A bare drag surface behind the tiles, so that a swipe between them turns the page too.
class PagerDragArea : public PointerTarget {
    CUBEISLES_COMPONENT(PagerDragArea)
public:
    PagerDragArea() = default;
    Event<const PointerEventData&> DragBegin;
    Event<const PointerEventData&> Drag;
    Event<const PointerEventData&> DragEnd;

protected:
    void OnBeginDrag(const PointerEventData& e) override { DragBegin.Raise(e); }
    void OnPointerDrag(const PointerEventData& e) override {
        if (e.Dragging) Drag.Raise(e);
    }
    void OnEndDrag(const PointerEventData& e) override { DragEnd.Raise(e); }
};

class PanelPager {
public:
    static constexpr float SnapSeconds = 0.3f;    ///< game seconds of a snap
    static constexpr float HeaderPopSize = 1.2f;  ///< a header's scale at the top of its pop
    static constexpr float HeaderGrow = 0.2f;     ///< seconds up to that scale
    static constexpr float HeaderSettle = 0.1f;   ///< seconds back to 1

    struct Parts {
        WeakRef<RectNode> Content;  ///< holds the two pages, page 2 one width to the right
        std::array<WeakRef<RectNode>, 2> Headers;
        WeakRef<GameObject> LeftIndicator;   ///< on while there is a page to the left
        WeakRef<GameObject> RightIndicator;  ///< on while there is a page to the right
        WeakRef<GameObject> InputBlocker;    ///< covers the pages while they snap
    };

    void Attach(Parts parts, float pageWidth);
    /// Puts the content on `page` (0 or 1) at once, with its header at full size.
    void ShowPage(int page);
    /// Snaps to `page` over SnapSeconds.
    void SnapTo(int page);
    /// Pointer positions are screen pixels.
    void BeginDrag(Vector2 screen);
    void DragTo(Vector2 screen);
    void EndDrag(Vector2 screen);
    /// Stops every tween and forgets the drag.
    void Stop();

    /// The page shown or being snapped to.
    int Page() const { return _page; }
    bool IsSnapping() const { return _snap.IsActive(); }
    bool IsDragging() const { return _dragging; }
    float PageWidth() const { return _width; }

private:
    float LocalX(Vector2 screen) const;
    void SetIndicators(bool left);
    void PopHeader(int page);
    void StopHeaders();

    Parts _parts;
    float _width = 0;
    int _page = 0;
    bool _dragging = false;
    float _dragStartPoint = 0;    ///< pointer's x where the drag began, the content's parent units
    float _dragCurrentPoint = 0;  ///< and where it is now
    float _contentStart = 0;      ///< the content's x when the drag began
    Tween _snap;
    std::array<Tween, 2> _headerTweens;
};

}  // namespace cubeisles
