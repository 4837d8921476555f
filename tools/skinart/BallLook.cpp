/*
 * Loads an island file, builds it with the real launcher parts, finds the sphere named
 * "Projectile" beneath it and copies out its material. This works on the engine's global state and
 * resets it before and after, so a scene the caller has running does not survive the call.
 */
#include "BallLook.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/world/IslandBehaviour.h"
#include "game/world/IslandFactory.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/ShooterParts.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"

namespace cubeisles::skinart {

std::optional<Material> GameBallMaterial(const std::string& islandFile) {
    std::ifstream in(islandFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<IslandTemplateData> data = ParseIslandTemplate(text.str(), islandFile, &error);
    if (!data) {
        std::fprintf(stderr, "skinart: cannot read %s: %s\n", islandFile.c_str(), error.c_str());
        return std::nullopt;
    }
    Engine::Reset();
    // Clear the builders first, then install the launcher parts, and only then build: the other
    // order would discard what was just installed.
    IslandFactory::ResetBuilders();
    ShooterParts::Install();
    IslandBehaviour* island = IslandFactory::BuildTemplate(*data);
    std::vector<SphereRenderer*> spheres;
    island->GetGameObject()->GetComponentsInChildren<SphereRenderer>(spheres, true);
    std::optional<Material> ball;
    for (SphereRenderer* s : spheres)
        if (s->GetGameObject()->Name() == "Projectile")
            ball = Renderer::Instance().GetMaterial(s->GetMaterial());
    // `ball` holds the material by value, so it outlives the scene, whereas `island` and `spheres`
    // must not be used from here on.
    Engine::Reset();
    IslandFactory::ResetBuilders();
    if (!ball) std::fprintf(stderr, "skinart: the launcher of %s has no ball\n", islandFile.c_str());
    return ball;
}

}  // namespace cubeisles::skinart
