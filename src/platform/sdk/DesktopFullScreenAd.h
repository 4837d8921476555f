#pragma once
// What the desktop ad network puts on screen for an interstitial or a rewarded video: a full-screen
// creative over everything else (nothing under it takes a press), an "AD" badge, a countdown, a close
// button, and for rewarded videos a progress bar and the reward notice. The network owns it and tells it
// how far the ad has run; the view only draws and reports presses.

#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace cubeisles {

class Button;
class Canvas;
class RectNode;
class UiText;

class DesktopFullScreenAd {
public:
    /// Sorting order of the ad's canvas: above every screen of the game.
    static constexpr int kSortingOrder = 30000;

    /// Builds the ad on screen. `onClose` runs when the close button is pressed, `onClick` when the
    /// creative's install button is.
    DesktopFullScreenAd(bool rewarded, int creative, std::function<void()> onClose,
                        std::function<void()> onClick);
    /// Takes the ad off the screen.
    ~DesktopFullScreenAd();
    DesktopFullScreenAd(const DesktopFullScreenAd&) = delete;
    DesktopFullScreenAd& operator=(const DesktopFullScreenAd&) = delete;

    /// Shows how far the ad has run: seconds left on its countdown (interstitial: until it may be
    /// closed; rewarded: until the reward), the share of the video played, and whether the reward has
    /// been granted.
    void SetProgress(float secondsLeft, float playedShare, bool closeAvailable, bool rewardGranted);

    bool IsRewarded() const { return _rewarded; }
    /// None once the ad is off the screen.
    Canvas* Root() const;
    Button* CloseButton() const;
    Button* InstallButton() const;

private:
    bool _rewarded;
    int _shownSeconds = -1;
    bool _shownGranted = false;
    bool _shownClose = false;
    WeakRef<Canvas> _root;
    WeakRef<Button> _close;
    WeakRef<Button> _install;
    WeakRef<RectNode> _countdown;
    WeakRef<UiText> _countdownText;
    WeakRef<UiText> _rewardText;
    WeakRef<RectNode> _progressFill;
};

}  // namespace cubeisles
