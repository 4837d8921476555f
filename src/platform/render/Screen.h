#pragma once
// What game code knows of the display: the drawable size in pixels, full screen, and the frame-rate
// cap and vertical sync it asks for. The window reports the size it has; game code asks for a new one
// through SetResolution, which the window (when there is one) carries out.

#include <functional>

#include "platform/core/Event.h"

namespace cubeisles {

class Screen {
public:
    /// Drawable width in pixels (540 until a window or the command line says otherwise).
    static int Width();
    /// Drawable height in pixels.
    static int Height();
    static bool FullScreen();
    /// Width over height.
    static float Aspect();

    /// Asks for a new window size and full-screen state; headless, the reported size simply changes.
    static void SetResolution(int width, int height, bool fullScreen);

    /// Frames per second the desktop loop caps at (60 unless changed; 0 or less: no cap).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// 0: no vertical sync, 1: wait for every refresh (the default).
    static int VSyncCount();
    static void SetVSyncCount(int count);

    /// Pixels along the bottom edge covered by something drawn over the game (a banner ad) now: the
    /// world's picture is raised above them and screens keep their hints clear of them. 0 when none.
    static float BottomInset();
    /// BottomInset as a share of the height (0..0.5).
    static float BottomInsetShare();
    /// Whatever covers the bottom edge says how tall it is, asked at every read so that it follows
    /// resizes; none when it goes.
    static void SetBottomInset(std::function<float()> pixels);

    /// Raised with the new drawable size whenever it changes.
    static Event<int, int> Resized;

    // --- for the window ---
    /// The window reports the drawable size and full-screen state it now has.
    static void ReportSize(int width, int height, bool fullScreen);
    /// The window installs how to carry out SetResolution; none restores the headless behaviour.
    static void SetResolutionHandler(std::function<void(int, int, bool)> handler);
};

}  // namespace cubeisles
