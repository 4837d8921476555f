#pragma once
// A camera placement the camera brain can show: its object's position and rotation plus a lens. Of the
// virtual cameras enabled on active objects, the one with the highest priority is live (on a tie, the
// one enabled or re-prioritized last); the brain blends to it when that changes.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/CameraView.h"
#include "platform/render/FreshOnCopy.h"

namespace cubeisles {

class VirtualCamera : public Component {
    CUBEISLES_COMPONENT(VirtualCamera)
public:
    float FieldOfView = 60.0f;  ///< vertical, in degrees
    /// Seconds of the blend into this camera; negative: the brain's default blend.
    float BlendInTime = -1.0f;

    VirtualCamera() = default;
    explicit VirtualCamera(int priority) : _priority(priority) {}
    VirtualCamera(const VirtualCamera&) = default;

    int Priority() const { return _priority; }
    /// Changing the priority also makes this camera the most recent among equals.
    void SetPriority(int priority);
    /// Where the camera is and how it looks now.
    CameraPose Pose() const;

    /// The cameras enabled on active objects, in no particular order.
    static const std::vector<VirtualCamera*>& Enabled();
    /// The one that should be live: highest priority, then the most recent; none when there is none.
    static VirtualCamera* Highest();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct State {
        std::uint64_t Order = 0;  ///< when it was last enabled or re-prioritized
        std::int32_t Slot = -1;
    };
    int _priority = 10;
    FreshOnCopy<State> _state;
};

}  // namespace cubeisles
