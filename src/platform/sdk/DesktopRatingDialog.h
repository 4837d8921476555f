#pragma once
// The desktop stand-in of the platform's rating dialog, a real screen: a card over the dimmed game with
// the configured title and description, five stars, the rate button (opens the configured store link
// through the process's URL opener) and the postpone button. A simulated player (headless and autoplay
// runs, or the settings) answers by itself after a while. What it shows and what it is answered goes to
// the SDK event file.

#include <memory>

#include "platform/core/Object.h"
#include "platform/sdk/DesktopEngagementSettings.h"
#include "platform/sdk/DesktopSdkTimers.h"
#include "platform/sdk/IRatingDialog.h"

namespace cubeisles {

class Button;
class Canvas;

class DesktopRatingDialog final : public IRatingDialog {
public:
    /// Above the game's screens, under the full-screen ads.
    static constexpr int kSortingOrder = 29000;

    explicit DesktopRatingDialog(DesktopRatingDialogSettings settings = {});
    ~DesktopRatingDialog() override;

    void Configure(const RatingDialogConfiguration& configuration) override;
    void Show() override;
    bool IsShown() const override;

    /// The buttons while the dialog is up (none otherwise).
    Button* RateButton() const;
    Button* PostponeButton() const;

private:
    void Answer(const char* answer);
    void Close();

    DesktopRatingDialogSettings _settings;
    RatingDialogConfiguration _configuration;
    DesktopSdkTimers _timers;
    WeakRef<Canvas> _root;
    WeakRef<Button> _rate, _postpone;
    std::shared_ptr<int> _showing;  ///< one per showing, so a simulated answer meant for it finds it gone
};

}  // namespace cubeisles
