#include "app/NavLoadingOverlay.h"

#include <memory>

#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/OverlayParams.h"

namespace cubeisles {

void NavLoadingOverlay::Open() {
    OverlayManager* overlays = Nav::Overlay();
    // Opening over an active overlay would leave that one showing under a view the manager no longer
    // tracks.
    if (!overlays || overlays->ActiveView) return;
    overlays->Open(std::make_shared<LoadingOverlayParams>(false));
}

bool NavLoadingOverlay::IsActive() const {
    OverlayManager* overlays = Nav::Overlay();
    return overlays && overlays->CompareActiveContentType(LoadingOverlayParams::ContentTypeName);
}

void NavLoadingOverlay::Close() {
    if (OverlayManager* overlays = Nav::Overlay()) overlays->Close();
}

}  // namespace cubeisles
