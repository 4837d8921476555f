#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/PlatformLog.h"

namespace cubeisles {
namespace {
constexpr int kFrequency = 44100;
// Short sounds over each other (a blast, landings, a firework pair): enough voices that none is cut short.
constexpr int kChannels = 16;
// About 12 ms of latency at 44.1 kHz: a tap on a button is heard with it.
constexpr int kBufferFrames = 512;
}  // namespace

struct MixerAudioBackend::Chunk {
    Mix_Chunk* Data = nullptr;
    ~Chunk() {
        if (Data) Mix_FreeChunk(Data);
    }
};

MixerAudioBackend::MixerAudioBackend() = default;

MixerAudioBackend::~MixerAudioBackend() {
    Close();
}

bool MixerAudioBackend::Open() {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PlatformLog::Write(LogKind::Info,
                           std::string("[Audio] No sound device, playing silent: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        PlatformLog::Write(
            LogKind::Info,
            std::string("[Audio] The sound device did not open, playing silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    _open = true;
    return true;
}

void MixerAudioBackend::Close() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    _chunks.clear();  // before the device closes: a chunk is freed by the mixer that made it
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

bool MixerAudioBackend::Load(const std::string& name, const std::filesystem::path& file) {
    if (!_open) return false;
    Mix_Chunk* data = Mix_LoadWAV(file.string().c_str());
    if (!data) {
        PlatformLog::Write(LogKind::Warning, "[Audio] Sound " + PlatformLog::Excerpt(name) + " (" +
                                                 PlatformLog::Excerpt(file.string()) +
                                                 ") is unusable: " + Mix_GetError());
        return false;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->Data = data;
    if (auto old = _chunks.find(name); old != _chunks.end()) Mix_HaltChannel(-1);
    _chunks[name] = std::move(chunk);
    return true;
}

void MixerAudioBackend::Play(const std::string& name, float volume) {
    if (!_open) return;
    auto found = _chunks.find(name);
    if (found == _chunks.end()) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    // Set before the start, so that the first samples already play at the asked volume.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, found->second->Data, 0);
}

void MixerAudioBackend::StopAll() {
    if (_open) Mix_HaltChannel(-1);
}

}  // namespace cubeisles
