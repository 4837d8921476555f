#pragma once
// The advertising layer of the engine demonstration (--demo): the ad stack as the game brings it up
// (player record, remote settings, the overlays advertising opens, the ad manager and the ad controller
// on an "Ads" object) and, top left under the HUD, a magenta "WATCH AD" pill that plays a rewarded video
// through the desktop ad network. Every video watched to the end adds one to the reward badge on the
// pill, with a rising "+1 REWARD".

namespace cubeisles {

class Button;
class Canvas;
class RewardedVideoButtonBehaviour;
class UiText;
struct CommandLine;

/// Seconds of real time the demonstration's ad timeline takes.
struct AdsDemoTimes {
    /// With --autoplay the built-in player presses the pill once, the first moment after this that a
    /// video has loaded and the pill can be pressed.
    static constexpr float AutoplayPress = 2.0f;
};

/// What the demonstration's ad corner is made of, for tests that look at it.
struct AdsDemo {
    Canvas* Root = nullptr;
    Button* WatchButton = nullptr;                     ///< the magenta "WATCH AD" pill
    RewardedVideoButtonBehaviour* Rewarded = nullptr;  ///< its rewarded-video behaviour
    UiText* RewardCount = nullptr;                     ///< the number on the pill's badge
    /// Videos watched to the end so far.
    int Rewards() const;
};

/// Builds the demonstration's ad stack and pill into the active scene. Call it once, after the
/// demonstration's world, UI and navigation are built (it registers the overlays advertising opens with
/// the navigation's overlay manager).
AdsDemo AddAdsDemo(const CommandLine& commandLine);

}  // namespace cubeisles
