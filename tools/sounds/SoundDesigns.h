#pragma once
// The game's sound effects, each made from a few lines of synthesis: tones, sweeps, filtered noise and
// envelopes. Everything is computed from the design alone (the noise comes from a fixed-seed generator
// of our own), so running the tool again gives the committed files back.

#include <string>
#include <vector>

#include "platform/audio/WavFile.h"

namespace soundgen {

/// One sound: its file name without ".wav", what it is for, and how it is made.
struct SoundDesign {
    std::string Name;
    std::string Purpose;
    cubeisles::PcmClip (*Make)();
};

/// Every sound the game ships, in a fixed order.
const std::vector<SoundDesign>& Designs();

/// Sample rate of every clip: plenty for short effects and half the bytes of CD rate.
constexpr int kSampleRate = 22050;

}  // namespace soundgen
