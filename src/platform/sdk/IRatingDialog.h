#pragma once
// What the game needs of the platform's rating dialog: its configuration (the store link, the conditions
// under which it may show, its texts) and a way to show it. Rating opens the store link through the
// process's URL opener. A phone build puts the platform package behind it; the desktop has
// DesktopRatingDialog, a real screen.

#include <string>

namespace cubeisles {

struct RatingDialogConfiguration {
    bool DebugMode = false;
    std::string RateUrl;
    int MinSessions = 0;
    int MinCustomEvents = 0;
    float DelayAfterInstallSeconds = 0;
    float DelayAfterLaunchSeconds = 0;
    float PostponeCooldownSeconds = 0;
    bool RequireInternetConnection = true;
    std::string Title, Description, RateButton, PostponeButton;
    std::string RejectButton;  ///< empty: no reject button
    bool UseNativeReviewOnIos = true;
};

class IRatingDialog {
public:
    virtual ~IRatingDialog() = default;
    virtual void Configure(const RatingDialogConfiguration& configuration) = 0;
    /// Shows the dialog now (a second call while it is up does nothing).
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
};

}  // namespace cubeisles
