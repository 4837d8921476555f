/*
 * Hands the "rewards" member of the initialization parameters to QorRewardsController, which
 * stores it and registers the popups. The constructor queues Initialize with QorGm;
 * OnGameInitialized only repeats the notification for what is stored.
 */
#include "gamemaster/QorGmRewards.h"

#include "data/QorJsonUtility.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmValueText.h"
#include "gamemaster/QorRewardsController.h"
#include "platform/io/Json.h"
#include "platform/io/JsonSerializer.h"

namespace cubeisles {

QorGmRewards::QorGmRewards() {
    // The callback may outlive this object, so it holds a weak reference and checks it before
    // touching this.
    const std::weak_ptr<int> life = _life;
    QorGm::DoAfterInitialized([this, life](const JsonValue& parameters, const QorGmGameSettings&) {
        if (!life.expired()) Initialize(parameters);
    });
}

RewardCollectionDTO QorGmRewards::GetRewardsCollection(const std::string& rewardsData) {
    RewardCollectionDTO collection;
    std::string error;
    if (!JsonSerializer::FromJson(QorJsonUtility::WrapAsObject("rewards", rewardsData), collection, &error)) {
        QorGm::Log().Error("The server's rewards CANNOT be read and are ignored (" + error +
                           "): " + rewardsData);
        return {};
    }
    return collection;
}

void QorGmRewards::Initialize(const JsonValue& parameters) {
    RewardCollectionDTO collection;
    // Text is parsed as it stands; other kinds are written back to JSON first. Without the key, an
    // empty collection adds nothing, yet stored rewards are still notified.
    if (const JsonValue* rewards = parameters.Find("rewards"))
        collection = GetRewardsCollection(rewards->IsString() ? rewards->AsString() : Json::Write(*rewards));
    QorRewardsController::AddRewards(collection);
    QorRewardsController::NotifyRewards();
}

void QorGmRewards::OnGameInitialized() {
    QorRewardsController::NotifyRewards();
}

}  // namespace cubeisles
