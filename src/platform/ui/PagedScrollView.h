#pragma once
// A pager: a viewport that moves its content sideways under the pointer and, when the pointer lets
// go, snaps it to a whole page (a shop's pages of tiles). Page i sits i page widths to the right of
// page 0, so showing it puts the content at x = -i x width. A drag that ends left of where it began
// goes on to the next page, one that ends right of it back to the previous one, whatever the distance
// (a drag that crossed more than half a page stops on the nearest page). The snap is a tween of the
// content's x, in game time unless told otherwise.
//
// The view claims drags: a swipe that begins on a tile inside it moves the pages and releases the
// tile without a click, while a tap still presses the tile. Put a RectMask on the same node (as
// Ui::CreatePager does) so that pages off to the side are neither drawn nor pressable. The content
// is a child of the view's node.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

/// The authored content, pages and snap of a pager, with their defaults.
struct PagedScrollViewSettings {
    WeakRef<RectNode> _content;  ///< what moves: a child of the view's node
    int _pageCount = 1;
    float _pageWidth = 0;  ///< canvas units; 0: the view's own width
    float _snapSeconds = 0.3f;
    Ease _snapEase = Ease::OutQuad;
    bool _snapInRealTime = false;
    /// How far the content follows a drag past the first or the last page (0: not at all, 1: freely).
    float _overscroll = 0.35f;
};

class PagedScrollView : public PointerTarget, public PagedScrollViewSettings {
    CUBEISLES_COMPONENT(PagedScrollView)
public:
    using Settings = PagedScrollViewSettings;

    PagedScrollView() = default;

    /// A drag of the pages began, moved, ended (the pointer as the targets see it).
    Event<const PointerEventData&> DragBegan;
    Event<const PointerEventData&> Dragged;
    Event<const PointerEventData&> DragEnded;
    /// A snap towards a page began (after a drag, or asked for); and it arrived.
    Event<int> SnapStarted;
    Event<int> Snapped;
    /// The page shown changed (raised with the new page as its snap starts, not for the same page again).
    Event<int> PageChanged;

    RectNode* Content() const { return _content.Get(); }
    void SetContent(RectNode* content);
    int PageCount() const { return _pageCount; }
    void SetPageCount(int pages);
    /// The width of a page in the content's units.
    float PageWidth() const;
    void SetPageWidth(float width) { _pageWidth = width < 0 ? 0 : width; }
    float SnapSeconds() const { return _snapSeconds; }
    void SetSnapSeconds(float seconds) { _snapSeconds = seconds < 0 ? 0 : seconds; }
    void SetSnapEase(Ease ease) { _snapEase = ease; }
    void SetSnapInRealTime(bool realTime) { _snapInRealTime = realTime; }

    /// The page shown, or being snapped to (0-based).
    int CurrentPage() const { return _page; }
    /// Moves to a page (clamped to the pages there are): over the snap time, or at once.
    void SnapToPage(int page, bool animate = true);
    /// The content's x where a page is shown.
    float PageOffset(int page) const { return -static_cast<float>(page) * PageWidth(); }
    bool IsDragging() const { return _dragging; }
    bool IsSnapping() const { return _snapping && _snap.IsActive(); }

protected:
    void OnDisable() override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    bool ClaimsDrags() const override { return true; }
    void RemapReferences(const ReferenceMap& copies) override;

private:
    RectNode* ViewNode() const;
    /// A screen-pixel distance along x in the view's units.
    float ToViewUnits(Vector2 screenDelta) const;
    void FinishSnap();

    bool _dragging = false;
    int _dragPointer = 0;
    float _dragStartOffset = 0;
    int _dragStartPage = 0;
    int _page = 0;
    bool _snapping = false;
    Tween _snap;
};

}  // namespace cubeisles
