#include "game/economy/SkinTexture.h"

#include <map>
#include <string>

#include "game/economy/CustomizationItem.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"

namespace cubeisles {

void SkinTexture::Apply(SphereRenderer& ball, const CustomizationItem& skin,
                        const std::filesystem::path& folder) {
    // Each skin's picture is read once; the renderer hands out one texture for equal pictures and one
    // material for equal looks, so every ball wearing the skin shares both.
    static std::map<std::string, TextureId> loaded;
    const std::string file = (folder / skin.Texture()).string();
    auto it = loaded.find(file);
    if (it == loaded.end())
        it = loaded.emplace(file, Renderer::Instance().CreateTexture(Image::LoadPng(file))).first;
    Material material = Renderer::Instance().GetMaterial(ball.GetMaterial());
    if (it->second != 0) {
        // The texture carries the skin's colours; a white base keeps them true.
        material.Albedo = Color{1, 1, 1, material.Albedo.a};
        material.Texture = it->second;
    } else {
        // A picture that cannot be read (already logged) leaves the skin's main colour.
        material.Albedo = skin.Color();
        material.Texture = 0;
    }
    ball.SetMaterial(Renderer::Instance().CreateMaterial(material));
}

}  // namespace cubeisles
