#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/PointerInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRenderer.h"

namespace cubeisles {

namespace {
float& Threshold() {
    static float pixels = 10;
    return pixels;
}

bool IsTarget(const RectNode& node) {
    if (!node.Targets().empty()) return true;
    const UiGraphic* g = node.Graphic();
    return g && g->RaycastTarget() && g->IsActiveAndEnabled();
}

// Depth first in drawing order, so the last node found under the point is the one drawn on top. A
// node is hit only where the masks above it let it be seen.
void HitWalk(RectNode& node, const UiNodeFrame& frame, Vector2 point, const UiClip& clip, RectNode*& hit) {
    if (!node.InputEnabled()) return;  // the whole subtree lets presses through
    if (IsTarget(node) && frame.LocalRect().Contains(frame.ToScreen.Inverse().Apply(point))) hit = &node;
    UiClip inner = clip;
    if (node.Mask()) {
        inner = RectMask::Inside(clip, frame);
        if (!inner.Rect.Contains(point)) return;  // nothing under the mask shows at this point
    }
    for (GameObject* c = node.GetGameObject()->FirstChild(); c; c = c->NextSibling()) {
        if (!c->ActiveInHierarchy()) continue;
        RectNode* child = c->GetComponent<RectNode>();
        if (!child || !child->IsActiveAndEnabled() || !child->Visible()) continue;
        if (Canvas* own = child->OwnCanvas(); own && own->IsActiveAndEnabled()) continue;
        HitWalk(*child, child->ChildFrame(frame), point, inner, hit);
    }
}

bool AncestorsTakeInput(const RectNode& node) {
    for (const RectNode* n = node.ParentNode(); n; n = n->ParentNode())
        if (!n->InputEnabled()) return false;
    return true;
}

/// The targets that answer for a hit node: its own, else those of the nearest ancestor with any, so a
/// press on a button's label reaches the button.
std::vector<WeakRef<PointerTarget>> TargetsFor(RectNode* hit) {
    std::vector<WeakRef<PointerTarget>> out;
    for (RectNode* n = hit; n; n = n->ParentNode()) {
        if (n->Targets().empty()) continue;
        for (PointerTarget* t : n->Targets()) out.emplace_back(t);
        break;
    }
    return out;
}

void RaiseWorld(PointerPhase phase, const PointerEventData& d) {
    PointerEvent e;
    e.Phase = phase;
    e.PointerId = d.PointerId;
    e.Position = d.Position;
    e.Delta = phase == PointerPhase::Down ? Vector2{} : d.Delta;
    e.PressPosition = d.PressPosition;
    PointerInput::Instance().WorldPointer.Raise(e);
}

struct ResetHook {
    // After a reset the targets are gone; the gestures are only forgotten.
    explicit ResetHook(std::vector<UiInput::Gesture>* gestures) {
        Engine::AddResetHook([gestures] { gestures->clear(); });
    }
};
}  // namespace

std::vector<UiInput::Gesture>& UiInput::Gestures() {
    static std::vector<Gesture> gestures;
    static ResetHook hook(&gestures);
    return gestures;
}

UiInput::Gesture* UiInput::Find(int pointerId) {
    for (Gesture& g : Gestures())
        if (g.PointerId == pointerId) return &g;
    return nullptr;
}

float UiInput::DragThreshold() {
    return Threshold();
}
void UiInput::SetDragThreshold(float pixels) {
    Threshold() = std::max(0.0f, pixels);
}

RectNode* UiInput::Raycast(Vector2 screenPosition) {
    UiRenderer& ui = UiRenderer::Instance();
    ui.UpdateLayouts();
    RectNode* hit = nullptr;
    for (Canvas* canvas : ui.Canvases()) {
        UiNodeFrame frame;
        RectNode* root = canvas->Node();
        if (!root || !ui.CanvasFrame(*canvas, frame) || !AncestorsTakeInput(*root)) continue;
        HitWalk(*root, frame, screenPosition, UiClip{}, hit);
    }
    return hit;
}

bool UiInput::Route(const PointerEvent& e) {
    switch (e.Phase) {
        case PointerPhase::Down:
            return Down(e.Position, e.PointerId, false);
        case PointerPhase::Drag:
            return Drag(e.Position, e.PointerId, false);
        case PointerPhase::Up:
            return Up(e.Position, e.PointerId, false);
    }
    return false;
}

bool UiInput::IsPointerOverUi(int pointerId) {
    const Gesture* g = Find(pointerId);
    return g && !g->World;
}

bool UiInput::PointerDown(Vector2 screenPosition, int pointerId) {
    return Down(screenPosition, pointerId, true);
}
bool UiInput::PointerDrag(Vector2 screenPosition, int pointerId) {
    return Drag(screenPosition, pointerId, true);
}
bool UiInput::PointerUp(Vector2 screenPosition, int pointerId) {
    return Up(screenPosition, pointerId, true);
}

bool UiInput::Down(Vector2 screenPosition, int pointerId, bool toWorld) {
    // A pointer that goes down again without having come up: the old gesture ends first.
    if (Find(pointerId)) Up(screenPosition, pointerId, toWorld);

    Gesture g;
    g.PointerId = pointerId;
    g.Data.PointerId = pointerId;
    g.Data.Position = g.Data.PressPosition = screenPosition;
    RectNode* hit = Raycast(screenPosition);
    g.World = hit == nullptr;
    if (hit) {
        g.Node = hit;
        g.Targets = TargetsFor(hit);
    }
    Gestures().push_back(g);
    const PointerEventData data = g.Data;
    if (g.World) {
        if (toWorld) RaiseWorld(PointerPhase::Down, data);
        return false;
    }
    for (const WeakRef<PointerTarget>& ref : g.Targets)
        if (PointerTarget* t = ref.Get(); t && t->IsActiveAndEnabled()) t->OnPointerDown(data);
    return true;
}

bool UiInput::Drag(Vector2 screenPosition, int pointerId, bool toWorld) {
    Gesture* g = Find(pointerId);
    if (!g) return false;  // a move with nothing pressed is no drag
    PointerEventData& d = g->Data;
    d.Delta = screenPosition - d.Position;
    d.Position = screenPosition;
    const bool beginsDrag = !d.Dragging && (screenPosition - d.PressPosition).Length() >= Threshold();
    if (beginsDrag) d.Dragging = true;
    const PointerEventData data = d;
    if (g->World) {
        if (toWorld) RaiseWorld(PointerPhase::Drag, data);
        return false;
    }
    if (beginsDrag && HandOverDrag(*g)) g = Find(pointerId);  // the released targets may end it
    if (!g) return true;
    const std::vector<WeakRef<PointerTarget>> targets = g->Targets;  // handlers may end the gesture
    for (const WeakRef<PointerTarget>& ref : targets) {
        PointerTarget* t = ref.Get();
        if (!t || !t->IsActiveAndEnabled()) continue;
        if (beginsDrag) t->OnBeginDrag(data);
        if (t->IsActiveAndEnabled()) t->OnPointerDrag(data);
    }
    return true;
}

bool UiInput::HandOverDrag(Gesture& g) {
    // The nearest live claimer at or above the pressed node; none, or one that already has the
    // gesture, leaves it as it is.
    PointerTarget* claimer = nullptr;
    for (RectNode* n = g.Node.Get(); n && !claimer; n = n->ParentNode())
        for (PointerTarget* t : n->Targets())
            if (t->ClaimsDrags() && t->IsActiveAndEnabled()) {
                claimer = t;
                break;
            }
    if (!claimer) return false;
    for (const WeakRef<PointerTarget>& t : g.Targets)
        if (t.Get() == claimer) return false;
    const PointerEventData data = g.Data;
    std::vector<WeakRef<PointerTarget>> released;
    released.swap(g.Targets);
    g.Targets.emplace_back(claimer);
    // `g` may not survive the handlers below.
    for (const WeakRef<PointerTarget>& ref : released)
        if (PointerTarget* t = ref.Get(); t && t->IsActiveAndEnabled()) t->OnPointerUp(data);
    return true;
}

bool UiInput::Up(Vector2 screenPosition, int pointerId, bool toWorld) {
    Gesture* found = Find(pointerId);
    if (!found) return false;
    Gesture g = std::move(*found);
    std::erase_if(Gestures(), [pointerId](const Gesture& x) { return x.PointerId == pointerId; });
    g.Data.Delta = screenPosition - g.Data.Position;
    g.Data.Position = screenPosition;
    const PointerEventData data = g.Data;
    if (g.World) {
        if (toWorld) RaiseWorld(PointerPhase::Up, data);
        return false;
    }
    // A click needs the release to land on what was pressed (or on something under it).
    bool click = false;
    if (!g.Targets.empty()) {
        RectNode* over = Raycast(screenPosition);
        const std::vector<WeakRef<PointerTarget>> now = TargetsFor(over);
        for (const WeakRef<PointerTarget>& t : now)
            if (std::find(g.Targets.begin(), g.Targets.end(), t) != g.Targets.end()) click = true;
    }
    for (const WeakRef<PointerTarget>& ref : g.Targets) {
        PointerTarget* t = ref.Get();
        if (!t || !t->IsActiveAndEnabled()) continue;
        t->OnPointerUp(data);
        if (data.Dragging && t->IsActiveAndEnabled()) t->OnEndDrag(data);
        if (click && t->IsActiveAndEnabled()) t->OnPointerClick(data);
    }
    return true;
}

void UiInput::CancelAll() {
    std::vector<Gesture> gestures;
    gestures.swap(Gestures());
    for (Gesture& g : gestures) {
        // A world gesture is dropped without a release: a release would fire the launcher.
        if (g.World) continue;
        for (const WeakRef<PointerTarget>& ref : g.Targets)
            if (PointerTarget* t = ref.Get(); t && t->IsActiveAndEnabled()) t->OnPointerUp(g.Data);
    }
}

}  // namespace cubeisles
