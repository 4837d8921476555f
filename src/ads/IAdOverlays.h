#pragma once
// The overlays advertising opens and watches, as the ad manager and the rewarded-video buttons need
// them of the overlay manager: close what is on screen and then open another, open the loading overlay,
// ask what is active, and hear when overlays open and close. AdOverlays::Current() gives the one in use:
// the navigation's overlay manager unless another is installed (tests install their own).

#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace cubeisles {

class IAdOverlays {
public:
    virtual ~IAdOverlays() = default;

    /// Closes the active overlay (if any) and then opens `contentType`.
    virtual void CloseActiveAndOpen(const std::string& contentType) = 0;
    /// Closes the active overlay and runs `action` once it has closed (at once when none is active).
    virtual void CloseActiveAndDo(std::function<void()> action) = 0;
    /// Opens the loading overlay, animated or not.
    virtual void OpenLoadingOverlay(bool animationEnabled) = 0;
    /// Opens an overlay unless one is active.
    virtual void Open(const std::string& contentType) = 0;
    /// Whether an overlay of that content type is the active one.
    virtual bool IsActive(const std::string& contentType) const = 0;
    /// An overlay has opened / closed (with its content type).
    virtual Event<const std::string&>& OverlayOpened() = 0;
    virtual Event<const std::string&>& OverlayClosed() = 0;
};

class AdOverlays {
public:
    /// Content types advertising opens.
    static constexpr const char* AdsNotReadyOverlay = "AdsNotReadyOverlay";
    static constexpr const char* NoInternetOverlay = "NoInternetOverlay";
    static constexpr const char* LoadingOverlay = "LoadingOverlay";

    /// The installed overlays, else the navigation's overlay manager; none when neither exists.
    static IAdOverlays* Current();
    /// Installs overlays (none: back to the navigation's); the caller keeps them alive.
    static void SetCurrent(IAdOverlays* overlays);
};

}  // namespace cubeisles
