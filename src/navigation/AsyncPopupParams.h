#pragma once
// A popup that prepares its content first, behind the loading overlay, and gives up after a time.

#include <string>

#include "navigation/PopupParams.h"

namespace cubeisles {

class AsyncPopupParams : public PopupParams {
public:
    /// Means "wait as long as it takes".
    static constexpr int NoLimit = -1;

    /// Takes over the popup record (its callbacks and sorting order too, so that a wrapped record
    /// loses nothing); the world is always dimmed and the loading overlay shown.
    AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds);

    /// Seconds of real time the content may take before the popup closes itself; NoLimit: no limit.
    int WaitTimeInSeconds = NoLimit;
    bool ShowLoadingOverlay = true;
    std::string LoadingOverlayContentType = "LoadingOverlay";

    std::string ToString() const override;
};

}  // namespace cubeisles
