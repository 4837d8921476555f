/*
 * Carries out the chained options, queries and controls of tween and sequence handles. A handle
 * holds just an id, so each call looks the core up again in the TweenManager and changes or reads
 * it there. Option setters go through Edit, which logs and returns null when the change comes too
 * late, and they return the handle either way so that a chain goes on. Queries and controls call
 * Find themselves and stay silent on a dead id. Delay and loops must be set before the tween joins
 * a sequence, delay and relative mode before it starts.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenManager.h"

namespace cubeisles {
namespace {

// Keeps the Callbacks byte in step with the stored function, since the manager tests only the bit
// before a call. The bit also tells RunCallback, after a callback cleared itself while running,
// not to put the old function back.
void Assign(TweenCore& c, std::function<void()> TweenCore::*member, std::uint8_t bit,
            std::function<void()> fn) {
    // Tested before the move below, which leaves `fn` unspecified.
    if (fn)
        c.Callbacks |= bit;
    else
        c.Callbacks &= static_cast<std::uint8_t>(~bit);
    c.*member = std::move(fn);
}

}  // namespace

template <class Self>
TweenCore* TweenOptions<Self>::Edit(const char* option, bool timing, bool beforeStart) const {
    TweenManager& manager = TweenManager::Instance();
    TweenCore* c = manager.Find(_id);
    if (!c) {
        TweenManager::Warn(std::string("Tween: ") + option + " ignored, the tween is no longer active");
        return nullptr;
    }
    // A sequence lays its items out when they are added, so their timing is fixed from then on.
    if (timing && c->Parent != kNoTweenIndex) {
        TweenManager::Warn(std::string("Tween: ") + option + " ignored, the tween is nested in a sequence");
        return nullptr;
    }
    if (beforeStart && c->Started) {
        TweenManager::Warn(std::string("Tween: ") + option + " ignored, the tween has already started");
        return nullptr;
    }
    return c;
}

template <class Self>
bool TweenOptions<Self>::IsActive() const {
    return TweenManager::Instance().Find(_id) != nullptr;
}

template <class Self>
bool TweenOptions<Self>::IsPlaying() const {
    const TweenCore* c = TweenManager::Instance().Find(_id);
    // A tween still waiting out its delay counts as playing.
    return c && !c->Paused;
}

template <class Self>
float TweenOptions<Self>::Duration(bool includeLoops) const {
    const TweenCore* c = TweenManager::Instance().Find(_id);
    if (!c) return 0;
    if (!includeLoops) return static_cast<float>(c->Duration);
    return c->Loops < 0 ? -1.0f : static_cast<float>(c->Duration * c->Loops);
}

template <class Self>
float TweenOptions<Self>::Elapsed() const {
    const TweenCore* c = TweenManager::Instance().Find(_id);
    // Position includes the delay: with a delay of 0.5, position 0.3 gives 0 and position 2.0
    // gives 1.5.
    return c ? static_cast<float>(std::max(c->Position - c->Delay, 0.0)) : 0.0f;
}

template <class Self>
Self& TweenOptions<Self>::SetEase(Ease ease) {
    return SetEase(ease, Eases::DefaultParameter(ease), 0.0f);
}

template <class Self>
Self& TweenOptions<Self>::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenCore* c = Edit("SetEase", false, false)) {
        c->EaseKind = ease;
        c->EaseA = overshootOrAmplitude;
        c->EasePeriod = period;
        c->CustomEase = nullptr;
        c->HasCustomEase = false;
    }
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::SetEase(std::function<float(float)> curve) {
    if (TweenCore* c = Edit("SetEase", false, false)) {
        // Read before `curve` is moved from. An empty curve removes the custom ease and leaves
        // EaseKind and its parameters as they were.
        c->HasCustomEase = static_cast<bool>(curve);
        c->CustomEase = std::move(curve);
    }
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::SetDelay(float seconds) {
    // The finite check comes first because std::max(NaN, 0) would return NaN. Negative delays
    // become 0.
    if (TweenCore* c = Edit("SetDelay", true, true))
        c->Delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::SetLoops(int count, LoopType type) {
    if (TweenCore* c = Edit("SetLoops", true, false)) {
        // -5 becomes -1, 0 becomes 1 and 3 stays 3.
        c->Loops = count < 0 ? -1 : std::max(count, 1);
        c->Loop = type;
    }
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::SetRelative(bool relative) {
    if (TweenCore* c = Edit("SetRelative", false, true)) c->Relative = relative;
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::SetRealTime(bool realTime) {
    if (TweenCore* c = Edit("SetRealTime", false, false)) c->RealTime = realTime;
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::SetTarget(const void* target) {
    if (TweenCore* c = Edit("SetTarget", false, false)) c->Target = target;
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::OnStart(std::function<void()> callback) {
    // StartNotified lets OnStart run once, so a callback set after that point is stored but not
    // called.
    if (TweenCore* c = Edit("OnStart", false, false))
        Assign(*c, &TweenCore::OnStart, kOnStartBit, std::move(callback));
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::OnUpdate(std::function<void()> callback) {
    if (TweenCore* c = Edit("OnUpdate", false, false))
        Assign(*c, &TweenCore::OnUpdate, kOnUpdateBit, std::move(callback));
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::OnStepComplete(std::function<void()> callback) {
    if (TweenCore* c = Edit("OnStepComplete", false, false))
        Assign(*c, &TweenCore::OnStepComplete, kOnStepCompleteBit, std::move(callback));
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::OnComplete(std::function<void()> callback) {
    if (TweenCore* c = Edit("OnComplete", false, false))
        Assign(*c, &TweenCore::OnComplete, kOnCompleteBit, std::move(callback));
    return Me();
}

template <class Self>
Self& TweenOptions<Self>::OnKill(std::function<void()> callback) {
    // Has no bit in Callbacks: MarkDead tests the function itself.
    if (TweenCore* c = Edit("OnKill", false, false)) c->OnKill = std::move(callback);
    return Me();
}

template <class Self>
void TweenOptions<Self>::Kill(bool complete) const {
    TweenManager& manager = TweenManager::Instance();
    // Kill takes a bare slot index, so Find must first match the generation; otherwise an old
    // handle could stop the tween now using that slot.
    if (manager.Find(_id)) manager.Kill(_id.Index, complete);
}

template <class Self>
void TweenOptions<Self>::Pause() const {
    if (TweenCore* c = TweenManager::Instance().Find(_id)) c->Paused = true;
}

template <class Self>
void TweenOptions<Self>::Play() const {
    if (TweenCore* c = TweenManager::Instance().Find(_id)) c->Paused = false;
}

// The member bodies are visible only here and the header declares both instantiations extern, so
// another handle type needs its own line to link.
template class TweenOptions<Tween>;
template class TweenOptions<Sequence>;

}  // namespace cubeisles
