#pragma once
// The requests of the cross-promotion: the next promotion, the impression and the two click reports.
// Each starts at once and hands back its pending operation; AsyncWebRequest runs a handler on the
// answer as a routine on the scheduler.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamemaster/CrossPromotionData.h"
#include "platform/io/FormEncoding.h"
#include "platform/io/HttpClient.h"

namespace cubeisles {

class CrossPromotionWebHandler {
public:
    /// The base URL followed by "/crossPromotion".
    static std::string QorGmCrossPromotionUrl();

    /// POST .../getPromotion: "playerId" (the low 32 bits of the player id, signed), "gameId",
    /// "shownPromotions" (joined with ","), "platform", and "lastPromotionId" when not empty.
    static std::shared_ptr<HttpOperation> CreateQorGetCrossPromotionRequest(
        const std::string& lastPromotionId, const std::vector<std::string>& shownPromotions);
    /// GET the promotion's impression link.
    static std::shared_ptr<HttpOperation> CreateImpressionTrackRequest(const CrossPromotionData& data);
    /// GET .../click with the full player id, the game id, the promotion id and the platform.
    static std::shared_ptr<HttpOperation> CreateQorAdClickRequest(const CrossPromotionData& data);
    /// GET the promotion's attribution link.
    static std::shared_ptr<HttpOperation> CreateAdjustTrackRequest(const CrossPromotionData& data);

    /// Waits for the operation on the scheduler (keyed by the operation) and then calls `onResponse`.
    static void AsyncWebRequest(std::shared_ptr<HttpOperation> operation,
                                std::function<void(const HttpOperation&)> onResponse);

    /// The ids joined with "," (no trailing separator).
    static std::string GetShownPromotionsString(const std::vector<std::string>& list);
    /// The player id as the promotion request sends it: its low 32 bits as a signed number.
    static std::int32_t LowPlayerId(std::int64_t playerId);
};

}  // namespace cubeisles
