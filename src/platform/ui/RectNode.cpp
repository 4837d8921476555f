/*
 * Climbs from parent node to parent node to find where a node lies on screen, how large and opaque
 * it is and which canvas it belongs to. ChildFrame places one node inside a parent's frame, Frame
 * chains those steps from a live root canvas down, and the screen queries start from Frame. The
 * results are not stored, so a query sees current values but pays for the climb. Changes that can
 * affect an arrangement go through NotifyLayout, which marks the parent's layout group and
 * remembers that parent for a later move.
 */
#include "platform/ui/RectNode.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiGraphic.h"

namespace cubeisles {

void RectNode::OnEnable() {
    // Remembered so that OnTransformChanged can tell a new parent from a plain move.
    _layoutParentObject = GetGameObject()->Parent();
    NotifyLayout();
}

void RectNode::OnDisable() {
    // A node disabled in the middle of a press must not come back still squashed.
    _feedbackScale = {1, 1};
    NotifyLayout();
}

void RectNode::OnDestroy() {
    // The partners lose their pointers to this node, so that a target or mask disabled later finds
    // no node instead of a destroyed one.
    if (_graphic) _graphic->_node = nullptr;
    for (PointerTarget* t : _targets) t->_node = nullptr;
    if (_layout) _layout->_node = nullptr;
    if (_mask) _mask->_node = nullptr;
    _graphic = nullptr;
    _mask = nullptr;
    _targets.clear();
    _layout = nullptr;
}

void RectNode::OnTransformChanged() {
    // Called for every move of this object or an ancestor; only a new parent matters here.
    if (GetGameObject()->Parent() == _layoutParentObject) return;
    _layoutParentObject = GetGameObject()->Parent();
    NotifyLayout();
}

void RectNode::NotifyLayout() {
    RectNode* parent = ParentNode();
    if (parent && parent->_layout) parent->_layout->MarkForRebuild();
    // After a move the group left behind must rebuild as well as the new one. The old parent is
    // held weakly because it may be gone by now, and an unchanged parent is not marked twice.
    RectNode* before = _layoutParent.Get();
    if (before && before != parent && before->_layout) before->_layout->MarkForRebuild();
    _layoutParent = parent;
}

// Looks at the direct parent object only: a plain object between two nodes ends the climbs that
// use this.
RectNode* RectNode::ParentNode() const {
    GameObject* p = GetGameObject() ? GetGameObject()->Parent() : nullptr;
    return p ? p->GetComponent<RectNode>() : nullptr;
}

Canvas* RectNode::GetCanvas() const {
    for (const RectNode* n = this; n; n = n->ParentNode())
        if (n->_canvas && n->_canvas->IsActiveAndEnabled()) return n->_canvas;
    return nullptr;
}

Canvas* RectNode::RootCanvas() const {
    // The climb goes on past each live canvas, so the last one met is the topmost.
    Canvas* root = nullptr;
    for (const RectNode* n = this; n; n = n->ParentNode())
        if (n->_canvas && n->_canvas->IsActiveAndEnabled()) root = n->_canvas;
    return root;
}

bool RectNode::IsShown() const {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy() || !IsActiveAndEnabled()) return false;
    bool underCanvas = false;
    for (const RectNode* n = this; n; n = n->ParentNode()) {
        // One hidden or disabled ancestor hides the node, even one above its nearest canvas.
        if (!n->_visible || !n->IsActiveAndEnabled()) return false;
        if (n->_canvas && n->_canvas->IsActiveAndEnabled()) underCanvas = true;
    }
    return underCanvas;
}

float RectNode::WorldAlpha() const {
    float a = 1;
    for (const RectNode* n = this; n; n = n->ParentNode()) a *= n->_alpha;
    return a;
}

// --- placement ---

void RectNode::SetAnchorMin(Vector2 a) {
    SetAnchors(a, _anchorMax);
}
void RectNode::SetAnchorMax(Vector2 a) {
    SetAnchors(_anchorMin, a);
}

