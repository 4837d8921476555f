#pragma once
// An object that wears the selected skin on its ball renderer, whenever it was made: it waits until the
// economy has been assembled and one physics step more, then takes the selection and follows every
// change of it. Without customizations it keeps its authored look.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace cubeisles {

class CustomizationItem;
class SphereRenderer;

struct CustomizableObjectSettings {
    WeakRef<SphereRenderer> _renderer;  ///< none: the one on this object
};

class CustomizableObject : public Component, public CustomizableObjectSettings {
    CUBEISLES_COMPONENT(CustomizableObject)
public:
    using Settings = CustomizableObjectSettings;

    CustomizableObject() = default;

    /// Puts `item` on the renderer; none leaves it as it is.
    void SetSkin(const CustomizationItem* item);
    /// The skin worn, -1 before the first.
    int WornId() const { return _worn; }
    /// Whether it follows the selection yet.
    bool Following() const { return static_cast<bool>(_selected); }

protected:
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void Follow();

    Subscription _selected{};
    int _worn = -1;
};

}  // namespace cubeisles
