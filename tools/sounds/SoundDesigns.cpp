#include "SoundDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

/// xorshift32 with a fixed seed per sound: noise that is the same on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 1) {}
    /// Uniform in [-1, 1).
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t _state;
};

/// A one-pole low-pass: cheap and enough to turn white noise into rumble or hiss.
class LowPass {
public:
    double Step(double in, double cutoffHz) {
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
        _y += a * (in - _y);
        return _y;
    }

private:
    double _y = 0;
};

/// A sine oscillator whose frequency may change per sample without clicks.
class Tone {
public:
    double Step(double hz) {
        _phase += 2.0 * kPi * hz / kRate;
        if (_phase > 2.0 * kPi) _phase -= 2.0 * kPi;
        return std::sin(_phase);
    }

private:
    double _phase = 0;
};

/// Rises in `attack` seconds, then decays exponentially with time constant `decay`.
double Envelope(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

/// Renders `seconds` of `voice(t)` into a clip, normalised so that its loudest sample sits at `peak`,
/// with a short fade at the end so that no clip stops on a click.
template <class Voice>
cubeisles::PcmClip Render(double seconds, double peak, Voice voice) {
    const auto count = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> samples(count);
    double loudest = 1e-9;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = voice(static_cast<double>(i) / kRate);
        loudest = std::max(loudest, std::fabs(samples[i]));
    }
    const std::size_t fade = std::min<std::size_t>(count, static_cast<std::size_t>(0.01 * kRate));
    cubeisles::PcmClip clip;
    clip.SampleRate = kSampleRate;
    clip.Samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = samples[i] / loudest * peak;
        if (i + fade >= count) v *= static_cast<double>(count - i) / static_cast<double>(fade);
        clip.Samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return clip;
}

/// A note with a couple of soft harmonics: a bell-like tone for chimes and stings.
double Bell(Tone& a, Tone& b, Tone& c, double hz) {
    return a.Step(hz) + 0.35 * b.Step(hz * 2.0) + 0.12 * c.Step(hz * 3.01);
}

cubeisles::PcmClip Launch() {
    Noise noise(11);
    LowPass hiss;
    Tone tone;
    // A rubber-band twang: a sweep up with a puff of air behind it.
    return Render(0.3, 0.8, [&](double t) {
        const double sweep = 240.0 + 900.0 * std::min(1.0, t / 0.16);
        const double body = tone.Step(sweep) * Envelope(t, 0.006, 0.07);
        const double air = hiss.Step(noise.Next(), 1800.0 + 3000.0 * t) * Envelope(t, 0.02, 0.09);
        return body * 0.7 + air * 1.4;
    });
}

cubeisles::PcmClip Blast() {
    Noise noise(23);
    LowPass rumble, rumbleDeeper, crack;
    Tone thump;
    // A deep boom: a falling sub thump, a rumble of low noise that dies slowly (two poles, so that it
    // rumbles rather than hisses), a crack on top.
    return Render(1.2, 0.95, [&](double t) {
        const double pitch = 38.0 + 70.0 * std::exp(-t / 0.12);
        const double sub = thump.Step(pitch) * Envelope(t, 0.004, 0.28);
        const double cutoff = 160.0 + 900.0 * std::exp(-t / 0.15);
        const double low =
            rumbleDeeper.Step(rumble.Step(noise.Next(), cutoff), cutoff) * Envelope(t, 0.01, 0.38);
        const double top = crack.Step(noise.Next(), 5000.0) * Envelope(t, 0.001, 0.035);
        return sub * 0.9 + low * 6.0 + top * 0.8;
    });
}

cubeisles::PcmClip Land() {
    Noise noise(37);
    LowPass knock;
    Tone tone;
    // A wooden tock: a short falling tone and a knock of filtered noise.
    return Render(0.12, 0.7, [&](double t) {
        const double body = tone.Step(210.0 - 500.0 * t) * Envelope(t, 0.002, 0.03);
        const double hit = knock.Step(noise.Next(), 2400.0) * Envelope(t, 0.001, 0.012);
        return body + hit * 1.5;
    });
}

cubeisles::PcmClip Firework() {
    Noise noise(41);
    Noise sparks(43);
    LowPass pop, crackle;
    // A pop, then a crackle of sparks: sparse clicks that thin out as the burst fades.
    return Render(0.8, 0.75, [&](double t) {
        const double bang = pop.Step(noise.Next(), 1400.0) * Envelope(t, 0.002, 0.05);
        const double chance = 0.03 * std::exp(-t / 0.3);
        const double spark = (sparks.Next() * 0.5 + 0.5) < chance ? sparks.Next() : 0.0;
        const double fizz = crackle.Step(spark * 6.0, 6000.0) * (t > 0.06 ? 1.0 : 0.0);
        return bang * 2.0 + fizz;
    });
}

