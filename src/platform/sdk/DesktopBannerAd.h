#pragma once
// The desktop ad network's banner on screen: a 320 x 50 point creative (960 x 150 canvas units on the
// reference canvas, the size a phone gives it) pinned to the bottom centre of the screen, drawn above
// the game's screens and below full-screen ads. It shows one creative and is switched to the next one on
// each refresh.

#include <functional>

#include "platform/core/Object.h"
#include "platform/sdk/AdMediationTypes.h"

namespace cubeisles {

class Button;
class Canvas;
class RectNode;
class UiImage;
class UiText;

class DesktopBannerAd {
public:
    static constexpr int kSortingOrder = 29000;
    /// Canvas units per point of banner size on the 1080-wide reference canvas (a 360-point phone).
    static constexpr float kUnitsPerPoint = 3;
    /// Canvas units kept clear above a bottom banner besides its own height (its shadow, a breath).
    static constexpr float kInsetGap = 24;

    /// Builds the banner, hidden. `onClick` runs when it is pressed.
    DesktopBannerAd(BannerPosition position, BannerMaxSize size, std::function<void()> onClick);
    ~DesktopBannerAd();
    DesktopBannerAd(const DesktopBannerAd&) = delete;
    DesktopBannerAd& operator=(const DesktopBannerAd&) = delete;

    /// Puts creative number `creative` in the banner.
    void SetCreative(int creative);
    void SetVisible(bool visible);
    bool IsVisible() const;
    /// None once the banner is gone.
    Canvas* Root() const;
    /// The banner's own rectangle.
    RectNode* Frame() const;

private:
    WeakRef<Canvas> _root;
    WeakRef<RectNode> _frame;
    WeakRef<RectNode> _iconSlot;
    WeakRef<UiText> _title;
    WeakRef<UiText> _tagline;
    WeakRef<UiImage> _stripe;
    int _creative = -1;
    bool _atBottom = false;  ///< pinned to the bottom edge: it reports itself as the screen's bottom inset
};

}  // namespace cubeisles
