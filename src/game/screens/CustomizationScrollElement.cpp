/*
 * Turns the pager's four events into the state of the dots, headers and cover. While a finger
 * drags, its direction picks the dot and pops that page's header; the release raises the cover,
 * the start of the snap settles dot and header on the page chosen by the pager, and the end of the
 * snap lowers the cover. ShowPage bypasses this path and sets everything directly. The
 * subscriptions live from enable to disable.
 */
#include "game/screens/CustomizationScrollElement.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

void CustomizationScrollElement::RemapReferences(const ReferenceMap& copies) {
    // The references are listed by hand, so a new one in the settings struct needs its own line
    // here.
    copies.Remap(_scrollRect);
    for (auto& header : _headers) copies.Remap(header);
    copies.Remap(_leftPoint);
    copies.Remap(_rightPoint);
    copies.Remap(_inputBlocker);
}

int CustomizationScrollElement::Page() const {
    PagedScrollView* pager = _scrollRect.Get();
    return pager ? pager->CurrentPage() : 0;
}

void CustomizationScrollElement::ShowPage(int page) {
    if (PagedScrollView* pager = _scrollRect.Get()) pager->SnapToPage(page, false);
    // After the snap, whose start would pop the header.
    StopHeaders();
    // Read back from the pager instead of trusting the argument, so header and dots match the page
    // really shown; without a pager that is page 0.
    const int shown = Page();
    for (int i = 0; i < 2; ++i)
        if (RectNode* header = _headers[static_cast<std::size_t>(i)].Get())
            header->SetScale(i == shown ? 1.0f : 0.0f);
    SetPoints(shown);
    SetBlocker(false);
}

void CustomizationScrollElement::SetPoints(int page) {
    if (GameObject* left = _leftPoint.Get()) left->SetActive(page == 0);
    if (GameObject* right = _rightPoint.Get()) right->SetActive(page != 0);
}

void CustomizationScrollElement::SetBlocker(bool on) {
    if (GameObject* blocker = _inputBlocker.Get()) blocker->SetActive(on);
}

// The page indexes two-element arrays, so it must be 0 or 1.
void CustomizationScrollElement::PopHeader(int page) {
    RectNode* header = _headers[static_cast<std::size_t>(page)].Get();
    Tween& pop = _headerTweens[static_cast<std::size_t>(page)];
    // Drag events arrive many times per swipe; without the test for a running pop each would
    // restart the header from zero.
    if (!header || header->Scale().x >= 1.0f || pop.IsActive()) return;
    StopHeaders();
    for (auto& h : _headers)
        if (RectNode* n = h.Get()) n->SetScale(0);
    WeakRef<RectNode> weak(header);
    constexpr float total = HeaderGrowSeconds + HeaderSettleSeconds;
    pop = Tweens::Value(0, total, total, [weak](float t) {
              RectNode* n = weak.Get();
              if (!n) return;
              // Grows in a straight line, then settles: t = 0.1 gives 0.6, t = 0.2 gives 1.2, t =
              // 0.25 gives 1.1 and t = 0.3 ends at 1.
              n->SetScale(t < HeaderGrowSeconds
                              ? HeaderPopScale * t / HeaderGrowSeconds
                              : HeaderPopScale -
                                    (HeaderPopScale - 1) * (t - HeaderGrowSeconds) / HeaderSettleSeconds);
          }).SetTarget(header);
}

void CustomizationScrollElement::StopHeaders() {
    for (Tween& t : _headerTweens) t.Kill();
}

void CustomizationScrollElement::OnEnable() {
    PagedScrollView* pager = _scrollRect.Get();
    if (!pager) return;
    WeakRef<CustomizationScrollElement> self(this);
    _dragged = pager->Dragged.Subscribe([self](const PointerEventData& e) {
        CustomizationScrollElement* s = self.Get();
        if (!s) return;
        // Measured from the press, not from the last event: pressed at x = 300, a finger at 340
        // heads for page 0, and at 280 for page 1.
        const float difference = e.Position.x - e.PressPosition.x;
        if (difference == 0) return;
        // Towards the first page when the finger moves right, towards the second when it moves left.
        const int towards = difference > 0 ? 0 : 1;
        s->SetPoints(towards);
        s->PopHeader(towards);
    });
    // ShowPage and OnDisable lower this cover too, not just the end of the snap.
    _dragEnded = pager->DragEnded.Subscribe([self](const PointerEventData&) {
        if (CustomizationScrollElement* s = self.Get()) s->SetBlocker(true);
    });
    _snapStarted = pager->SnapStarted.Subscribe([self](int page) {
        CustomizationScrollElement* s = self.Get();
        if (!s) return;
        s->SetPoints(page);
        // A drag that went back to where it began leaves that page's header where the pop put it.
        s->PopHeader(page);
    });
    _snapped = pager->Snapped.Subscribe([self](int) {
        if (CustomizationScrollElement* s = self.Get()) s->SetBlocker(false);
    });
}

void CustomizationScrollElement::OnDisable() {
    _dragged.Reset();
    _dragEnded.Reset();
    _snapStarted.Reset();
    _snapped.Reset();
    StopHeaders();
    // With the subscriptions gone the end of a snap is no longer heard, so a cover left up here
    // would stay up.
    SetBlocker(false);
}

}  // namespace cubeisles
