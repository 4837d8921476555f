// soundgen: writes the game's sound effects (content/sounds) from the designs in SoundDesigns.cpp, or
// checks that the committed files are what the designs make.
//
//   soundgen --out content/sounds     write every sound
//   soundgen --check content/sounds   compare the files with the designs (exit 1 on a difference)
//   soundgen --list                   name, length and purpose of every sound

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SoundDesigns.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: soundgen --out DIR | --check DIR | --list\n");
    return 2;
}

/// Largest difference between two clips' samples; -1 when their rates or lengths differ.
int Difference(const cubeisles::PcmClip& a, const cubeisles::PcmClip& b) {
    if (a.SampleRate != b.SampleRate || a.Samples.size() != b.Samples.size()) return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.Samples.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(a.Samples[i]) - static_cast<int>(b.Samples[i])));
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    if (mode == "--list") {
        for (const auto& d : soundgen::Designs()) {
            const cubeisles::PcmClip clip = d.Make();
            std::printf("%-14s %5.2f s  %s\n", d.Name.c_str(), clip.Seconds(), d.Purpose.c_str());
        }
        return 0;
    }
    if (argc < 3) return Usage();
    const std::filesystem::path dir = argv[2];
    if (mode == "--out") {
        std::filesystem::create_directories(dir);
        std::size_t bytes = 0;
        for (const auto& d : soundgen::Designs()) {
            const cubeisles::PcmClip clip = d.Make();
            const auto path = dir / (d.Name + ".wav");
            if (!cubeisles::WavFile::Write(path, clip)) {
                std::fprintf(stderr, "soundgen: %s cannot be written\n", path.string().c_str());
                return 1;
            }
            bytes += cubeisles::WavFile::Encode(clip).size();
        }
        std::printf("soundgen: wrote %zu sounds, %zu bytes, to %s\n", soundgen::Designs().size(), bytes,
                    dir.string().c_str());
        return 0;
    }
    if (mode == "--check") {
        int faults = 0;
        for (const auto& d : soundgen::Designs()) {
            cubeisles::PcmClip committed;
            std::string error;
            const auto path = dir / (d.Name + ".wav");
            if (!cubeisles::WavFile::Read(path, committed, &error)) {
                std::fprintf(stderr, "soundgen: %s: %s\n", path.string().c_str(), error.c_str());
                ++faults;
                continue;
            }
            // A sample or two of rounding between maths libraries is no change of design.
            const int diff = Difference(committed, d.Make());
            if (diff < 0 || diff > 2) {
                std::fprintf(stderr, "soundgen: %s differs from its design (regenerate with --out)\n",
                             path.string().c_str());
                ++faults;
            }
        }
        if (faults == 0)
            std::printf("soundgen: %zu sounds match their designs\n", soundgen::Designs().size());
        return faults == 0 ? 0 : 1;
    }
    return Usage();
}
