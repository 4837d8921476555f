#pragma once
// What the game needs of the operating system's tracking-consent request: whether this device asks the
// player at all before the advertising id may be used, the answer it holds, and the request itself, which
// shows the system's prompt once and answers later. A phone build puts the system call behind it; the
// desktop has DesktopTrackingConsent, a real screen.

#include <functional>
#include <string>

namespace cubeisles {

/// The system's answers, numbered as the system numbers them.
enum class TrackingConsentStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

/// What the prompt says; the system's prompt shows the game's reason and its own two buttons.
struct TrackingConsentPromptTexts {
    std::string Title, Description, AllowButton, DenyButton;
};

class ITrackingConsentSdk {
public:
    virtual ~ITrackingConsentSdk() = default;
    /// False where the system never asks (the status is then meaningless).
    virtual bool IsConsentNeeded() const = 0;
    virtual TrackingConsentStatus Status() const = 0;
    /// Shows the prompt when nothing was answered yet; `answer` is called once, on a later frame, with
    /// the status then held (at once on the next frame when it was answered before).
    virtual void RequestAuthorization(const TrackingConsentPromptTexts& texts,
                                      std::function<void(TrackingConsentStatus)> answer) = 0;
    /// Whether the prompt covers the game now.
    virtual bool IsPromptShown() const = 0;
};

}  // namespace cubeisles
