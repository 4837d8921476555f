/*
 * Keeps one image on the selected skin: enabling subscribes to the controller's ItemSelected event
 * and then draws the current selection, and disabling drops the subscription.
 */
#include "game/screens/SelectedCustomizationPreviewElement.h"

#include "game/economy/Customizations.h"
#include "game/screens/SkinPicture.h"
#include "platform/core/ReferenceMap.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

void SelectedCustomizationPreviewElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_previewImage);
}

void SelectedCustomizationPreviewElement::OnEnable() {
    Customizations* economy = Customizations::Current();
    Customizations::Controller* controller = economy ? economy->GetController() : nullptr;
    if (!controller) return;
    WeakRef<SelectedCustomizationPreviewElement> self(this);
    _selected = controller->ItemSelected.Subscribe([self](const CustomizationItem* item) {
        if (SelectedCustomizationPreviewElement* e = self.Get()) e->PreviewItem(item);
    });
    // A selection made while this was disabled was not heard here, so the picture catches up on
    // enabling.
    PreviewItem(controller->GetSelectedItem());
}

void SelectedCustomizationPreviewElement::OnDisable() {
    _selected.Reset();
}

void SelectedCustomizationPreviewElement::PreviewItem(const CustomizationItem* item) {
    UiImage* image = _previewImage.Get();
    // The id last drawn outlives a disable, so coming back with the same skin does not load its
    // picture again.
    if (!item || !image || item->Id() == _shown) return;
    _shown = item->Id();
    SkinPicture::Show(*image, _shown);
}

}  // namespace cubeisles
