/*
 * Records play requests instead of sounding them, and checks clips by decoding them. Loading and
 * playing share no state: a clip's samples are dropped after the check and only its name is kept,
 * while a request is appended without looking its name up.
 */
#include "platform/audio/SilentAudioBackend.h"

#include "platform/audio/WavFile.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/Time.h"

namespace cubeisles {

bool SilentAudioBackend::Load(const std::string& name, const std::filesystem::path& file) {
    PcmClip clip;
    std::string error;
    if (!WavFile::Read(file, clip, &error)) {
        PlatformLog::Write(LogKind::Warning, "[Audio] Sound " + PlatformLog::Excerpt(name) + " (" +
                                                 PlatformLog::Excerpt(file.string()) +
                                                 ") is unusable: " + error);
        return false;
    }
    // A set, so loading the same name again leaves one entry.
    _loaded.insert(name);
    return true;
}

void SilentAudioBackend::Play(const std::string& name, float volume) {
    _played.push_back({name, volume, Time::GameTime()});
}

int SilentAudioBackend::Count(const std::string& name) const {
    int n = 0;
    for (const PlayedSound& s : _played) n += s.Name == name ? 1 : 0;
    return n;
}

void SilentAudioBackend::Clear() {
    _played.clear();
    _loaded.clear();
}

}  // namespace cubeisles
