#pragma once
// A one-shot burst of glowing particles, optionally with a short flash, fired with Play() at the
// object's position or at a given point. The renderer advances and draws only the bursts that are
// enabled on active objects; an idle burst costs nothing.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/FreshOnCopy.h"

namespace cubeisles {

class ParticleBurst : public Component {
    CUBEISLES_COMPONENT(ParticleBurst)
public:
    int Count = 36;         ///< particles per Play
    float MinSpeed = 4.0f;  ///< initial speed range, units per second
    float MaxSpeed = 11.0f;
    float UpwardBias = 0.35f;  ///< added to each random direction's Y before normalizing
    float Lifetime = 0.9f;     ///< seconds; each particle lives 60-100 % of it
    float StartSize = 0.45f;   ///< radius at birth; shrinks to zero over the life
    float Gravity = 9.0f;      ///< units per second squared, downwards
    float Drag = 1.6f;         ///< fraction of speed lost per second
    float Glow = 0.55f;        ///< whitening of each particle's centre
    std::vector<Color> Colors{Color::Hex(0xFFD93D), Color::Hex(0xFF8A3D), Color::Hex(0xFFFFFF)};
    float FlashSize = 0.0f;  ///< radius of the flash at its largest (0: no flash)
    float FlashDuration = 0.18f;
    Color FlashColor = Color::Hex(0xFFF6D8);

    ParticleBurst() = default;
    // A copy shares the settings but none of the particles in flight.
    ParticleBurst(const ParticleBurst&) = default;

    /// Fires at the object's world position; does nothing while the burst is not enabled on an active object.
    void Play();
    /// Fires at a world point.
    void Play(Vector3 at);
    /// Particles or flash still visible.
    bool IsPlaying() const { return !_state->Particles.empty() || _state->FlashAge < FlashDuration; }
    std::size_t LiveParticles() const { return _state->Particles.size(); }
    void Stop();

    // --- for the renderer ---
    void Advance(float dt);
    void AppendBillboards(std::vector<BillboardData>& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    struct Particle {
        Vector3 Position;
        Vector3 Velocity;
        Color Tint;
        float Age;
        float Life;
        float Size;
    };
    struct State {
        State();
        std::vector<Particle> Particles;
        Vector3 FlashAt;
        float FlashAge = 1e9f;
        std::uint32_t Random;
        std::int32_t RenderSlot = -1;
    };
    float Random01();

    FreshOnCopy<State> _state;
};

}  // namespace cubeisles
