#include "game/economy/CustomizableObject.h"

#include "game/economy/Customizations.h"
#include "game/economy/SkinTexture.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/render/SphereRenderer.h"
#include "platform/routines/RoutineRunner.h"

namespace cubeisles {

void CustomizableObject::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_renderer);
}

void CustomizableObject::Start() {
    // Made after the economy (the shop's preview, first shown when the shop opens): dressed at once, so
    // that its first picture already wears the skin.
    if (Customizations* economy = Customizations::Current(); economy && economy->Repository()) {
        Follow();
        return;
    }
    WeakRef<CustomizableObject> self(this);
    auto run = [](WeakRef<CustomizableObject> me) -> Routine {
        // The economy is assembled when the game has initialized; an object made earlier waits for it.
        const Wait ready = Wait::Until([] {
            Customizations* economy = Customizations::Current();
            return economy && economy->Repository();
        });
        co_yield ready;
        const Wait step = Wait::GameSeconds(Time::FixedDeltaTime());
        co_yield step;
        if (CustomizableObject* o = me.Get()) o->Follow();
    };
    // Not hosted: an object switched off meanwhile (a closed preview) still takes the skin it will show.
    RoutineRunner::Instance().Start(run(self));
}

void CustomizableObject::Follow() {
    Customizations* economy = Customizations::Current();
    Customizations::Controller* controller = economy ? economy->GetController() : nullptr;
    if (!controller) return;
    WeakRef<CustomizableObject> self(this);
    _selected = controller->ItemSelected.Subscribe([self](const CustomizationItem* item) {
        if (CustomizableObject* o = self.Get()) o->SetSkin(item);
    });
    SetSkin(controller->GetSelectedItem());
}

void CustomizableObject::SetSkin(const CustomizationItem* item) {
    Customizations* economy = Customizations::Current();
    SphereRenderer* renderer = _renderer.Get();
    if (!renderer) renderer = GetGameObject()->GetComponent<SphereRenderer>();
    if (!item || !renderer || !economy) return;
    _worn = item->Id();
    SkinTexture::Apply(*renderer, *item, economy->Catalogue().Folder);
}

void CustomizableObject::OnDestroy() {
    _selected.Reset();
}

}  // namespace cubeisles
