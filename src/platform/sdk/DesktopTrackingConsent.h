#pragma once
// The desktop stand-in of the operating system's tracking-consent request. By default a desktop is like
// every Android device: it never asks. Configured as a device that asks, it shows a real prompt, a card
// over the dimmed game with the game's reason and the two system buttons (ask not to track, allow), and
// remembers the answer in the preference store as the system does, so it is asked once per installation.
// A simulated player (headless and autoplay runs, or the settings) answers by itself after a while. Every
// request, showing and answer goes to the SDK event file.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/sdk/DesktopEngagementSettings.h"
#include "platform/sdk/DesktopSdkTimers.h"
#include "platform/sdk/ITrackingConsentSdk.h"

namespace cubeisles {

class Button;
class Canvas;

class DesktopTrackingConsent final : public ITrackingConsentSdk {
public:
    /// Where the answer is kept (the status number; absent: never answered).
    static constexpr const char* kStatusKey = "desktopTrackingConsentStatus";
    /// Above the game's screens, under the full-screen ads (as the rating dialog).
    static constexpr int kSortingOrder = 29000;

    explicit DesktopTrackingConsent(DesktopTrackingConsentSettings settings = {});
    ~DesktopTrackingConsent() override;

    bool IsConsentNeeded() const override;
    TrackingConsentStatus Status() const override;
    void RequestAuthorization(const TrackingConsentPromptTexts& texts,
                              std::function<void(TrackingConsentStatus)> answer) override;
    bool IsPromptShown() const override;

    /// The buttons while the prompt is up (none otherwise).
    Button* AllowButton() const;
    Button* DenyButton() const;

private:
    void Show(const TrackingConsentPromptTexts& texts);
    void Answer(bool allow);
    void Close();

    DesktopTrackingConsentSettings _settings;
    DesktopSdkTimers _timers;
    std::vector<std::function<void(TrackingConsentStatus)>> _waiting;
    WeakRef<Canvas> _root;
    WeakRef<Button> _allow, _deny;
    std::shared_ptr<int> _showing;  ///< one per showing, so a simulated answer meant for it finds it gone
};

}  // namespace cubeisles
