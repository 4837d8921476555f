/*
 * Measures the children of a layout group and places them along a main axis (down a column, across
 * a row) and a cross axis. Setters and enabling go through MarkForRebuild, which queues the group
 * with the UiRenderer; Rebuild then fits the group's own node if asked, measures the children and
 * writes their anchors, sizes and positions. ContentSize and Rebuild use the same child filter and
 * the same size rule, so a fitted group matches its arrangement. Nested groups are measured by
 * recursion between PreferredSizeOf and ContentSize.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRenderer.h"

namespace cubeisles {

void LayoutGroup::SetPadding(UiPadding padding) {
    _padding = padding;
    MarkForRebuild();
}
void LayoutGroup::SetSpacing(float spacing) {
    _spacing = spacing;
    MarkForRebuild();
}
void LayoutGroup::SetChildAlignment(UiAlign align) {
    _align = align;
    MarkForRebuild();
}
void LayoutGroup::SetControlChildSize(bool width, bool height) {
    _controlWidth = width;
    _controlHeight = height;
    MarkForRebuild();
}
void LayoutGroup::SetChildForceExpand(bool width, bool height) {
    _expandWidth = width;
    _expandHeight = height;
    MarkForRebuild();
}
void LayoutGroup::SetFitToContent(bool width, bool height) {
    _fitWidth = width;
    _fitHeight = height;
    MarkForRebuild();
}

void LayoutGroup::MarkForRebuild() {
    // A group arranging its children hears them change; that is its own doing, not a new cause.
    if (_rebuilding || _dirty || !IsActiveAndEnabled()) return;
    // Raised before queueing, so that further changes before the next rebuild do not queue the
    // group twice.
    _dirty = true;
    UiRenderer::Instance().QueueLayout(this);
}

void LayoutGroup::OnEnable() {
    _node = GetGameObject()->GetComponent<RectNode>();
    if (!_node) {
        PlatformLog::Write(LogKind::Error, std::string(TypeName()) + " on " + GetGameObject()->Name() +
                                               " has no RectNode on its object");
        // Without a node the group is not added to the renderer, and Rebuild returns at once.
        return;
    }
    _node->_layout = this;
    UiRenderer::Instance().AddLayout(this);
    MarkForRebuild();
}

void LayoutGroup::OnDisable() {
    // The node may point to another group by now, and that link must stay.
    if (_node && _node->_layout == this) _node->_layout = nullptr;
    UiRenderer::Instance().RemoveLayout(this);
    _node = nullptr;
    // A mark left standing would make MarkForRebuild return early at the next enabling, and the
    // group would not be queued again.
    _dirty = false;
}

template <class F>
void LayoutGroup::ForEachChild(F&& f) const {
    for (GameObject* c = GetGameObject()->FirstChild(); c; c = c->NextSibling()) {
        if (!c->ActiveInHierarchy()) continue;
        RectNode* n = c->GetComponent<RectNode>();
        // A skipped child takes neither a slot nor spacing, so its neighbours close up.
        if (!n || !n->IsActiveAndEnabled() || !n->Visible() || n->IgnoreLayout()) continue;
        f(*n);
    }
}

Vector2 LayoutGroup::PreferredSizeOf(const RectNode& node) {
    // Never the node's current size: the group itself sets that, and reading it back would make every
    // rebuild grow an expanded child further.
    Vector2 content;
    LayoutGroup* group = node.Layout();
    UiGraphic* graphic = node.Graphic();
    // A nested group wins over a graphic on the same node: a panel with a background is measured
    // by its contents, not its image.
    if (group && group->IsActiveAndEnabled())
        content = group->ContentSize();
    else if (graphic && graphic->IsActiveAndEnabled())
        content = graphic->PreferredSize();
    const Vector2 set = node.PreferredSize();
    // A negative value means "not set", for each axis by itself: a set size of (120, -1) over
    // content of (80, 30) gives (120, 30).
    return {set.x >= 0 ? set.x : content.x, set.y >= 0 ? set.y : content.y};
}

// Sums the children along the main axis and takes the largest across it. A column of 100 x 20 and
// 60 x 30 with spacing 10 and padding 5 on every side gives 110 x 70. With no children only the
// padding is left.
Vector2 LayoutGroup::ContentSize() const {
    const bool vertical = IsVertical();
    float sumMain = 0, maxCross = 0;
    int n = 0;
    ForEachChild([&](const RectNode& child) {
        const Vector2 size = child.Size();
        const Vector2 pref = (_controlWidth || _controlHeight) ? PreferredSizeOf(child) : size;
        const float w = _controlWidth ? pref.x : size.x;
        const float h = _controlHeight ? pref.y : size.y;
        sumMain += vertical ? h : w;
        maxCross = std::max(maxCross, vertical ? w : h);
        ++n;
    });
    const float spacing = n > 1 ? _spacing * static_cast<float>(n - 1) : 0.0f;
    const float w = (vertical ? maxCross : sumMain + spacing) + _padding.Left + _padding.Right;
    const float h = (vertical ? sumMain + spacing : maxCross) + _padding.Top + _padding.Bottom;
    return {w, h};
}

void LayoutGroup::Rebuild() {
    if (!_node) return;
    // Raised before the group resizes itself or a child, because those changes would otherwise
    // mark it again.
    _rebuilding = true;
    ++_rebuilds;
    const bool vertical = IsVertical();

    // Fitting comes first: the inner space below is taken from the node's size after it.
    if (_fitWidth || _fitHeight) {
        const Vector2 content = ContentSize();
        Vector2 size = _node->Size();
        if (_fitWidth) size.x = content.x;
        if (_fitHeight) size.y = content.y;
        _node->SetSize(size);  // tells the group above when it changed
    }

    const Vector2 own = _node->Size();
    const float innerW = own.x - _padding.Left - _padding.Right;
    const float innerH = own.y - _padding.Top - _padding.Bottom;
    const float innerMain = vertical ? innerH : innerW;
    const float innerCross = vertical ? innerW : innerH;
    const bool controlMain = vertical ? _controlHeight : _controlWidth;
    const bool controlCross = vertical ? _controlWidth : _controlHeight;
    const bool expandMain = vertical ? _expandHeight : _expandWidth;
    const bool expandCross = vertical ? _expandWidth : _expandHeight;
    // Alignment as distance from the start edge of each axis (left for x, top for y), 0..1.
    const Vector2 a = AlignFraction(_align);
    const float alignMain = vertical ? 1.0f - a.y : a.x;
    const float alignCross = vertical ? a.x : 1.0f - a.y;

    auto childSize = [&](const RectNode& child) {
        const Vector2 size = child.Size();
        const Vector2 pref = (_controlWidth || _controlHeight) ? PreferredSizeOf(child) : size;
        return Vector2{_controlWidth ? pref.x : size.x, _controlHeight ? pref.y : size.y};
    };

    float used = 0;
    int n = 0;
    ForEachChild([&](const RectNode& child) {
        const Vector2 s = childSize(child);
        used += vertical ? s.y : s.x;
        ++n;
    });
    if (n > 1) used += _spacing * static_cast<float>(n - 1);
    // With 300 inside and three children of 60 at spacing 10, 200 is used and the slack is 100.
    // Expanding adds 33.3 to each slot; otherwise centring starts the row 50 in. Negative slack
    // adds nothing to the slots, but still shifts an unexpanded row by its alignment.
    const float slack = innerMain - used;
    const float extra = (expandMain && n > 0 && slack > 0) ? slack / static_cast<float>(n) : 0.0f;
    float cursor = (vertical ? _padding.Top : _padding.Left) + (expandMain ? 0.0f : slack * alignMain);

    ForEachChild([&](RectNode& child) {
        Vector2 s = childSize(child);
        float sMain = vertical ? s.y : s.x;
        float sCross = vertical ? s.x : s.y;
        // A controlled child fills its expanded slot. An uncontrolled one keeps its size and is
        // aligned inside: 60 wide in a slot of 100, centred, it starts 20 in.
        const float slot = sMain + extra;
        if (controlMain && expandMain) sMain = slot;
        if (controlCross && expandCross) sCross = innerCross;
        const float mainPos = cursor + (slot - sMain) * alignMain;
        const float crossPos = (vertical ? _padding.Left : _padding.Top) + (innerCross - sCross) * alignCross;
        const float left = vertical ? crossPos : mainPos;
        const float top = vertical ? mainPos : crossPos;
        const float w = vertical ? sCross : sMain;
        const float h = vertical ? sMain : sCross;
        // Children hang from the group's top left corner, whatever their own anchors were.
        child.SetAnchors({0, 1}, {0, 1});
        child.SetSize({w, h});
        const Vector2 p = child.Pivot();
        // The position is that of the pivot, with y pointing up while `top` counts down. A 100 x
        // 40 child at left 10, top 20 with a central pivot goes to (60, -40).
        child.SetPosition({left + p.x * w, -(top + (1 - p.y) * h)});
        cursor += slot + _spacing;
    });

    _laidSize = _node->Size();
    _dirty = false;
    _rebuilding = false;
}

}  // namespace cubeisles
