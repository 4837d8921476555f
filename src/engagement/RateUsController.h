#pragma once
// Asks the player, once in a while in place of an interstitial, to rate the game in the store: prepares
// the platform's rating dialog at start and shows it on request once a ping says the internet answers.
// When to ask is the ad pacing's decision. The rate link is the game's store page, built from the store
// hosts of the settings file on every platform (the desktop included), so the rate button always leads
// somewhere.

#include <string>

#include "runtime/QorLog.h"

namespace cubeisles {

class RateUsController {
public:
    static RateUsController& Instance();

    /// Configures the rating dialog: `storeUrl` is the game's store page, `ios` whether this is iOS. The
    /// texts are the current language's, the title naming `appName`.
    void Initialize(const std::string& appName, const std::string& storeUrl, bool ios);
    /// Pings; on success shows the dialog and sets "RateUsShown", otherwise logs the failure.
    void Show();

    /// iOS: the store link followed by "?action=write-review"; elsewhere the store link as it is.
    static std::string GetStoreUrl(const std::string& storeUrl, bool ios);

    /// Component "RateUsController", level Info.
    QorLog Log{"RateUsController", DebugLevels::Info, QorLog::Errors::AlwaysWrite};
};

}  // namespace cubeisles
