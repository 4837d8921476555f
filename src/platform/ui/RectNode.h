#pragma once
// The rectangle of a UI object: where it sits in its parent's rectangle (anchors, pivot, position, size),
// how it is scaled and turned, how opaque it is and whether it is shown. Position, scale and rotation are
// kept in the object's own local transform, so that a tween of the object's transform and a tween of
// these properties are the same thing; alpha and visibility are the node's own and pass down the tree.
//
// Units are canvas units (the 1080 x 1920 reference unless the canvas says otherwise), y grows upwards,
// anchors run from (0, 0) at the parent's bottom left to (1, 1) at its top right.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Affine2.h"

namespace cubeisles {

class Canvas;
class UiGraphic;
class PointerTarget;
class LayoutGroup;
class RectMask;

/// Where a node ends up on screen, as worked out from its ancestors.
struct UiNodeFrame {
    Affine2 ToScreen;  ///< node-local units (origin at the pivot) to screen pixels
    Vector2 Size;      ///< the rectangle's size in node-local units
    Vector2 Pivot{0.5f, 0.5f};
    float Alpha = 1;  ///< product of the alphas from the canvas down
    /// The node's rectangle in its local units.
    UiRect LocalRect() const {
        return {-Pivot.x * Size.x, -Pivot.y * Size.y, (1 - Pivot.x) * Size.x, (1 - Pivot.y) * Size.y};
    }
};

/// The authored placement and look of a UI node, with their defaults. A copy of the node takes this and none
/// of the links to graphics, targets or groups: those are made again when the copy's components come alive.
struct RectNodeSettings {
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    float _alpha = 1;
    bool _visible = true;
    bool _inputEnabled = true;
    bool _ignoreLayout = false;
    Vector2 _preferred{-1, -1};
};

class RectNode : public Component, public RectNodeSettings {
    CUBEISLES_COMPONENT(RectNode)
public:
    using Settings = RectNodeSettings;

    RectNode() = default;

    // --- placement in the parent ---
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vector2 a);
    void SetAnchorMax(Vector2 a);
    void SetAnchors(Vector2 min, Vector2 max);
    /// Both anchors at one point of the parent: the node keeps its size whatever the parent's.
    void SetAnchor(Vector2 point) { SetAnchors(point, point); }
    /// The point of the node (0..1 across it) that position, rotation and scale are about.
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    /// Offset of the pivot from the anchors' reference point.
    Vector2 Position() const;
    void SetPosition(Vector2 position);
    float PositionX() const { return Position().x; }
    float PositionY() const { return Position().y; }
    void SetPositionX(float x) { SetPosition({x, Position().y}); }
    void SetPositionY(float y) { SetPosition({Position().x, y}); }
    /// Size beyond what the anchors span (the whole size when both anchors are one point).
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    /// The rectangle's size in its parent's units (before this node's own scale).
    Vector2 Size() const;
    /// Sets the size with the anchors as they are.
    void SetSize(Vector2 size);
    void SetWidth(float width) { SetSize({width, Size().y}); }
    void SetHeight(float height) { SetSize({Size().x, height}); }
    /// Fills the parent, inset by the margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // --- look ---
    Vector2 Scale() const;
    void SetScale(Vector2 scale);
    void SetScale(float scale) { SetScale(Vector2{scale, scale}); }
    /// Counter-clockwise turn in degrees about the pivot.
    float Rotation() const;
    void SetRotation(float degrees);
    /// Opacity of the node and its subtree (multiplied down the tree); 0..1.
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    /// A hidden node draws nothing and takes no input, nor does anything under it; its components run on.
    bool Visible() const { return _visible; }
    void SetVisible(bool visible);
    /// False: presses pass through this node and its subtree to whatever lies under them.
    bool InputEnabled() const { return _inputEnabled; }
    void SetInputEnabled(bool enabled);
    /// Size a layout group that controls its children's size gives this node (per axis; negative:
    /// none, the content's natural size is used, or 0 for a node without content).
    Vector2 PreferredSize() const { return _preferred; }
    void SetPreferredSize(Vector2 size);
    /// A layout group above leaves this node where it is.
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore);

    // --- tree ---
    /// The node of the parent object, none at a canvas root.
    RectNode* ParentNode() const;
    /// The canvas this node is drawn by (the nearest one up the tree, itself included).
    Canvas* GetCanvas() const;
    /// The canvas at the top of the tree, which maps canvas units to the screen.
    Canvas* RootCanvas() const;
    /// Active, visible all the way up, and under a live canvas.
    bool IsShown() const;
    /// Alpha multiplied from the canvas down to this node.
    float WorldAlpha() const;

    // --- screen ---
    /// Where the node is on screen now (pixels, origin bottom left, y up).
    UiNodeFrame Frame() const;
    /// Bounds of the rectangle on screen, in pixels.
    UiRect ScreenRect() const;
    /// A point given across the rectangle (0..1 each way) in screen pixels.
    Vector2 ScreenPoint(Vector2 normalized = {0.5f, 0.5f}) const;
    /// Whether a screen point lies on the rectangle (turns and scales included).
    bool ContainsScreenPoint(Vector2 screen) const;
    /// A screen point in this node's local units (origin at the pivot).
    Vector2 ScreenToLocal(Vector2 screen) const;

    /// The frame of this node under a parent frame (used while walking a canvas).
    UiNodeFrame ChildFrame(const UiNodeFrame& parent) const;

    // --- what lives on the node (kept by those components) ---
    UiGraphic* Graphic() const { return _graphic; }
    LayoutGroup* Layout() const { return _layout; }
    const std::vector<PointerTarget*>& Targets() const { return _targets; }
    /// Tells the layout group above (and the one it was under before a move) that it must rebuild;
    /// for content whose natural size changed (a text's).
    void NotifyLayout();
    /// Own canvas component when the node carries one.
    Canvas* OwnCanvas() const { return _canvas; }
    /// The live mask that clips this node's descendants, when the node carries one.
    RectMask* Mask() const { return _mask; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Re-parenting changes which layout group arranges the node.
    void OnTransformChanged() override;
    // A node destroyed on its own leaves its graphic, targets and group without a node, not dangling.
    void OnDestroy() override;

private:
    friend class UiGraphic;
    friend class PointerTarget;
    friend class LayoutGroup;
    friend class Canvas;
    friend class Button;
    friend class RectMask;

    Vector2 ParentSize() const;
    void SetFeedbackScale(Vector2 s);

    Vector2 _feedbackScale{1, 1};  ///< a pressed button's squash, on top of the authored scale

    UiGraphic* _graphic = nullptr;
    LayoutGroup* _layout = nullptr;
    Canvas* _canvas = nullptr;
    RectMask* _mask = nullptr;
    std::vector<PointerTarget*> _targets;
    WeakRef<RectNode> _layoutParent;                  ///< the parent node the layout was last told about
    const GameObject* _layoutParentObject = nullptr;  ///< its object; compared, never followed
};

}  // namespace cubeisles