cubeisles::PcmClip Key() {
    Tone a1, b1, c1, a2, b2, c2;
    // Two bright chime notes a fifth apart (E6, B6).
    return Render(0.55, 0.7, [&](double t) {
        const double first = Bell(a1, b1, c1, 1318.5) * Envelope(t, 0.003, 0.12);
        const double second = t < 0.09 ? 0.0 : Bell(a2, b2, c2, 1975.5) * Envelope(t - 0.09, 0.003, 0.16);
        return first + second;
    });
}

cubeisles::PcmClip CrystalCount() {
    Tone tone;
    // A tiny glassy tick, played many times a second while a number counts.
    return Render(0.045, 0.45, [&](double t) { return tone.Step(2350.0) * Envelope(t, 0.001, 0.01); });
}

cubeisles::PcmClip CrystalLand() {
    Tone a, b, c, d;
    // A sparkle: two high partials that shimmer against each other.
    return Render(0.25, 0.6, [&](double t) {
        return (a.Step(1760.0) + 0.7 * b.Step(2640.0) + 0.3 * c.Step(3525.0) + 0.2 * d.Step(1766.0)) *
               Envelope(t, 0.002, 0.06);
    });
}

cubeisles::PcmClip ButtonPress() {
    Noise noise(53);
    LowPass click;
    Tone tone;
    // A soft round pop, short enough not to get in the way of what the button does.
    return Render(0.08, 0.6, [&](double t) {
        const double body = tone.Step(520.0 + 380.0 * std::exp(-t / 0.01)) * Envelope(t, 0.002, 0.022);
        const double tick = click.Step(noise.Next(), 3000.0) * Envelope(t, 0.0005, 0.004);
        return body + tick * 0.6;
    });
}

cubeisles::PcmClip Victory() {
    // A rising major arpeggio (C5 E5 G5) that lands on a held C6 chord.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    Tone tones[4][3];
    Tone chordE[3], chordG[3];
    return Render(1.5, 0.8, [&](double t) {
        double v = 0;
        for (int n = 0; n < 4; ++n) {
            const double start = 0.11 * n;
            if (t < start) continue;
            const double decay = n == 3 ? 0.45 : 0.12;
            v += Bell(tones[n][0], tones[n][1], tones[n][2], notes[n]) * Envelope(t - start, 0.004, decay);
        }
        if (t >= 0.33) {
            const double held = Envelope(t - 0.33, 0.01, 0.45);
            v += 0.6 * held * Bell(chordE[0], chordE[1], chordE[2], 1318.5);
            v += 0.5 * held * Bell(chordG[0], chordG[1], chordG[2], 1568.0);
        }
        return v;
    });
}

cubeisles::PcmClip GameOver() {
    // Three falling notes (G4 E4 C4), the last one bending down: a friendly "oh no", not a buzzer.
    const double notes[] = {392.0, 329.63, 261.63};
    Tone tones[3][3];
    return Render(1.3, 0.75, [&](double t) {
        double v = 0;
        for (int n = 0; n < 3; ++n) {
            const double start = 0.2 * n;
            if (t < start) continue;
            const double local = t - start;
            const double bend = n == 2 ? 1.0 - 0.06 * std::min(1.0, local / 0.6) : 1.0;
            const double decay = n == 2 ? 0.4 : 0.16;
            v += Bell(tones[n][0], tones[n][1], tones[n][2], notes[n] * bend) * Envelope(local, 0.01, decay);
        }
        return v;
    });
}

}  // namespace

const std::vector<SoundDesign>& Designs() {
    static const std::vector<SoundDesign> designs = {
        {"launch", "the ball leaves the launcher", Launch},
        {"blast", "the ball blows an island apart (played louder the more cubes move)", Blast},
        {"land", "blasted cubes hitting the ground (spaced out by the game)", Land},
        {"firework", "a pair of firework bursts along the transition band", Firework},
        {"key", "a loot-box key collected", Key},
        {"crystal_count", "a counter of crystals going up", CrystalCount},
        {"crystal_land", "a flying crystal reaching the balance", CrystalLand},
        {"button", "a button pressed", ButtonPress},
        {"victory", "the level-completed popup", Victory},
        {"gameover", "the game-over popup", GameOver},
    };
    return designs;
}

}  // namespace soundgen
