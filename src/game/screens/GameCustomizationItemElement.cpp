/*
 * Shows one skin tile and reports taps on it. UpdateView takes the tile's whole state at once and
 * derives which picture, lock and outline are on. The pointer methods share a drag flag, so that a
 * click raises Clicked only if no drag came since the press. A tap and an unlock play the same
 * squash on the item container.
 */
#include "game/screens/GameCustomizationItemElement.h"

#include "game/screens/SkinPicture.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

void GameCustomizationItemElement::RemapReferences(const ReferenceMap& copies) {
    PointerTarget::RemapReferences(copies);
    copies.Remap(_itemContainer);
    copies.Remap(_thumbnailContainer);
    copies.Remap(_thumbnailView);
    copies.Remap(_selectImageView);
    copies.Remap(_lockView);
    copies.Remap(_highlightLockView);
}

void GameCustomizationItemElement::UpdateView(int id, bool selected, bool unlocked, bool highlighted) {
    // Compared before the fields are overwritten. The id must match as well, so a tile handed
    // another skin that is already owned does not play the unlock animation.
    const bool wasLocked = _itemId == id && !_unlocked;
    const bool changedSkin = _itemId != id;
    _itemId = id;
    _selected = selected;
    _unlocked = unlocked;
    // An owned skin is never highlighted, so exactly one of thumbnail, plain lock and highlighted
    // lock is on: locked and highlighted gives the last, locked alone the plain one.
    _highlighted = highlighted && !unlocked;
    if (UiImage* outline = _selectImageView.Get())
        outline->GetGameObject()->SetActive(selected || _highlighted);
    if (RectNode* thumbs = _thumbnailContainer.Get()) thumbs->GetGameObject()->SetActive(unlocked);
    // The picture is set only for a new id, so refreshing the same skin leaves it alone.
    if (changedSkin)
        if (UiImage* thumbnail = _thumbnailView.Get()) SkinPicture::Show(*thumbnail, id);
    if (GameObject* lock = _lockView.Get()) lock->SetActive(!unlocked && !_highlighted);
    if (GameObject* lock = _highlightLockView.Get()) lock->SetActive(_highlighted);
    if (RectNode* node = Node()) node->SetScale(_highlighted ? HighlightScale : 1.0f);
    if (wasLocked && unlocked) AnimateItemContainer();
}

void GameCustomizationItemElement::Show() {
    GetGameObject()->SetActive(true);
}

void GameCustomizationItemElement::Hide() {
    GetGameObject()->SetActive(false);
}

void GameCustomizationItemElement::AnimateItemContainer() {
    RectNode* container = _itemContainer.Get();
    if (!container) return;
    // Ends a squash still running, so quick taps do not leave two tweens driving one scale.
    Tweens::KillTweensOf(container);
    WeakRef<RectNode> weak(container);
    // Four moves of PressStep each: a quick squash, back, a smaller one, back.
    Tweens::Value(0, 4, 4 * PressStep,
                  [weak](float t) {
                      RectNode* n = weak.Get();
                      if (!n) return;
                      float scale = 1;
                      // The pieces meet at their ends: the scale is 0.9 at t = 1, 1 at t = 2, 0.95
                      // at t = 3 and 1 at t = 4.
                      if (t < 1)
                          scale = 1 - 0.1f * Eases::Evaluate(Ease::OutExpo, t);
                      else if (t < 2)
                          scale = 0.9f + 0.1f * (t - 1);
                      else if (t < 3)
                          scale = 1 - 0.05f * (t - 2);
                      else
                          scale = 0.95f + 0.05f * (t - 3);
                      n->SetScale(scale);
                  })
        .SetRealTime()
        .SetTarget(container)
        .OnKill([weak] {
            // A squash cut short would otherwise leave the container at an in-between scale such
            // as 0.95.
            if (RectNode* n = weak.Get()) n->SetScale(1);
        });
}

void GameCustomizationItemElement::OnPointerDown(const PointerEventData& /*e*/) {
    // Cleared on the press, so a drag that ended without a click cannot swallow the next tap.
    _dragCheck = false;
}

void GameCustomizationItemElement::OnPointerDrag(const PointerEventData& e) {
    // Without a pager that takes the swipe over, a drag still never counts as a tap.
    if (e.Dragging) _dragCheck = true;
}

void GameCustomizationItemElement::OnPointerClick(const PointerEventData& /*e*/) {
    if (_dragCheck) return;
    // Started before listeners run, so if one of them disables the tile, OnDisable still finds the
    // tween and ends it.
    AnimateItemContainer();
    Clicked.Raise(this);
}

void GameCustomizationItemElement::OnDisable() {
    PointerTarget::OnDisable();
    if (RectNode* container = _itemContainer.Get()) Tweens::KillTweensOf(container);
}

}  // namespace cubeisles
