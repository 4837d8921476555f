#include "platform/render/ParticleBurst.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/SharedRandom.h"
#include "platform/render/Renderer.h"

namespace cubeisles {

ParticleBurst::State::State() {
    // Each burst gets its own stream so that two bursts fired together do not look alike; the streams
    // come from the run's shared source, so that its seed repeats the fireworks too.
    Random = SharedRandom::Next() | 1u;
}

float ParticleBurst::Random01() {
    // xorshift32: the look of a burst needs no statistical quality, only a stream that repeats per run.
    std::uint32_t& r = _state->Random;
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    return static_cast<float>(r >> 8) / 16777216.0f;
}

void ParticleBurst::Play() {
    Play(GetGameObject() ? GetGameObject()->Position() : Vector3{});
}

void ParticleBurst::Play(Vector3 at) {
    if (!IsActiveAndEnabled()) return;  // nothing would advance or draw it
    std::vector<Particle>& particles = _state->Particles;
    particles.reserve(particles.size() + static_cast<std::size_t>(Count > 0 ? Count : 0));
    for (int i = 0; i < Count; ++i) {
        // A uniform direction on the sphere, lifted a little so bursts fountain upwards.
        float z = Random01() * 2 - 1;
        float a = Random01() * 2 * Pi;
        float r = std::sqrt(1 - z * z);
        Vector3 dir = Vector3{r * std::cos(a), z + UpwardBias, r * std::sin(a)}.Normalized();
        float speed = Lerp(MinSpeed, MaxSpeed, Random01());
        Color tint = Colors.empty()
                         ? Color{}
                         : Colors[static_cast<std::size_t>(Random01() * Colors.size()) % Colors.size()];
        float life = Lifetime * Lerp(0.6f, 1.0f, Random01());
        particles.push_back({at, dir * speed, tint, 0.0f, life, StartSize * Lerp(0.6f, 1.2f, Random01())});
    }
    if (FlashSize > 0) {
        _state->FlashAt = at;
        _state->FlashAge = 0;
    }
}

void ParticleBurst::Stop() {
    _state->Particles.clear();
    _state->FlashAge = 1e9f;
}

void ParticleBurst::Advance(float dt) {
    if (dt <= 0) return;
    _state->FlashAge += dt;
    std::vector<Particle>& particles = _state->Particles;
    float keep = std::max(0.0f, 1.0f - Drag * dt);
    std::size_t w = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        p.Age += dt;
        if (p.Age >= p.Life) continue;
        p.Velocity = p.Velocity * keep + Vector3{0, -Gravity * dt, 0};
        p.Position += p.Velocity * dt;
        particles[w++] = p;
    }
    particles.resize(w);
}

void ParticleBurst::AppendBillboards(std::vector<BillboardData>& out) const {
    for (const Particle& p : _state->Particles) {
        float t = p.Age / p.Life;
        float size = p.Size * (1 - t * t);
        float alpha = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
        out.push_back({{p.Position.x, p.Position.y, p.Position.z},
                       {size, size},
                       {p.Tint.r, p.Tint.g, p.Tint.b, p.Tint.a * alpha},
                       0.55f,
                       Glow,
                       0.35f});
    }
    if (_state->FlashAge < FlashDuration) {
        float t = _state->FlashAge / FlashDuration;
        float size = FlashSize * (0.45f + 0.55f * std::sqrt(t));
        float alpha = 1 - t;
        Vector3 at = _state->FlashAt;
        out.push_back({{at.x, at.y, at.z},
                       {size, size},
                       {FlashColor.r, FlashColor.g, FlashColor.b, FlashColor.a * alpha},
                       1.0f,
                       1.0f,
                       1.0f});
    }
}

void ParticleBurst::OnEnable() {
    Renderer::Instance().Add(this);
}
void ParticleBurst::OnDisable() {
    Renderer::Instance().Remove(this);
    Stop();
}

}  // namespace cubeisles
