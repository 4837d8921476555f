#pragma once
// The game's server-side settings record: social and attribution ids, the lowest accepted client
// version, the store id and the feature switches of the game-master modules. The game configuration
// holds the local default and merges the record the server sends into it with CopyFrom.

#include <string>

namespace cubeisles {

class QorGmGameSettings {
public:
    QorGmGameSettings() = default;
    /// All twelve values, in the order of the record's JSON keys.
    QorGmGameSettings(std::string facebookId, std::string adjustFirstOpenEvent,
                      std::string adjustPaymentInitEvent, std::string adjustGiftEvent, float minClientVersion,
                      std::string appStoreId, bool trackProgress, bool pushEnabled, bool liveTuneEnabled,
                      bool subscriptionEnabled, bool crossPromotionEnabled, bool leaderboardEnabled);

    /// Merges `other` into this record: a text is taken only when `other` has one (an absent or empty
    /// text leaves the local value), the version only when it is not 0, and every flag always.
    void CopyFrom(const QorGmGameSettings& other);

    float MinClientVersion() const { return minClientVersion; }
    const std::string& AppStoreId() const { return appStoreId; }
    bool TrackProgress() const { return trackProgress; }
    bool PushEnabled() const { return pushEnabled; }
    bool LiveTuneEnabled() const { return liveTuneEnabled; }
    bool CrossPromotionEnabled() const { return crossPromotionEnabled; }

    // The fields carry the server's JSON key names.
    std::string facebookId;              ///< the social-analytics SDK's application id
    std::string adjustFirstOpenEvent;    ///< attribution event token for the first open
    std::string adjustPaymentInitEvent;  ///< attribution event token for a payment start
    std::string adjustGiftEvent;         ///< attribution event token for a gift
    float minClientVersion = 0;          ///< the lowest client version the server accepts
    std::string appStoreId;              ///< the store identifier of store links
    bool trackProgress = false;          ///< player progress reporting on
    bool pushEnabled = false;            ///< push registration on
    bool liveTuneEnabled = false;        ///< live quality tuning on
    bool subscriptionEnabled = false;    ///< carried and merged; nothing reads it
    bool crossPromotionEnabled = false;  ///< cross-promotion on
    bool leaderboardEnabled = false;     ///< carried and merged; nothing reads it

    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        field("facebookId", self.facebookId);
        field("adjustFirstOpenEvent", self.adjustFirstOpenEvent);
        field("adjustPaymentInitEvent", self.adjustPaymentInitEvent);
        field("adjustGiftEvent", self.adjustGiftEvent);
        field("minClientVersion", self.minClientVersion);
        field("appStoreId", self.appStoreId);
        field("trackProgress", self.trackProgress);
        field("pushEnabled", self.pushEnabled);
        field("liveTuneEnabled", self.liveTuneEnabled);
        field("subscriptionEnabled", self.subscriptionEnabled);
        field("crossPromotionEnabled", self.crossPromotionEnabled);
        field("leaderboardEnabled", self.leaderboardEnabled);
    }

    bool operator==(const QorGmGameSettings&) const = default;
};

}  // namespace cubeisles
