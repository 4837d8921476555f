#pragma once
// One skin tile of the customization panel: the skin's thumbnail (shown once owned), a lock while it is
// not, a selection outline, and a highlighted look for the roulette's hops (drawn 1.1 times as large,
// outlined, with a bright lock). A tap without a drag plays the press animation and raises Clicked; a
// swipe that starts on the tile belongs to the pager around it and never presses the tile.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

class GameObject;
class UiImage;

/// The authored parts of a tile.
struct GameCustomizationItemElementSettings {
    WeakRef<RectNode> _itemContainer;       ///< what the press animation scales
    WeakRef<RectNode> _thumbnailContainer;  ///< shown while the skin is owned
    WeakRef<UiImage> _thumbnailView;
    WeakRef<UiImage> _selectImageView;       ///< the selection outline
    WeakRef<GameObject> _lockView;           ///< the lock of a skin not owned
    WeakRef<GameObject> _highlightLockView;  ///< the lock while the roulette's highlight is on it
};

class GameCustomizationItemElement : public PointerTarget, public GameCustomizationItemElementSettings {
    CUBEISLES_COMPONENT(GameCustomizationItemElement)
public:
    using Settings = GameCustomizationItemElementSettings;

    static constexpr float HighlightScale = 1.1f;
    static constexpr float PressStep = 0.1f;  ///< seconds of each of the press animation's four moves

    GameCustomizationItemElement() = default;

    /// A tap without a drag.
    Event<GameCustomizationItemElement*> Clicked;

    /// The skin shown; -1 while the tile is empty.
    int ItemId() const { return _itemId; }
    bool IsSelected() const { return _selected; }
    bool IsUnlocked() const { return _unlocked; }
    bool IsHighlighted() const { return _highlighted; }

    /// Shows skin `id` with its flags; a tile turning from locked to owned plays the press animation.
    void UpdateView(int id, bool selected, bool unlocked, bool highlighted);
    void Show();
    void Hide();
    /// The press animation: down to 0.9, back to 1, to 0.95 and to 1, a tenth of a second each.
    void AnimateItemContainer();

protected:
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    bool _dragCheck = false;  ///< the press became a drag
    int _itemId = -1;
    bool _selected = false;
    bool _unlocked = false;
    bool _highlighted = false;
};

}  // namespace cubeisles
