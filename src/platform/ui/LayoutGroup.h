#pragma once
// Base of the layout groups: arranges the node's visible children in a row or a column with padding,
// spacing and alignment, optionally sizes them (to their natural size, or stretched to fill), and
// optionally sizes its own node to fit them. A group rebuilds when something that changes its result
// happens (a child changes size, appears, hides, moves in or out, or a setting changes): it is marked,
// and all marked groups rebuild, innermost first, before the UI is drawn or hit-tested. Rebuild() does
// it at once.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiAlign.h"

namespace cubeisles {

/// The authored arrangement of a layout group, with its defaults.
struct LayoutGroupSettings {
    UiPadding _padding;
    float _spacing = 0;
    UiAlign _align = UiAlign::TopLeft;
    bool _controlWidth = false, _controlHeight = false;
    bool _expandWidth = false, _expandHeight = false;
    bool _fitWidth = false, _fitHeight = false;
};

class LayoutGroup : public Component, public LayoutGroupSettings {
public:
    using Settings = LayoutGroupSettings;

    UiPadding Padding() const { return _padding; }
    void SetPadding(UiPadding padding);
    /// Space between neighbouring children, canvas units.
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    /// Where the children sit when they do not fill the group.
    UiAlign ChildAlignment() const { return _align; }
    void SetChildAlignment(UiAlign align);
    /// Children take their natural size (text extent, nested group's content) along that axis.
    void SetControlChildSize(bool width, bool height);
    /// Children share the free space along that axis (and fill the group across it).
    void SetChildForceExpand(bool width, bool height);
    /// The group's own node takes the size of its content along that axis.
    void SetFitToContent(bool width, bool height);

    /// Marks the group for the next rebuild pass.
    void MarkForRebuild();
    bool NeedsRebuild() const { return _dirty; }
    /// Arranges the children now.
    void Rebuild();
    /// Size of the content with padding, as the group would fit itself.
    Vector2 ContentSize() const;
    /// Rebuilds done since the group was made (tests read it).
    int RebuildCount() const { return _rebuilds; }

    /// Natural size of a child as groups see it: its set preferred size, else its content's (a text's
    /// extent, a nested group's content, a sprite's size), else 0.
    static Vector2 PreferredSizeOf(const RectNode& node);

protected:
    LayoutGroup() = default;

    /// Children run top to bottom (a column) instead of left to right.
    virtual bool IsVertical() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectNode;  // clears _node when the node goes first
    friend class UiRenderer;

    template <class F>
    void ForEachChild(F&& f) const;

    bool _dirty = false;
    bool _rebuilding = false;
    int _rebuilds = 0;
    Vector2 _laidSize{-1, -1};  ///< own size at the last rebuild; a change (a stretched parent) rebuilds
    RectNode* _node = nullptr;
};

}  // namespace cubeisles