void RectNode::SetAnchors(Vector2 min, Vector2 max) {
    if (min == _anchorMin && max == _anchorMax) return;
    _anchorMin = min;
    _anchorMax = max;
    NotifyLayout();
}

void RectNode::SetPivot(Vector2 pivot) {
    if (pivot == _pivot) return;
    _pivot = pivot;
    NotifyLayout();
}

Vector2 RectNode::Position() const {
    const Vector3 p = GetGameObject()->LocalPosition();
    return {p.x, p.y};
}

void RectNode::SetPosition(Vector2 position) {
    const Vector3 p = GetGameObject()->LocalPosition();
    if (p.x == position.x && p.y == position.y) return;
    // Keeps z as it was. A move alone marks no layout group, since OnTransformChanged returns
    // unless the parent changed.
    GetGameObject()->SetLocalPosition({position.x, position.y, p.z});
}

void RectNode::SetSizeDelta(Vector2 sizeDelta) {
    if (sizeDelta == _sizeDelta) return;
    _sizeDelta = sizeDelta;
    NotifyLayout();
}

Vector2 RectNode::ParentSize() const {
    if (RectNode* p = ParentNode()) return p->Size();
    return {};
}

Vector2 RectNode::Size() const {
    // A live root canvas sets its own size; the anchors and size delta of its node are not
    // consulted.
    if (_canvas && _canvas->IsActiveAndEnabled() && _canvas->IsRoot()) return _canvas->Size();
    if (_anchorMin == _anchorMax) return _sizeDelta;  // the parent's size does not matter
    const Vector2 ps = ParentSize();
    return {(_anchorMax.x - _anchorMin.x) * ps.x + _sizeDelta.x,
            (_anchorMax.y - _anchorMin.y) * ps.y + _sizeDelta.y};
}

void RectNode::SetSize(Vector2 size) {
    if (_anchorMin == _anchorMax) {
        SetSizeDelta(size);
        return;
    }
    const Vector2 ps = ParentSize();
    // Solves Size() for the delta. With anchors 0.25 to 0.75 in a parent 800 wide, a width of 500
    // stores 500 - 400 = 100. Only the delta is kept, so the width still follows the parent
    // afterwards.
    SetSizeDelta(
        {size.x - (_anchorMax.x - _anchorMin.x) * ps.x, size.y - (_anchorMax.y - _anchorMin.y) * ps.y});
}

void RectNode::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    const Vector2 delta{-(left + right), -(bottom + top)};
    SetSizeDelta(delta);
    // The position is that of the pivot, so it takes a share of the shrinkage. In a parent 1000
    // wide with margins 100 left and 300 right and the pivot at 0.5, delta is -400 and x is 100 -
    // 200 = -100: the node is 600 wide and starts 100 in from the left.
    SetPosition({left + _pivot.x * delta.x, bottom + _pivot.y * delta.y});
}

// --- look ---

Vector2 RectNode::Scale() const {
    const Vector3 s = GetGameObject()->LocalScale();
    return {s.x, s.y};
}

void RectNode::SetScale(Vector2 scale) {
    const Vector3 s = GetGameObject()->LocalScale();
    if (s.x == scale.x && s.y == scale.y) return;
    GetGameObject()->SetLocalScale({scale.x, scale.y, s.z});
}

float RectNode::Rotation() const {
    const Quaternion q = GetGameObject()->LocalRotation();
    // Past this shortcut the angle comes from atan2 and lies between -180 and 180, so a turn set
    // as 270 reads back as -90.
    if (q == Quaternion::Identity()) return 0;
    // The turn of the local x axis in the screen plane.
    return std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.y * q.y + q.z * q.z)) * Rad2Deg;
}

