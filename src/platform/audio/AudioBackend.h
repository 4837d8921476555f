#pragma once
// What plays the game's sounds: the device's mixer in a window run, a silent recorder headless and in
// tests. Game code never talks to one directly; it goes through Audio, which holds the player's sound
// switch and the per-sound spacing.

#include <filesystem>
#include <string>

namespace cubeisles {

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    /// Takes the clip at `file` as sound `name`; false (and logged) when it cannot be decoded.
    virtual bool Load(const std::string& name, const std::filesystem::path& file) = 0;
    /// Starts sound `name` once at `volume` (0..1) over whatever is playing.
    virtual void Play(const std::string& name, float volume) = 0;
    /// Stops everything playing (the switch turned off, the game quitting).
    virtual void StopAll() = 0;
};

}  // namespace cubeisles
