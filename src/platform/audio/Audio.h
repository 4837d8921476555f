#pragma once
// The game's one door to sound. Play asks the current backend for a sound unless the player's sound
// switch is off; a sound may ask for a least spacing between its starts, so that a hundred cubes landing
// in one step give a patter rather than a wall of noise. The backend is the silent recorder until a
// window run installs the device's mixer.

#include <filesystem>
#include <functional>
#include <string>

namespace cubeisles {

class IAudioBackend;
class SilentAudioBackend;

class Audio {
public:
    /// Plays `name` at `volume` (clamped to 0..1) unless the switch is off, the volume is 0, or the same
    /// sound started less than `minSpacing` real seconds ago. True when it was handed to the backend.
    static bool Play(const std::string& name, float volume = 1.0f, float minSpacing = 0.0f);
    /// Loads every .wav clip of `folder` under its file name without the extension ("blast.wav":
    /// "blast"); returns how many loaded. A missing folder loads none (the game plays silent).
    static int LoadFolder(const std::filesystem::path& folder);

    /// The player's sound switch, read at every Play; on until one is connected.
    static void SetSoundSwitch(std::function<bool()> isOn);
    static bool IsOn();

    /// The backend in use: the one set, else the silent recorder.
    static IAudioBackend& Backend();
    /// Replaces the backend (the window run's mixer, a test's stand-in); none restores the silent one.
    static void SetBackend(IAudioBackend* backend);
    /// The silent recorder, to read what would have played.
    static SilentAudioBackend& Silent();
};

}  // namespace cubeisles
