#pragma once
// The game-master client's loading-overlay seam served by the navigation layer: it opens and closes the
// "LoadingOverlay" of the scene's overlay manager. It lives in app/ because the navigation layer sits
// below the game-master client and may not see its interfaces. Install it with
// QorGm::SetLoadingOverlay(&overlay) and keep it alive as long as the client may use it.

#include "gamemaster/ILoadingOverlay.h"

namespace cubeisles {

class NavLoadingOverlay : public ILoadingOverlay {
public:
    /// Opens "LoadingOverlay" without animation; nothing while any overlay is already showing (the
    /// start-up loading overlay, or one the player must see).
    void Open() override;
    /// Whether the active overlay is "LoadingOverlay".
    bool IsActive() const override;
    /// Closes the active overlay.
    void Close() override;
};

}  // namespace cubeisles
