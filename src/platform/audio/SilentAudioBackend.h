#pragma once
// The audio backend of headless runs and tests: it plays nothing and writes down what would have played
// (which sound, how loud, at what game time), so a test can check the game's sounds like its events.
// Loading still decodes each clip, so a broken file shows in a headless run as in a window.

#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace cubeisles {

/// One sound a SilentAudioBackend was asked to play.
struct PlayedSound {
    std::string Name;
    float Volume = 1;     ///< 0..1
    double GameTime = 0;  ///< game seconds when it started
};

class SilentAudioBackend final : public IAudioBackend {
public:
    bool Load(const std::string& name, const std::filesystem::path& file) override;
    void Play(const std::string& name, float volume) override;
    void StopAll() override {}

    /// Every sound asked for so far, in order (also those never loaded: a request is what is checked).
    const std::vector<PlayedSound>& Played() const { return _played; }
    /// How many times `name` was asked for.
    int Count(const std::string& name) const;
    /// The sounds loaded so far, by name.
    const std::set<std::string>& Loaded() const { return _loaded; }
    /// Forgets what was played (the loaded names stay).
    void ClearPlayed() { _played.clear(); }
    /// Forgets everything.
    void Clear();

private:
    std::vector<PlayedSound> _played;
    std::set<std::string> _loaded;
};

}  // namespace cubeisles
