#pragma once
// The game's own ball: its material read from a launcher built the way the game builds it, so the
// plain skin and every thumbnail follow the ball the player shoots.

#include <optional>
#include <string>

#include "platform/render/Material.h"

namespace cubeisles::skinart {

/// The projectile's material on the launcher of the island file `islandFile`; none (and the reason on
/// the console) when the file cannot be read or its launcher has no ball.
std::optional<Material> GameBallMaterial(const std::string& islandFile);

}  // namespace cubeisles::skinart
