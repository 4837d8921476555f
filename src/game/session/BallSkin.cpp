/*
 * Puts the selected skin on the island's ball by following two chains of pointers, one to the skin
 * and one to the ball's renderer. Each link yields null if the one before it is null, so a single
 * test at the end covers both.
 */
#include "game/session/BallSkin.h"

#include "game/economy/Customizations.h"
#include "game/economy/SkinTexture.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/SphereRenderer.h"

namespace cubeisles {

void BallSkin::ApplySelected(IslandBehaviour* island) {
    Customizations* economy = Customizations::Current();
    Customizations::Controller* controller = economy ? economy->GetController() : nullptr;
    const CustomizationItem* skin = controller ? controller->GetSelectedItem() : nullptr;
    auto* shooter = island ? island->Shooter<ShooterBehaviour>() : nullptr;
    ProjectileBehaviour* ball = shooter ? shooter->projectile.Get() : nullptr;
    SphereRenderer* look = ball ? ball->GetGameObject()->GetComponent<SphereRenderer>() : nullptr;
    // A stored id the catalogue lacks leaves the ball as it is.
    if (!skin || !look) return;
    // A skin can only have come through economy, so the pointer is not null here.
    SkinTexture::Apply(*look, *skin, economy->Catalogue().Folder);
}

}  // namespace cubeisles
