/*
 * Turns the registered canvases into one draw list a frame and hands it to a backend. Draw, hooked
 * to the engine loop's UI stage, advances button animations, then BuildDrawList settles the
 * layouts and walks the canvases in sorting order, each tree depth first, while graphics add their
 * quads. LayoutOnly makes the same walk without quads. Canvases and layout groups are held as bare
 * pointers, so they must be removed before they are destroyed; animated buttons are held by weak
 * reference.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlUiBackend.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiGraphic.h"

namespace cubeisles {
namespace {
constexpr int kMaxLayoutPasses = 8;

// Counts the object itself, so a root has depth 1 and null has 0.
int Depth(const GameObject* o) {
    int d = 0;
    for (; o; o = o->Parent()) ++d;
    return d;
}
}  // namespace

UiRenderer& UiRenderer::Instance() {
    static UiRenderer renderer;
    return renderer;
}

UiRenderer::UiRenderer() {
    Engine::Loop().UiDrawStage.SubscribeForever([this] { Draw(); });
    Engine::AddResetHook([this] { Forget(); });
}

void UiRenderer::Forget() {
    // The components took themselves out as the scene was destroyed; what is left is per-run state.
    _animating.clear();
    _layoutQueue.clear();
    _stats = {};
    _list.Clear();
}

void UiRenderer::SetBackend(std::unique_ptr<UiBackend> backend) {
    _explicit = std::move(backend);
}

// Chosen anew at each draw: a backend set by hand wins, then GL if a context is current, else the
// null one. The GL backend is created on first use, so a context that appears later is still
// picked up.
UiBackend& UiRenderer::ActiveBackend() {
    if (_explicit) return *_explicit;
    if (GlUiBackend::ContextIsCurrent()) {
        if (!_gl) _gl = std::make_unique<GlUiBackend>();
        return *_gl;
    }
    return _null;
}

void UiRenderer::AddCanvas(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
    // Cleared even for a canvas already listed, so adding it again forces a new sort. Removal
    // needs none, as erasing keeps the order.
    _sorted = false;
}

void UiRenderer::RemoveCanvas(Canvas* canvas) {
    std::erase(_canvases, canvas);
}

const std::vector<Canvas*>& UiRenderer::Canvases() {
    if (!_sorted) {
        std::stable_sort(_canvases.begin(), _canvases.end(), [](const Canvas* a, const Canvas* b) {
            // Lower orders come first and are therefore drawn underneath; equal orders fall back
            // to the sequence number.
            if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
            return a->Sequence() < b->Sequence();
        });
        _sorted = true;
    }
    return _canvases;
}

bool UiRenderer::CanvasFrame(const Canvas& canvas, UiNodeFrame& frame) const {
    RectNode* node = canvas.Node();
    if (!node || !node->Visible()) return false;
    if (canvas.IsRoot()) {
        frame = canvas.RootFrame();
        return true;
    }
    if (!node->IsShown()) return false;
    frame = node->Frame();
    return true;
}

void UiRenderer::AddLayout(LayoutGroup* group) {
    if (std::find(_layouts.begin(), _layouts.end(), group) == _layouts.end()) _layouts.push_back(group);
}

void UiRenderer::RemoveLayout(LayoutGroup* group) {
    // A group may leave in the middle of UpdateLayouts, so the batch being worked on has to drop
    // it as well as the two lasting lists.
    std::erase(_layouts, group);
    std::erase(_layoutQueue, group);
    std::erase(_layoutWork, group);
}

void UiRenderer::QueueLayout(LayoutGroup* group) {
    _layoutQueue.push_back(group);
}

void UiRenderer::UpdateLayouts() {
    // Rebuilding one group can resize or queue another, so passes repeat until the queue is empty.
    // The cap stops groups that keep disturbing each other from hanging the frame.
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        // A group whose own rectangle changed without anyone telling it (a stretched parent, a new
        // window size) rebuilds too.
        for (LayoutGroup* g : _layouts) {
            if (g->_dirty || !g->_node) continue;
            const Vector2 size = g->_node->Size();
            if (size.x != g->_laidSize.x || size.y != g->_laidSize.y) g->MarkForRebuild();
        }
        if (_layoutQueue.empty()) return;
        // The swap leaves the queue empty, so groups queued during the rebuilds below wait for the
        // next pass instead of growing the batch in hand.
        _layoutWork.swap(_layoutQueue);
        std::stable_sort(_layoutWork.begin(), _layoutWork.end(),
                         [](const LayoutGroup* a, const LayoutGroup* b) {
                             // Deepest first: a group at depth 4 is rebuilt before one at depth 2,
                             // so inner content is laid out before the groups around it.
                             return Depth(a->GetGameObject()) > Depth(b->GetGameObject());
                         });
        // Rebuilding may take a group out of the lists (a callback switching it off); index, not iterate.
        for (std::size_t i = 0; i < _layoutWork.size(); ++i)
            if (LayoutGroup* g = _layoutWork[i]; g->_dirty) g->Rebuild();
        _layoutWork.clear();
    }
    // Groups still waiting stay in the queue, and the next call carries on with them.
    if (!_layoutQueue.empty())
        PlatformLog::Write(LogKind::Warning, "UiRenderer: layout groups did not settle after " +
                                                 std::to_string(kMaxLayoutPasses) + " passes");
}

void UiRenderer::Visit(RectNode& node, const UiNodeFrame& frame, float canvasScale, bool makeQuads) {
    ++_stats.Nodes;
    if (makeQuads)
        if (UiGraphic* g = node.Graphic()) {
            UiDrawContext context{_list, canvasScale};
            g->Populate(context, frame);
        }
    // A mask clips what its descendants draw; the clip in force outside it comes back after them.
    const UiClip outer = _list.Clip();
    if (node.Mask()) {
        const UiClip inner = RectMask::Inside(outer, frame);
        // Returning here needs no restore, because the list's clip has not been changed yet.
        if (RectMask::Empty(inner)) return;  // nothing of the subtree can show
        _list.SetClip(inner);
    }
    VisitChildren(node, frame, canvasScale, makeQuads);
    _list.SetClip(outer);
}

// Siblings go first to last, so later ones are drawn over earlier ones. A child skipped here takes
// its whole subtree with it.
void UiRenderer::VisitChildren(RectNode& node, const UiNodeFrame& frame, float canvasScale, bool makeQuads) {
    for (GameObject* c = node.GetGameObject()->FirstChild(); c; c = c->NextSibling()) {
        if (!c->ActiveInHierarchy()) continue;
        RectNode* child = c->GetComponent<RectNode>();
        if (!child || !child->IsActiveAndEnabled() || !child->Visible()) continue;
        // A canvas below draws its own tree in its own turn.
        if (Canvas* own = child->OwnCanvas(); own && own->IsActiveAndEnabled()) continue;
        const UiNodeFrame childFrame = child->ChildFrame(frame);
        // Only drawing skips these; the hit test in UiInput does not look at alpha, so a faded
        // node can still catch presses.
        if (childFrame.Alpha <= 0) continue;  // nothing of a transparent subtree shows
        Visit(*child, childFrame, canvasScale, makeQuads);
    }
}

// Layouts must settle before the walk, since frames are worked out from the nodes as it goes.
const UiDrawList& UiRenderer::BuildDrawList() {
    UpdateLayouts();
    _list.Clear();
    _list.ScreenSize = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    _stats = {};
    for (Canvas* canvas : Canvases()) {
        UiNodeFrame frame;
        if (!CanvasFrame(*canvas, frame) || frame.Alpha <= 0) continue;
        ++_stats.Canvases;
        Visit(*canvas->Node(), frame, canvas->ScaleFactor(), true);
    }
    _stats.DrawCalls = static_cast<int>(_list.Commands.size());
    _stats.Draws = static_cast<int>(_list.Runs());
    _stats.Quads = static_cast<int>(_list.QuadCount());
    _stats.ClippedQuads = static_cast<int>(_list.ClippedQuads());
    return _list;
}

int UiRenderer::LayoutOnly() {
    UpdateLayouts();
    // The list keeps its earlier commands, but Visit reads its clip to test masks, so the walk has
    // to start from an unclipped state.
    _list.SetClip({});
    _stats = {};
    for (Canvas* canvas : Canvases()) {
        UiNodeFrame frame;
        if (!CanvasFrame(*canvas, frame) || frame.Alpha <= 0) continue;
        ++_stats.Canvases;
        Visit(*canvas->Node(), frame, canvas->ScaleFactor(), false);
    }
    return _stats.Nodes;
}

void UiRenderer::Draw() {
    // Runs before the list is built so that this frame shows the new animation state, and on
    // unscaled time, so that slowing or pausing the game leaves buttons moving.
    TickAnimations(Time::UnscaledDeltaTime());
    if (_canvases.empty()) {
        _stats = {};
        return;
    }
    BuildDrawList();
    ActiveBackend().Draw(_list);
}

void UiRenderer::Animate(Button* button) {
    // A button listed twice would be advanced twice a frame.
    for (const WeakRef<Button>& b : _animating)
        if (b.Get() == button) return;
    _animating.emplace_back(button);
}

void UiRenderer::TickAnimations(float dt) {
    std::erase_if(_animating, [dt](const WeakRef<Button>& ref) {
        Button* b = ref.Get();
        // The order matters: a destroyed or disabled button is dropped without being advanced, and
        // a live one stays until AnimatePress returns false.
        return !b || !b->IsActiveAndEnabled() || !b->AnimatePress(dt);
    });
}

}  // namespace cubeisles
