/*
 * Builds a settings record from explicit values and merges a second record into it field by field.
 * Texts and the version have a value that means "not sent" and then leave the local one alone;
 * flags have none, so they are overwritten on each merge.
 */
#include "gamemaster/QorGmGameSettings.h"

#include <cmath>
#include <limits>

namespace cubeisles {

// The first four texts are neighbours of one type, as are the six flags, so swapping two arguments
// still compiles; check the order at each call.
QorGmGameSettings::QorGmGameSettings(std::string facebookId_, std::string adjustFirstOpenEvent_,
                                     std::string adjustPaymentInitEvent_, std::string adjustGiftEvent_,
                                     float minClientVersion_, std::string appStoreId_, bool trackProgress_,
                                     bool pushEnabled_, bool liveTuneEnabled_, bool subscriptionEnabled_,
                                     bool crossPromotionEnabled_, bool leaderboardEnabled_)
    : facebookId(std::move(facebookId_)),
      adjustFirstOpenEvent(std::move(adjustFirstOpenEvent_)),
      adjustPaymentInitEvent(std::move(adjustPaymentInitEvent_)),
      adjustGiftEvent(std::move(adjustGiftEvent_)),
      minClientVersion(minClientVersion_),
      appStoreId(std::move(appStoreId_)),
      trackProgress(trackProgress_),
      pushEnabled(pushEnabled_),
      liveTuneEnabled(liveTuneEnabled_),
      subscriptionEnabled(subscriptionEnabled_),
      crossPromotionEnabled(crossPromotionEnabled_),
      leaderboardEnabled(leaderboardEnabled_) {}

void QorGmGameSettings::CopyFrom(const QorGmGameSettings& other) {
    // Because an empty text is skipped, a merge can replace an id but cannot clear it.
    auto takeText = [](std::string& mine, const std::string& theirs) {
        if (!theirs.empty()) mine = theirs;
    };
    takeText(facebookId, other.facebookId);
    takeText(adjustFirstOpenEvent, other.adjustFirstOpenEvent);
    takeText(adjustPaymentInitEvent, other.adjustPaymentInitEvent);
    takeText(adjustGiftEvent, other.adjustGiftEvent);
    // The smallest positive float: anything of larger magnitude counts as sent, so only 0 (not sent)
    // keeps the local version.
    if (std::fabs(other.minClientVersion) > std::numeric_limits<float>::denorm_min())
        minClientVersion = other.minClientVersion;
    takeText(appStoreId, other.appStoreId);
    // From here a false in the other record turns off a switch that is true locally, so the other
    // record must carry meaningful values for all six flags.
    trackProgress = other.trackProgress;
    pushEnabled = other.pushEnabled;
    liveTuneEnabled = other.liveTuneEnabled;
    subscriptionEnabled = other.subscriptionEnabled;
    crossPromotionEnabled = other.crossPromotionEnabled;
    leaderboardEnabled = other.leaderboardEnabled;
}

}  // namespace cubeisles
