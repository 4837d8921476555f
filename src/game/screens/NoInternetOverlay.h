#pragma once
// The overlay that says the game needs a connection for what the player asked (a rewarded video, a
// download). It reports opened the moment it shows and closed the moment its close starts, and while it
// is open it watches the connectivity and closes itself as soon as the connection is back.

#include <memory>

#include "navigation/OverlayView.h"
#include "platform/core/Event.h"

namespace cubeisles {

class RectNode;

class NoInternetOverlay : public OverlayView {
    CUBEISLES_COMPONENT(NoInternetOverlay)
public:
    static constexpr const char* ContentTypeName = "NoInternetOverlay";

    NoInternetOverlay() = default;

    /// Builds the overlay under `layer`.
    static NoInternetOverlay* Build(RectNode* layer);

    void OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) override;
    void Close() override;
    /// Whether it listens to the connectivity watch.
    bool IsListening() const { return _listening; }

protected:
    void OnDestroy() override;

private:
    void OnConnectionChanged(bool hasConnection);
    void CloseSelf();
    void StopListening();

    Subscription _statusToken{};
    bool _listening = false;
};

}  // namespace cubeisles