void RectNode::SetRotation(float degrees) {
    GetGameObject()->SetLocalRotation(degrees == 0 ? Quaternion::Identity()
                                                   : Quaternion::AngleAxis(degrees, Vector3::Forward()));
}

void RectNode::SetAlpha(float alpha) {
    _alpha = Clamp01(alpha);
}

void RectNode::SetVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    NotifyLayout();
}

void RectNode::SetInputEnabled(bool enabled) {
    _inputEnabled = enabled;
}

void RectNode::SetIgnoreLayout(bool ignore) {
    if (ignore == _ignoreLayout) return;
    _ignoreLayout = ignore;
    NotifyLayout();
}

void RectNode::SetPreferredSize(Vector2 size) {
    if (size == _preferred) return;
    _preferred = size;
    NotifyLayout();
}

void RectNode::SetFeedbackScale(Vector2 s) {
    _feedbackScale = s;
}

// --- screen ---

UiNodeFrame RectNode::ChildFrame(const UiNodeFrame& parent) const {
    const Vector2 ps = parent.Size;
    // A frame's origin is its pivot, so the parent's corner has to be found first. A parent 1000
    // wide with its pivot at 0.25 starts at -250, and anchors 0 and 1 fall at -250 and 750.
    const Vector2 pmin{-parent.Pivot.x * ps.x, -parent.Pivot.y * ps.y};
    const Vector2 aMin{pmin.x + _anchorMin.x * ps.x, pmin.y + _anchorMin.y * ps.y};
    const Vector2 aMax{pmin.x + _anchorMax.x * ps.x, pmin.y + _anchorMax.y * ps.y};
    UiNodeFrame f;
    f.Size = {aMax.x - aMin.x + _sizeDelta.x, aMax.y - aMin.y + _sizeDelta.y};
    f.Pivot = _pivot;
    f.Alpha = parent.Alpha * _alpha;
    const Vector3 lp = GetGameObject()->LocalPosition();
    // The resting place is the pivot's share of the way between the anchors; the local position is
    // an offset from there.
    const Vector2 at{aMin.x + (aMax.x - aMin.x) * _pivot.x + lp.x,
                     aMin.y + (aMax.y - aMin.y) * _pivot.y + lp.y};
    const Vector3 ls = GetGameObject()->LocalScale();
    // The squash is multiplied in here and not written to the transform, so Scale() and tweens see
    // only the authored scale, while drawing frames and hit tests include both.
    f.ToScreen =
        parent.ToScreen * Affine2::Trs(at, Rotation(), {ls.x * _feedbackScale.x, ls.y * _feedbackScale.y});
    return f;
}

UiNodeFrame RectNode::Frame() const {
    if (_canvas && _canvas->IsActiveAndEnabled() && _canvas->IsRoot()) return _canvas->RootFrame();
    if (RectNode* p = ParentNode()) return ChildFrame(p->Frame());
    // A node outside any tree of nodes: its parent is an empty point at the screen's origin.
    return ChildFrame(UiNodeFrame{Affine2{}, {0, 0}, {0, 0}, 1});
}

UiRect RectNode::ScreenRect() const {
    const UiNodeFrame f = Frame();
    return f.ToScreen.Bounds(f.LocalRect());
}

Vector2 RectNode::ScreenPoint(Vector2 normalized) const {
    const UiNodeFrame f = Frame();
    const UiRect r = f.LocalRect();
    return f.ToScreen.Apply({r.XMin + normalized.x * r.Width(), r.YMin + normalized.y * r.Height()});
}

bool RectNode::ContainsScreenPoint(Vector2 screen) const {
    const UiNodeFrame f = Frame();
    // Taking the point back into local units lets a plain rectangle test serve turned and scaled
    // nodes too.
    return f.LocalRect().Contains(f.ToScreen.Inverse().Apply(screen));
}

Vector2 RectNode::ScreenToLocal(Vector2 screen) const {
    return Frame().ToScreen.Inverse().Apply(screen);
}

}  // namespace cubeisles
