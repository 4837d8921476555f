#pragma once
// The root of a UI tree: it maps canvas units to screen pixels (a reference resolution, 1080 x 1920 by
// default, scaled to the window) and orders itself among the other canvases by its sorting order. A
// canvas further down a tree draws its own subtree in its own sorting order (a popup over its manager's
// layer) while keeping the placement it gets from its ancestors.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

/// How a root canvas turns its reference resolution into a scale.
enum class CanvasScaleMode {
    /// The whole reference area always fits the window; the canvas grows along the other axis.
    Expand,
    /// Scale from the width, the height or a geometric mix of the two (`MatchWidthOrHeight` 0..1).
    MatchWidthOrHeight,
};

/// The authored order and scaling of a canvas, with their defaults.
struct CanvasSettings {
    int _sortingOrder = 0;
    Vector2 _reference{1080, 1920};
    CanvasScaleMode _scaleMode = CanvasScaleMode::Expand;
    float _match = 0.5f;
};

class Canvas : public Component, public CanvasSettings {
    CUBEISLES_COMPONENT(Canvas)
public:
    using Settings = CanvasSettings;

    Canvas() = default;

    /// Higher orders draw on top and are asked first for input.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    Vector2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 reference);
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    /// 0: width only, 1: height only (MatchWidthOrHeight mode).
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = Clamp01(match); }

    /// A root canvas: nothing with a node above it.
    bool IsRoot() const;
    /// Screen pixels per canvas unit (a nested canvas reports its root's).
    float ScaleFactor() const;
    /// Size of a root canvas in canvas units: the window divided by the scale.
    Vector2 Size() const;
    /// Drawable size the canvas maps to (the display's).
    Vector2 ScreenSize() const;
    /// The canvas's own node.
    RectNode* Node() const;
    /// Frame of a root canvas's node: its rectangle covers the window.
    UiNodeFrame RootFrame() const;
    /// Order among canvases of equal sorting order: the order they came alive in.
    std::uint64_t Sequence() const { return _sequence; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t _sequence = 0;
};

}  // namespace cubeisles
