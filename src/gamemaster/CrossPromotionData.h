#pragma once
// One cross-promotion as the game-master server describes it (what to show, where it leads, which links
// report it) and as the promotion index keeps it, with the local path of its cached video.

#include <optional>
#include <string>

#include "platform/io/JsonValue.h"

namespace cubeisles {

struct CrossPromotionData {
    // The server's keys.
    static constexpr const char* kIdKey = "id";
    static constexpr const char* kGameIdKey = "gameId";
    static constexpr const char* kGameNameKey = "gameName";
    static constexpr const char* kImpressionUrlKey = "impressionUrl";
    static constexpr const char* kStoreUrlKey = "storeUrl";
    static constexpr const char* kAdjustUrlKey = "adjustUrl";
    static constexpr const char* kUrlSchemeKey = "urlScheme";
    static constexpr const char* kVideoUrlKey = "videoUrl";

    std::string Id;
    std::string GameId;
    std::string GameName;
    std::string ImpressionUrl;  ///< requested when shown; may be empty
    std::string StoreUrl;
    std::string AdjustUrl;      ///< attribution link requested on a click
    std::string UrlScheme;      ///< never filled from the server
    std::string CachedVideoLocalPath;
    std::string VideoUrl;

    /// A promotion from the server's object; none (with the error "Downloaded Cross Promotion Info
    /// doesn't contain all necessary info...") when it is missing or lacks a key.
    static std::optional<CrossPromotionData> FromServer(const JsonValue* object);
    /// The index entry (field names as keys) and back; an entry without an id reads as none.
    JsonValue ToIndexEntry() const;
    static std::optional<CrossPromotionData> FromIndexEntry(const JsonValue& entry);

    /// The cache file name of the video: the id followed by the extension of the video link's path
    /// ("12.mp4"); empty when the id could name anything but one plain file (a server is not trusted
    /// with paths).
    std::string VideoFileName() const;

    bool operator==(const CrossPromotionData&) const = default;
};

}  // namespace cubeisles
