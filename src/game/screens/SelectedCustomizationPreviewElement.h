#pragma once
// A picture of the worn skin that follows the selection while it is on screen: the customization
// panel's large ball at the top. Without customizations it keeps its authored look.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class CustomizationItem;
class UiImage;

struct SelectedCustomizationPreviewSettings {
    WeakRef<UiImage> _previewImage;
};

class SelectedCustomizationPreviewElement : public Component, public SelectedCustomizationPreviewSettings {
    CUBEISLES_COMPONENT(SelectedCustomizationPreviewElement)
public:
    using Settings = SelectedCustomizationPreviewSettings;

    SelectedCustomizationPreviewElement() = default;

    /// Shows `item`; none leaves the picture as it is.
    void PreviewItem(const CustomizationItem* item);
    /// The skin shown, -1 before the first.
    int ShownId() const { return _shown; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    Subscription _selected{};
    int _shown = -1;
};

}  // namespace cubeisles
