#pragma once
// Shows the one topmost overlay (loading, no internet, ads not ready) over a full-screen background
// that dims the world, or stays transparent, and in both cases swallows every touch behind it.

#include <memory>
#include <string>

#include "navigation/ContentManagerBase.h"
#include "navigation/OverlayParams.h"
#include "navigation/OverlayView.h"
#include "platform/core/Math.h"

namespace cubeisles {

class UiImage;

/// What an overlay manager is given when it is authored, over its content manager's record.
struct OverlayManagerSettings {
    /// The full-screen image behind the overlay.
    WeakRef<UiImage> BackgroundImage;
    QorLog Log{"ContentManagerBase", DebugLevels::Info};  ///< level Info
};

class OverlayManager : public ContentManagerBase, public OverlayManagerSettings {
    CUBEISLES_COMPONENT(OverlayManager)
public:
    using Settings = OverlayManagerSettings;
    using SettingsParent = ContentManagerBase;
    using OverlayManagerSettings::Log;

    OverlayManager() = default;

    WeakRef<OverlayView> PreviousOverlayView;

    /// The active view as an overlay; none when no overlay is active.
    OverlayView* ActiveOverlayView() const;

    /// Opens an overlay with background and animation; refused (none, with an error) while any overlay
    /// is active.
    OverlayView* Open(const std::string& contentType);
    /// Opens an overlay whatever is active; callers that must not replace one check first.
    OverlayView* Open(const std::shared_ptr<OverlayParams>& overlayParams);
    void Close() override;
    /// Forwards to the active overlay.
    void CloseButtonClicked();
    /// The overlay view of a content type; none when undefined.
    OverlayView* GetOverlayView(const std::string& contentType);
    void ContentClosed(bool isSuccess) override;
    /// Shows the background (transparent unless `show`) while an overlay is active, else hides it.
    void UpdateBackground(bool show);

protected:
    void Awake() override;
    void RemapReferences(const ReferenceMap& copies) override;

    Color _initialBackgroundColor;
};

}  // namespace cubeisles
