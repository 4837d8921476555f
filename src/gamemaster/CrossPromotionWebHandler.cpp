/*
 * Builds the cross-promotion requests from the player id, the game configuration and the
 * promotion's own links, and passes each to HttpClient. The Create methods return the pending
 * operation without waiting. A caller that wants the answer gives that operation to
 * AsyncWebRequest, which starts AwaitResponse as a coroutine and calls the handler once the
 * operation is done.
 */
#include "gamemaster/CrossPromotionWebHandler.h"

#include <cstdint>

#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

std::string CrossPromotionWebHandler::QorGmCrossPromotionUrl() {
    return QorGameConfig::QorReportingServerUrl() + "/crossPromotion";
}

// Going through unsigned types keeps exactly the low 32 bits: 4294967301 (2^32 + 5) becomes 5, and
// 4294967295 becomes -1.
std::int32_t CrossPromotionWebHandler::LowPlayerId(std::int64_t playerId) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(playerId)));
}

std::string CrossPromotionWebHandler::GetShownPromotionsString(const std::vector<std::string>& list) {
    std::string joined;
    for (const std::string& id : list) {
        // The separator depends on the text so far, not on the position: "3", "8" give "3,8",
        // while an empty id at the front leaves no trace.
        if (!joined.empty()) joined += ",";
        joined += id;
    }
    return joined;
}

std::shared_ptr<HttpOperation> CrossPromotionWebHandler::CreateQorGetCrossPromotionRequest(
    const std::string& lastPromotionId, const std::vector<std::string>& shownPromotions) {
    FormFields form{{"playerId", std::to_string(LowPlayerId(QorGm::PlayerId()))},
                    {"gameId", std::to_string(QorGameConfig::Current().GameId())},
                    {"shownPromotions", GetShownPromotionsString(shownPromotions)},
                    {"platform", std::to_string(QorGameConfig::PlatformId())}};
    if (!lastPromotionId.empty()) form.push_back({"lastPromotionId", lastPromotionId});
    return HttpClient::Instance().PostForm(QorGmCrossPromotionUrl() + "/getPromotion", form);
}

std::shared_ptr<HttpOperation> CrossPromotionWebHandler::CreateImpressionTrackRequest(
    const CrossPromotionData& data) {
    return HttpClient::Instance().Get(data.ImpressionUrl);
}

std::shared_ptr<HttpOperation> CrossPromotionWebHandler::CreateQorAdClickRequest(const CrossPromotionData& data) {
    // The path is spelled out here, so a change to QorGmCrossPromotionUrl doesn't reach it. Only
    // the promotion id is free text and needs encoding; the other values are plain numbers.
    const std::string url = QorGameConfig::QorReportingServerUrl() + "/crossPromotion/click?playerId=" +
                            std::to_string(QorGm::PlayerId()) +
                            "&gameId=" + std::to_string(QorGameConfig::Current().GameId()) +
                            "&promotionId=" + FormEncoding::EncodeComponent(data.Id) +
                            "&platform=" + std::to_string(QorGameConfig::PlatformId());
    return HttpClient::Instance().Get(url);
}

std::shared_ptr<HttpOperation> CrossPromotionWebHandler::CreateAdjustTrackRequest(const CrossPromotionData& data) {
    return HttpClient::Instance().Get(data.AdjustUrl);
}

namespace {
// The shared pointer in the coroutine's frame keeps the operation alive until the handler returns.
// The handler runs whatever the outcome, so it has to check for failure itself.
Routine AwaitResponse(std::shared_ptr<HttpOperation> operation,
                      std::function<void(const HttpOperation&)> onResponse) {
    // Built outside the co_yield: GCC 12 destroys non-trivial temporaries of a co_yield expression twice.
    const Wait answered = Wait::Until([operation] { return operation->IsDone(); });
    co_yield answered;
    if (onResponse) onResponse(*operation);
}
}  // namespace

void CrossPromotionWebHandler::AsyncWebRequest(std::shared_ptr<HttpOperation> operation,
                                               std::function<void(const HttpOperation&)> onResponse) {
    // Without an operation nothing starts and `onResponse` is never called.
    if (!operation) return;
    // The key is taken before the pointer is moved away below. Each waiting routine holds its
    // operation, so two pending ones can't share an address and therefore have different keys.
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(operation.get()));
    CoroutineController::StartCoroutine(AwaitResponse(std::move(operation), std::move(onResponse)), key);
}

}  // namespace cubeisles
