#pragma once
// The audio backend of a window run: SDL's mixer on the machine's sound device. Each Play takes a free
// channel (or the one playing longest) and sets its volume before the sound starts. A machine without a
// usable sound device leaves Open false, and the game goes on silent.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace cubeisles {

class MixerAudioBackend final : public IAudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    /// Opens the sound device; false (logged) when there is none to open.
    bool Open();
    bool IsOpen() const { return _open; }

    bool Load(const std::string& name, const std::filesystem::path& file) override;
    void Play(const std::string& name, float volume) override;
    void StopAll() override;

private:
    struct Chunk;
    void Close();

    bool _open = false;
    std::unordered_map<std::string, std::unique_ptr<Chunk>> _chunks;
};

}  // namespace cubeisles
