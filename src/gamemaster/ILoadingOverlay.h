#pragma once
// What the game-master client needs of the loading overlay ("LoadingOverlay" of the navigation layer):
// open it without animation while a slow first initialization runs, and close it when the answer comes.
// The screens install their overlay manager's adapter with QorGm::SetLoadingOverlay; without one, a
// headless run simply shows nothing.

namespace cubeisles {

class ILoadingOverlay {
public:
    virtual ~ILoadingOverlay() = default;
    /// Opens the loading overlay without animation.
    virtual void Open() = 0;
    /// Whether the active overlay is the loading overlay.
    virtual bool IsActive() const = 0;
    /// Closes the active overlay.
    virtual void Close() = 0;
};

}  // namespace cubeisles
