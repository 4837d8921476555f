/*
 * Keeps the display's size, full-screen flag and pacing settings in one function-local static and
 * answers reads from it. A resolution request goes to the installed handler or, without one,
 * straight to ReportSize, the single place that stores the size and raises Resized. With a handler
 * installed, reads therefore keep giving the old size until ReportSize is called.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace cubeisles {
namespace {
struct ScreenState {
    int Width = 540;
    int Height = 960;
    bool FullScreen = false;
    int TargetFrameRate = 60;
    int VSyncCount = 1;
    std::function<void(int, int, bool)> Handler;
    std::function<float()> BottomInset;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

Event<int, int> Screen::Resized;

int Screen::Width() {
    return State().Width;
}
int Screen::Height() {
    return State().Height;
}
bool Screen::FullScreen() {
    return State().FullScreen;
}
float Screen::Aspect() {
    return State().Height > 0 ? float(State().Width) / float(State().Height) : 1.0f;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;
    if (State().Handler)
        State().Handler(width, height, fullScreen);
    else
        ReportSize(width, height, fullScreen);
}

int Screen::TargetFrameRate() {
    return State().TargetFrameRate;
}
void Screen::SetTargetFrameRate(int fps) {
    State().TargetFrameRate = fps;
}
int Screen::VSyncCount() {
    return State().VSyncCount;
}
void Screen::SetVSyncCount(int count) {
    State().VSyncCount = count < 0 ? 0 : count;
}

void Screen::ReportSize(int width, int height, bool fullScreen) {
    ScreenState& s = State();
    // Stored before the early return, so a switch that keeps the size is still recorded, though it
    // raises no event.
    s.FullScreen = fullScreen;
    if (width <= 0 || height <= 0 || (width == s.Width && height == s.Height)) return;
    // Both are stored before the event, so a listener that reads Aspect sees the new size.
    s.Width = width;
    s.Height = height;
    Resized.Raise(width, height);
}

float Screen::BottomInset() {
    const ScreenState& s = State();
    // At a height of 960, a reported 700 becomes 480 and a negative value 0.
    const float pixels = s.BottomInset ? s.BottomInset() : 0.0f;
    // Never more than half the screen: a runaway report must not push the world out of the picture.
    return std::clamp(pixels, 0.0f, 0.5f * static_cast<float>(s.Height));
}

float Screen::BottomInsetShare() {
    return State().Height > 0 ? BottomInset() / static_cast<float>(State().Height) : 0.0f;
}

void Screen::SetBottomInset(std::function<float()> pixels) {
    State().BottomInset = std::move(pixels);
}

void Screen::SetResolutionHandler(std::function<void(int, int, bool)> handler) {
    State().Handler = std::move(handler);
}

}  // namespace cubeisles
