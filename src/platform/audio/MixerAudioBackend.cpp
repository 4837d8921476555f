#include "platform/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/MixerLibrary.h"
#include "platform/core/PlatformLog.h"
#include "platform/desktop/SdlLibrary.h"

namespace cubeisles {
namespace {
// The clips' own format (16-bit mono at 22.05 kHz): mixed as they are, they are held as they are, where
// 44.1 kHz stereo held each four times over (3 MB more with a sound device) for nothing to hear.
constexpr int kFrequency = 22050;
constexpr int kOutputChannels = 1;
// Short sounds over each other (a blast, landings, a firework pair): enough voices that none is cut short.
constexpr int kChannels = 16;
// About 12 ms of latency: a tap on a button is heard with it.
constexpr int kBufferFrames = 256;

// Only called once Open has found both libraries.
const SdlLibrary& Sdl() {
    return *SdlLibrary::Get();
}
const MixerLibrary& Mixer() {
    return *MixerLibrary::Get();
}
}  // namespace

struct MixerAudioBackend::Chunk {
    Mix_Chunk* Data = nullptr;
    ~Chunk() {
        if (Data) Mixer().Mix_FreeChunk(Data);
    }
};

MixerAudioBackend::MixerAudioBackend() = default;

MixerAudioBackend::~MixerAudioBackend() {
    Close();
}

bool MixerAudioBackend::Open() {
    if (_open) return true;
    std::string unavailable;
    if (!SdlLibrary::Get(&unavailable)) {
        PlatformLog::Write(LogKind::Info, "[Audio] No sound library, playing silent: " + unavailable);
        return false;
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PlatformLog::Write(LogKind::Info,
                           std::string("[Audio] No sound device, playing silent: ") + Sdl().SDL_GetError());
        return false;
    }
    // The device is asked for before the mixer is loaded: the mixer brings its decoders' libraries
    // (some thirty, 3 MB resident), which a machine without sound would hold for nothing.
    SDL_AudioSpec want{};
    want.freq = kFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kBufferFrames;
    // Each way of staying silent after the audio subsystem started: said once, the subsystem stopped.
    const auto silent = [](const char* why, const std::string& detail) {
        PlatformLog::Write(LogKind::Info, std::string("[Audio] ") + why + ", playing silent: " + detail);
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    const SDL_AudioDeviceID probe = Sdl().SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (probe == 0) return silent("The sound device did not open", Sdl().SDL_GetError());
    Sdl().SDL_CloseAudioDevice(probe);
    if (!MixerLibrary::Get(&unavailable)) return silent("No sound library", unavailable);
    if (Mixer().Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0)
        return silent("The sound device did not open", Sdl().SDL_GetError());
    Mixer().Mix_AllocateChannels(kChannels);
    _open = true;
    return true;
}

void MixerAudioBackend::Close() {
    if (!_open) return;
    Mixer().Mix_HaltChannel(-1);
    _chunks.clear();  // before the device closes: a chunk is freed by the mixer that made it
    Mixer().Mix_CloseAudio();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

bool MixerAudioBackend::Load(const std::string& name, const std::filesystem::path& file) {
    if (!_open) return false;
    Mix_Chunk* data = Mixer().Mix_LoadWAV(file.string().c_str());
    if (!data) {
        PlatformLog::Write(LogKind::Warning, "[Audio] Sound " + PlatformLog::Excerpt(name) + " (" +
                                                 PlatformLog::Excerpt(file.string()) +
                                                 ") is unusable: " + Sdl().SDL_GetError());
        return false;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->Data = data;
    if (auto old = _chunks.find(name); old != _chunks.end()) Mixer().Mix_HaltChannel(-1);
    _chunks[name] = std::move(chunk);
    return true;
}

void MixerAudioBackend::Play(const std::string& name, float volume) {
    if (!_open) return;
    auto found = _chunks.find(name);
    if (found == _chunks.end()) return;
    int channel = Mixer().Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mixer().Mix_GroupOldest(-1);
        if (channel < 0) return;
        Mixer().Mix_HaltChannel(channel);
    }
    // Set before the start, so that the first samples already play at the asked volume.
    Mixer().Mix_Volume(channel,
                       static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mixer().Mix_PlayChannel(channel, found->second->Data, 0);
}

void MixerAudioBackend::StopAll() {
    if (_open) Mixer().Mix_HaltChannel(-1);
}

}  // namespace cubeisles
