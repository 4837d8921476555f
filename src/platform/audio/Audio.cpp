#include "platform/audio/Audio.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace cubeisles {
namespace {

struct AudioState {
    IAudioBackend* Backend = nullptr;
    SilentAudioBackend Silent;
    std::function<bool()> Switch;
    std::unordered_map<std::string, double> LastStart;  ///< real time of each sound's last start
    bool ResetHooked = false;
};

AudioState& State() {
    static AudioState state;
    if (!state.ResetHooked) {
        state.ResetHooked = true;
        // A reset starts a fresh game: nothing recorded, no spacing carried over. The switch stays with
        // whoever connected it (the player record connects and disconnects it with itself).
        Engine::AddResetHook([] {
            AudioState& s = State();
            s.Silent.ClearPlayed();
            s.LastStart.clear();
        });
    }
    return state;
}

}  // namespace

bool Audio::Play(const std::string& name, float volume, float minSpacing) {
    AudioState& state = State();
    if (!IsOn()) return false;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume <= 0) return false;
    const double now = Time::RealTime();
    auto last = state.LastStart.find(name);
    if (minSpacing > 0 && last != state.LastStart.end() && now - last->second < minSpacing - 1e-6)
        return false;
    state.LastStart[name] = now;
    Backend().Play(name, volume);
    return true;
}

int Audio::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // A content folder without sounds (a test's, a stripped build's) simply plays silent.
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    // In name order, so that the same folder loads the same way on every file system.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".wav") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files) loaded += Backend().Load(file.stem().string(), file) ? 1 : 0;
    return loaded;
}

void Audio::SetSoundSwitch(std::function<bool()> isOn) {
    State().Switch = std::move(isOn);
}

bool Audio::IsOn() {
    const AudioState& state = State();
    return !state.Switch || state.Switch();
}

IAudioBackend& Audio::Backend() {
    AudioState& state = State();
    return state.Backend ? *state.Backend : state.Silent;
}

void Audio::SetBackend(IAudioBackend* backend) {
    State().Backend = backend;
}

SilentAudioBackend& Audio::Silent() {
    return State().Silent;
}

}  // namespace cubeisles
