#pragma once
// The names of the game's sounds (the clips in content/sounds, made by tools/sounds) and how closely each
// repeating one may follow itself. Every part of the game that plays a sound takes its name from here.

namespace cubeisles {

struct GameSound {
    static constexpr const char* Launch = "launch";
    static constexpr const char* Blast = "blast";
    static constexpr const char* Land = "land";
    static constexpr const char* Firework = "firework";
    static constexpr const char* Key = "key";
    static constexpr const char* CrystalCount = "crystal_count";
    static constexpr const char* CrystalLand = "crystal_land";
    static constexpr const char* Button = "button";
    static constexpr const char* Victory = "victory";
    static constexpr const char* GameOver = "gameover";

    /// Every name above, for the check that each one ships.
    static constexpr const char* All[] = {Launch,       Blast,       Land,   Firework, Key,
                                          CrystalCount, CrystalLand, Button, Victory,  GameOver};

    /// Least real seconds between two landing sounds: a collapsing island patters, it does not roar.
    static constexpr float LandSpacing = 0.07f;
    /// Least real seconds between two ticks of a counting number.
    static constexpr float CountSpacing = 0.06f;
    /// Least real seconds between two crystals landing on the balance.
    static constexpr float CrystalLandSpacing = 0.05f;
};

}  // namespace cubeisles
