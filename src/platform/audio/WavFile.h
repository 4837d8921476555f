#pragma once
// Sound clips as the game ships them: 16-bit PCM mono RIFF/WAVE files. Reading checks every header field
// it relies on, so a damaged or foreign file is refused with a reason instead of being played as noise;
// writing gives the same bytes for the same samples on every machine.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cubeisles {

/// One clip: mono samples at a sample rate.
struct PcmClip {
    int SampleRate = 22050;             ///< samples per second
    std::vector<std::int16_t> Samples;  ///< one channel
    /// Length in seconds.
    double Seconds() const { return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0; }
};

class WavFile {
public:
    /// The file's bytes for `clip` (a 44-byte header, then the little-endian samples).
    static std::vector<std::uint8_t> Encode(const PcmClip& clip);
    /// Reads 16-bit PCM mono from `bytes`; false with `error` set when they are not such a file.
    static bool Decode(const std::vector<std::uint8_t>& bytes, PcmClip& clip, std::string* error = nullptr);
    /// Encode and write; false when the file cannot be written.
    static bool Write(const std::filesystem::path& path, const PcmClip& clip);
    /// Read and decode; false with `error` set when the file is missing, unreadable or not such a file.
    static bool Read(const std::filesystem::path& path, PcmClip& clip, std::string* error = nullptr);
};

}  // namespace cubeisles
