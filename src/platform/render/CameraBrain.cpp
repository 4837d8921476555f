#include "platform/render/CameraBrain.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/VirtualCamera.h"

namespace cubeisles {
namespace {
std::vector<CameraBrain*>& Brains() {
    // Never destroyed: brains still unregister while the scene is torn down at exit.
    static auto* brains = new std::vector<CameraBrain*>();
    return *brains;
}
}  // namespace

Event<VirtualCamera*, VirtualCamera*> CameraBrain::CameraActivated;

CameraBrain* CameraBrain::Main() {
    return Brains().empty() ? nullptr : Brains().back();
}

void CameraBrain::OnEnable() {
    GameObject* o = GetGameObject();
    if (!_state->HasOutput) _state->Output = {o->Position(), o->Rotation(), 60.0f};
    Brains().push_back(this);
    // The renderer's draw stage evaluates the brain, headless too: make sure it is listening.
    Renderer::Instance();
}

void CameraBrain::OnDisable() {
    std::erase(Brains(), this);
}

VirtualCamera* CameraBrain::ActiveCamera() const {
    return _state->Active.Get();
}

float CameraBrain::Weight(float t) const {
    t = Clamp01(t);
    return _state->Style == CameraBlendStyle::Linear ? t : t * t * (3 - 2 * t);
}

float CameraBrain::BlendWeight() const {
    if (!_state->Blending || _state->Duration <= 0) return 1.0f;
    return Weight(_state->Elapsed / _state->Duration);
}

CameraView CameraBrain::View() const {
    CameraView v;
    v.Pose = _state->Output;
    v.NearClip = NearClip;
    v.FarClip = FarClip;
    v.ScreenSize = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    v.LensShiftY = Screen::BottomInsetShare();
    return v;
}

void CameraBrain::Evaluate(float dt) {
    State& s = *_state;
    VirtualCamera* best = VirtualCamera::Highest();
    VirtualCamera* previous = s.Active.Get();
    if (best != previous && best) {
        float duration = best->BlendInTime >= 0 ? best->BlendInTime : DefaultBlend.Duration;
        // The first camera, or a cut, shows at once; otherwise blend from what is on screen now, which
        // may itself be part way through an earlier blend.
        s.Blending = s.HasOutput && previous && DefaultBlend.Style != CameraBlendStyle::Cut && duration > 0;
        if (s.Blending) {
            s.From = s.Output;
            s.Elapsed = 0;
            s.Duration = duration;
            s.Style = DefaultBlend.Style;
        }
        s.Active = best;
        CameraActivated.Raise(best, previous);
        // A handler may have destroyed the camera; a re-ranking is picked up next frame.
        best = s.Active.Get();
        if (!best) return;
    } else if (!best) {
        // Nothing to show: keep the last picture rather than jump somewhere arbitrary.
        s.Active = nullptr;
        s.Blending = false;
        return;
    }
    CameraPose target = best->Pose();
    if (s.Blending) {
        s.Elapsed += dt;
        float t = s.Elapsed / s.Duration;
        s.Output = CameraPose::Lerp(s.From, target, Weight(t));
        if (t >= 1) s.Blending = false;
    } else {
        s.Output = target;
    }
    s.HasOutput = true;
    GameObject* o = GetGameObject();
    if (o->Position() != s.Output.Position || !(o->Rotation() == s.Output.Rotation))
        o->SetPositionAndRotation(s.Output.Position, s.Output.Rotation);
}

}  // namespace cubeisles
