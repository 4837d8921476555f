/*
 * Moves a content node sideways with a drag and settles it on a whole page. A drag runs from
 * OnBeginDrag through OnPointerDrag to OnEndDrag, which picks a page and hands it to SnapToPage;
 * callers may also ask for a page directly. The content's x is written by either the drag or the
 * snap tween, so each start of one kills the tween before it.
 */
#include "platform/ui/PagedScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/TransformTweens.h"

namespace cubeisles {

void PagedScrollView::SetContent(RectNode* content) {
    _content = content ? WeakRef<RectNode>(content) : WeakRef<RectNode>();
}

void PagedScrollView::SetPageCount(int pages) {
    _pageCount = std::max(1, pages);
    // Cutting five pages to three while page 4 is shown jumps to page 2.
    if (_page >= _pageCount) SnapToPage(_pageCount - 1, false);
}

RectNode* PagedScrollView::ViewNode() const {
    return Node() ? Node() : GetGameObject()->GetComponent<RectNode>();
}

float PagedScrollView::PageWidth() const {
    if (_pageWidth > 0) return _pageWidth;
    const RectNode* view = ViewNode();
    return view ? view->Size().x : 0.0f;
}

float PagedScrollView::ToViewUnits(Vector2 screenDelta) const {
    const RectNode* view = ViewNode();
    // Undoes the canvas scale: where one unit covers 2 pixels, a delta of 100 pixels gives 50
    // units.
    return view ? view->Frame().ToScreen.Inverse().ApplyVector(screenDelta).x : screenDelta.x;
}

void PagedScrollView::SnapToPage(int page, bool animate) {
    const int before = _page;
    // The page is recorded even without content, but then no event is raised.
    _page = std::clamp(page, 0, std::max(1, _pageCount) - 1);
    _snap.Kill();
    _snapping = false;
    RectNode* content = _content.Get();
    if (!content) return;
    SnapStarted.Raise(_page);
    if (_page != before) PageChanged.Raise(_page);
    const float target = PageOffset(_page);
    if (!animate || _snapSeconds <= 0) {
        content->SetPositionX(target);
        Snapped.Raise(_page);
        return;
    }
    // Killed (without completing) whenever a drag or another snap takes over, and when the view stops.
    _snapping = true;
    _snap = TransformTweens::LocalMoveX(content->GetGameObject(), target, _snapSeconds)
                .SetEase(_snapEase)
                .SetRealTime(_snapInRealTime)
                .OnComplete([this] {
                    _snapping = false;
                    Snapped.Raise(_page);
                });
}

void PagedScrollView::FinishSnap() {
    if (!IsSnapping()) return;
    // Cleared after the IsSnapping test, which needs it, and before listeners hear Snapped.
    _snapping = false;
    _snap.Kill();
    if (RectNode* content = _content.Get()) content->SetPositionX(PageOffset(_page));
    Snapped.Raise(_page);
}

void PagedScrollView::OnDisable() {
    // A view switched off mid-snap shows its page when it comes back; a drag in progress is over.
    FinishSnap();
    _dragging = false;
    PointerTarget::OnDisable();
}

void PagedScrollView::OnBeginDrag(const PointerEventData& e) {
    RectNode* content = _content.Get();
    // A second pointer cannot take over a drag in progress.
    if (_dragging || !content) return;
    _snap.Kill();
    _snapping = false;
    _dragging = true;
    _dragPointer = e.PointerId;
    // Read after the tween is killed, so a drag that interrupts a snap continues from where the
    // content stands.
    _dragStartOffset = content->PositionX();
    _dragStartPage = _page;
    DragBegan.Raise(e);
}

void PagedScrollView::OnPointerDrag(const PointerEventData& e) {
    RectNode* content = _content.Get();
    if (!_dragging || e.PointerId != _dragPointer || !content) return;
    // From where the pointer went down, so the point of the content under it stays under it.
    float x = _dragStartOffset + ToViewUnits(e.Position - e.PressPosition);
    // Offsets fall as pages rise, so `first` is the largest x. With three pages of 500 and an
    // overscroll of 0.35, an x of 100 becomes 35 and -1100 becomes -1035.
    const float first = PageOffset(0), last = PageOffset(_pageCount - 1);
    if (x > first) x = first + (x - first) * _overscroll;
    if (x < last) x = last + (x - last) * _overscroll;
    content->SetPositionX(x);
    Dragged.Raise(e);
}

void PagedScrollView::OnEndDrag(const PointerEventData& e) {
    RectNode* content = _content.Get();
    // Missing content does not stop the drag from ending here.
    if (!_dragging || e.PointerId != _dragPointer) return;
    _dragging = false;
    const float width = PageWidth();
    int page = _dragStartPage;
    if (content && width > 0) {
        const float moved = ToViewUnits(e.Position - e.PressPosition);
        const int nearest =
            std::clamp(static_cast<int>(std::lround(-content->PositionX() / width)), 0, _pageCount - 1);
        page = nearest;
        // A short swipe still turns the page: from page 1, moving 60 left leaves page 1 nearest,
        // so page 2 is chosen. SnapToPage clamps a step past either end.
        if (nearest == _dragStartPage && moved != 0) page = _dragStartPage + (moved < 0 ? 1 : -1);
    }
    // Listeners hear the end of the drag before the snap's events, with IsDragging already false.
    DragEnded.Raise(e);
    SnapToPage(page, true);
}

void PagedScrollView::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_content);
}

}  // namespace cubeisles
