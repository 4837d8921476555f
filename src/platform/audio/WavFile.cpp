/*
 * Converts between clips and WAVE bytes. Write and Read are file wrappers around Encode and
 * Decode, so the format rules live in those two alone. Multi-byte values are put together byte by
 * byte, least significant first, so the result does not depend on the machine's byte order. The
 * Get helpers and TagAt do no bounds checks; Decode makes sure of the range before it calls them.
 */
#include "platform/audio/WavFile.h"

#include <fstream>
#include <iterator>

namespace cubeisles {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}
bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    for (int i = 0; i < 4; ++i)
        if (b[at + static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}
// Returns false so that a caller can set the reason and refuse in one statement.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::vector<std::uint8_t> WavFile::Encode(const PcmClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.Samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.SampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts all that follows this field: the 44-byte header less 8, plus the data. Three samples
    // make 36 + 6 = 42.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    // Bytes per second, two for each mono sample: 44100 at a rate of 22050.
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The cast keeps the bit pattern, so -2 is written as the bytes FE FF.
    for (std::int16_t s : clip.Samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

// Walks the chunks up to the first data chunk, which ends the read. A refusal after the format
// chunk leaves the new sample rate in the clip.
bool WavFile::Decode(const std::vector<std::uint8_t>& bytes, PcmClip& clip, std::string* error) {
    if (bytes.size() < 12 || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE"))
        return Fail(error, "not a RIFF/WAVE file");
    bool haveFormat = false;
    std::size_t at = 12;
    // Chunks in any order; others (LIST, fact) are skipped. Sizes are checked against what is left, so
    // a lying header cannot send a read past the end.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared with what is left rather than added to the position, so a huge size cannot
        // overflow; the loop condition keeps body within the file.
        if (size > bytes.size() - body) return Fail(error, "a chunk runs past the end of the file");
        if (TagAt(bytes, at, "fmt ")) {
            if (size < 16) return Fail(error, "the format chunk is too short");
            if (Get16(bytes, body) != 1) return Fail(error, "not PCM");
            if (Get16(bytes, body + 2) != 1) return Fail(error, "not mono");
            if (Get16(bytes, body + 14) != 16) return Fail(error, "not 16-bit");
            const std::uint32_t rate = Get32(bytes, body + 4);
            if (rate < 8000 || rate > 192000) return Fail(error, "an implausible sample rate");
            clip.SampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            if (!haveFormat) return Fail(error, "sample data before the format");
            // An odd last byte is dropped: size 5 gives two samples.
            clip.Samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.Samples.size(); ++i)
                clip.Samples[i] = static_cast<std::int16_t>(Get16(bytes, body + 2 * i));
            return true;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: body 20 and size
        // 5 lead to 26.
        at = body + size + (size & 1);
    }
    return Fail(error, haveFormat ? "no sample data" : "no format chunk");
}

bool WavFile::Write(const std::filesystem::path& path, const PcmClip& clip) {
    const std::vector<std::uint8_t> bytes = Encode(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WavFile::Read(const std::filesystem::path& path, PcmClip& clip, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot be opened");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return Decode(bytes, clip, error);
}

}  // namespace cubeisles
