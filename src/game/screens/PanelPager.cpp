/*
 * Slides a strip of two pages sideways, either at once with ShowPage, with a tween in SnapTo, or
 * under the finger through BeginDrag, DragTo and EndDrag. A drag moves the strip directly and ends
 * in a snap to one of the pages. The snap keeps the input blocker on while it runs, and no drag
 * can begin until it is over. Attach must supply the parts and page width first, and Stop returns
 * the pager to rest before parts or page are replaced.
 */
#include "game/screens/PanelPager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

void PanelPager::Attach(Parts parts, float pageWidth) {
    Stop();
    _parts = std::move(parts);
    _width = pageWidth;
    for (auto& header : _parts.Headers)
        if (RectNode* h = header.Get()) h->SetScale(0);
}

// Measured in the parent's space because the content itself moves during the drag; in its own
// space the finger's position would shift with it.
float PanelPager::LocalX(Vector2 screen) const {
    RectNode* content = _parts.Content.Get();
    RectNode* parent = content ? content->GetGameObject()->GetParent()->GetComponent<RectNode>() : nullptr;
    return parent ? parent->ScreenToLocal(screen).x : screen.x;
}

void PanelPager::SetIndicators(bool left) {
    if (GameObject* l = _parts.LeftIndicator.Get()) l->SetActive(left);
    if (GameObject* r = _parts.RightIndicator.Get()) r->SetActive(!left);
}

void PanelPager::ShowPage(int page) {
    Stop();
    _page = std::clamp(page, 0, 1);
    // Page 0 rests at x 0 and page 1 one width to the left: with a width of 1000, at -1000.
    if (RectNode* content = _parts.Content.Get()) content->SetPositionX(-static_cast<float>(_page) * _width);
    for (int i = 0; i < 2; ++i)
        if (RectNode* h = _parts.Headers[static_cast<std::size_t>(i)].Get()) h->SetScale(i == _page ? 1.0f : 0.0f);
    // On page 2 there is a page to the left, on page 1 one to the right.
    SetIndicators(_page == 1);
    if (GameObject* blocker = _parts.InputBlocker.Get()) blocker->SetActive(false);
}

void PanelPager::SnapTo(int page) {
    RectNode* content = _parts.Content.Get();
    if (!content) return;
    _page = std::clamp(page, 0, 1);
    _snap.Kill();
    if (GameObject* blocker = _parts.InputBlocker.Get()) blocker->SetActive(true);
    WeakRef<RectNode> weak(content);
    WeakRef<GameObject> blocker = _parts.InputBlocker;
    const float from = content->PositionX();
    const float to = -static_cast<float>(_page) * _width;
    // The callbacks hold weak references to the parts and not the pager itself, so the tween does
    // not depend on the pager's lifetime.
    _snap = Tweens::Value(from, to, SnapSeconds,
                          [weak](float x) {
                              if (RectNode* n = weak.Get()) n->SetPositionX(x);
                          })
                .SetTarget(content)
                .OnComplete([blocker] {
                    if (GameObject* b = blocker.Get()) b->SetActive(false);
                });
    SetIndicators(_page == 1);
}

void PanelPager::BeginDrag(Vector2 screen) {
    if (IsSnapping()) return;
    RectNode* content = _parts.Content.Get();
    if (!content) return;
    _dragging = true;
    _dragStartPoint = _dragCurrentPoint = LocalX(screen);
    // DragTo adds the finger's whole travel to this start, not a step per call, so rounding does
    // not build up.
    _contentStart = content->PositionX();
}

void PanelPager::DragTo(Vector2 screen) {
    RectNode* content = _parts.Content.Get();
    if (!_dragging || !content) return;
    _dragCurrentPoint = LocalX(screen);
    const float difference = _dragCurrentPoint - _dragStartPoint;
    // The content follows the finger, never past the two pages.
    content->SetPositionX(std::clamp(_contentStart + difference, -_width, 0.0f));
    if (difference > 0) {
        SetIndicators(true);
        PopHeader(0);
    } else if (difference < 0) {
        SetIndicators(false);
        PopHeader(1);
    }
}

void PanelPager::EndDrag(Vector2 screen) {
    if (!_dragging) return;
    DragTo(screen);
    _dragging = false;
    // A snap may have been started by SnapTo while the finger was down; it keeps its own goal.
    if (IsSnapping()) return;
    // The direction of the travel decides, not its length: from 300 to 290 the difference is 10,
    // which goes to page 1.
    SnapTo(_dragStartPoint - _dragCurrentPoint > 0 ? 1 : 0);
}

void PanelPager::PopHeader(int page) {
    RectNode* header = _parts.Headers[static_cast<std::size_t>(page)].Get();
    // A header already at full size, or still settling from above it, is left alone, since DragTo
    // calls this on every move.
    if (!header || header->Scale().x >= 1.0f) return;
    Tween& pop = _headerTweens[static_cast<std::size_t>(page)];
    if (pop.IsActive()) return;
    // The other header's tween must end before both are set to zero, or it would scale its header
    // up again beside the new one.
    StopHeaders();
    for (auto& h : _parts.Headers)
        if (RectNode* n = h.Get()) n->SetScale(0);
    WeakRef<RectNode> weak(header);
    pop = Tweens::Value(0, HeaderGrow + HeaderSettle, HeaderGrow + HeaderSettle,
                        [weak](float t) {
                            RectNode* n = weak.Get();
                            if (!n) return;
                            // Grows from 0 to HeaderPopSize, then shrinks to 1. Both branches give
                            // HeaderPopSize at t equal to HeaderGrow, so the scale does not jump.
                            n->SetScale(t < HeaderGrow
                                            ? HeaderPopSize * t / HeaderGrow
                                            : HeaderPopSize - (HeaderPopSize - 1) * (t - HeaderGrow) / HeaderSettle);
                        })
              .SetTarget(header);
}

void PanelPager::StopHeaders() {
    for (Tween& t : _headerTweens) t.Kill();
}

void PanelPager::Stop() {
    _snap.Kill();
    StopHeaders();
    _dragging = false;
    // A killed snap does not reach its completion step, so the blocker is switched off here;
    // otherwise it would go on catching touches.
    if (GameObject* blocker = _parts.InputBlocker.Get()) blocker->SetActive(false);
}

}  // namespace cubeisles
