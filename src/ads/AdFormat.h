#pragma once
// The vocabulary of advertising shared by the ad manager, the pacing and everything that listens to
// them: the kind of ad, how the network answered a load, and how a shown ad ended. The numbers are the
// ones reports carry; the names are the ones logs print.

namespace cubeisles {

enum class AdFormat { None = 0, Banner = 1, Interstitial = 2, RewardedVideo = 3, Native = 4 };

/// Outcome of a load request.
enum class AdNetworkResult { Fill = 0, NoFill = 1, Fail = 2 };

/// Outcome of a shown ad, or of a request to show one.
enum class AdUserResult { Watched = 0, Aborted = 1, NotAvailable = 2, Error = 3 };

/// "Banner", "RewardedVideo", ...
const char* ToString(AdFormat format);
/// "Fill", "NoFill", "Fail".
const char* ToString(AdNetworkResult result);
/// "Watched", "Aborted", "NotAvailable", "Error".
const char* ToString(AdUserResult result);

}  // namespace cubeisles
