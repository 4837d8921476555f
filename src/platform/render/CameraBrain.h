#pragma once
// The real camera: shows the live virtual camera, blending from the previous view over a set time when
// the live camera changes, and says when a blend is running. The renderer draws through the brain that
// was enabled last and evaluates it once a frame, after game code and tweens have moved the cameras.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/CameraView.h"
#include "platform/render/FreshOnCopy.h"

namespace cubeisles {

class VirtualCamera;

enum class CameraBlendStyle : std::uint8_t { Cut, EaseInOut, Linear };

struct CameraBlendDefinition {
    CameraBlendStyle Style = CameraBlendStyle::EaseInOut;
    float Duration = 2.0f;  ///< seconds
};

class CameraBrain : public Component {
    CUBEISLES_COMPONENT(CameraBrain)
public:
    CameraBlendDefinition DefaultBlend;
    /// Blends count real time, so a paused or slowed game still finishes its camera moves.
    bool IgnoreTimeScale = true;
    float NearClip = 0.3f;
    float FarClip = 600.0f;

    CameraBrain() = default;
    CameraBrain(const CameraBrain&) = default;

    /// Raised when a virtual camera becomes live: (to, from); from is none for the first camera.
    static Event<VirtualCamera*, VirtualCamera*> CameraActivated;

    /// The brain the renderer draws through (the one enabled last), none when there is none.
    static CameraBrain* Main();

    VirtualCamera* ActiveCamera() const;
    /// A blend towards the live camera is under way.
    bool IsBlending() const { return _state->Blending; }
    /// 0..1 through the running blend (eased); 1 when none is running.
    float BlendWeight() const;
    /// What the brain shows now.
    const CameraPose& OutputPose() const { return _state->Output; }
    /// The view for the current screen size.
    CameraView View() const;

    /// Picks the live camera, advances the blend by `dt` seconds and moves the brain's object; the
    /// renderer calls it once per frame.
    void Evaluate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct State {
        WeakRef<VirtualCamera> Active;
        bool HasOutput = false;
        bool Blending = false;
        CameraPose From;
        CameraPose Output;
        CameraBlendStyle Style = CameraBlendStyle::EaseInOut;
        float Elapsed = 0;
        float Duration = 0;
    };
    float Weight(float t) const;

    FreshOnCopy<State> _state;
};

}  // namespace cubeisles
