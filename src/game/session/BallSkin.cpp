#include "game/session/BallSkin.h"

#include "game/economy/Customizations.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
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
    ApplySkinTexture(*look, *skin, economy->Catalogue().Folder);
}

void BallSkin::ApplySkinTexture(SphereRenderer& ball, const CustomizationItem& skin,
                                const std::filesystem::path&) {
    Material material = Renderer::Instance().GetMaterial(ball.GetMaterial());
    // The skin's main colour until the renderer's materials carry textures; its texture is
    // skin.Texture() under the folder. The renderer hands out one material for equal looks, so every
    // ball wearing the skin shares it.
    material.Albedo = skin.Color();
    ball.SetMaterial(Renderer::Instance().CreateMaterial(material));
}

}  // namespace cubeisles
