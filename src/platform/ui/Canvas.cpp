/*
 * Registers canvases with the UI renderer while they are enabled and works out how canvas units
 * map to screen pixels. Enabling links the canvas to the node on its object, which is how nested
 * canvases find it when they climb the tree for their scale. The geometry is computed on each call
 * from the current window size and settings: screen size gives the scale, the scale gives the
 * size, and both give the root frame.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiRenderer.h"

namespace cubeisles {
namespace {
// Starts at 1. A canvas takes a new number each time it is enabled, so re-enabling moves it behind
// its equals.
std::uint64_t NextSequence() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

void Canvas::OnEnable() {
    RectNode* node = Node();
    if (!node) {
        PlatformLog::Write(LogKind::Error, "Canvas on " + GetGameObject()->Name() +
                                               " has no RectNode on its object; nothing under it is drawn");
        return;
    }
    node->_canvas = this;
    _sequence = NextSequence();
    UiRenderer::Instance().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (RectNode* node = Node(); node && node->_canvas == this) node->_canvas = nullptr;
    UiRenderer::Instance().RemoveCanvas(this);
}

void Canvas::SetSortingOrder(int order) {
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    UiRenderer::Instance().CanvasOrderChanged();
}

void Canvas::SetReferenceResolution(Vector2 reference) {
    // A zero or negative side would break the divisions in ScaleFactor, so the old value stays.
    if (reference.x > 0 && reference.y > 0) _reference = reference;
}

RectNode* Canvas::Node() const {
    return GetGameObject() ? GetGameObject()->GetComponent<RectNode>() : nullptr;
}

bool Canvas::IsRoot() const {
    RectNode* node = Node();
    return !node || !node->ParentNode();
}

Vector2 Canvas::ScreenSize() const {
    return {static_cast<float>(std::max(1, Screen::Width())),
            static_cast<float>(std::max(1, Screen::Height()))};
}

float Canvas::ScaleFactor() const {
    if (!IsRoot()) {
        RectNode* node = Node();
        // The nearest live canvas above decides.
        for (RectNode* n = node->ParentNode(); n; n = n->ParentNode())
            if (Canvas* c = n->OwnCanvas(); c && c->IsActiveAndEnabled()) return c->ScaleFactor();
    }
    // Reached by root canvases, and by nested ones with no live canvas above. With a 1080 x 1920
    // reference, a 1440 x 1920 window gives 1.33 and 1; Expand takes 1.
    const Vector2 screen = ScreenSize();
    const float sx = screen.x / _reference.x, sy = screen.y / _reference.y;
    if (_scaleMode == CanvasScaleMode::Expand) return std::min(sx, sy);
    // Mixing logarithms makes opposite ratios cancel: 2 and 0.5 at a match of 0.5 give 1, not
    // 1.25.
    return std::exp(Lerp(std::log(sx), std::log(sy), _match));
}

Vector2 Canvas::Size() const {
    const Vector2 screen = ScreenSize();
    const float s = ScaleFactor();
    return {screen.x / s, screen.y / s};
}

UiNodeFrame Canvas::RootFrame() const {
    UiNodeFrame f;
    const float s = ScaleFactor();
    f.Size = Size();
    RectNode* node = Node();
    f.Pivot = node ? node->Pivot() : Vector2{0.5f, 0.5f};
    f.Alpha = node ? node->Alpha() : 1.0f;
    // Canvas units from the pivot to pixels from the screen's bottom left.
    f.ToScreen = Affine2{s, 0, 0, s, s * f.Pivot.x * f.Size.x, s * f.Pivot.y * f.Size.y};
    return f;
}

}  // namespace cubeisles
