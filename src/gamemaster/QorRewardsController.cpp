/*
 * Moves server rewards from the stored list through merging to popups, and finally into a
 * persistent list of taken grants. AddRewards filters and stores; NotifyRewards extracts and
 * merges the stored list, then writes the merged form back while registering popups; ClaimReward
 * removes an entry. The unclaimed rewards live in the player data and the taken ids in the
 * preference store, while the ids with a registered popup are held only in memory. Extraction and
 * writing back belong together, since the second replaces the whole stored list.
 */
#include "gamemaster/QorRewardsController.h"

#include <algorithm>
#include <functional>
#include <map>

#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "data/QorTypeMapper.h"
#include "gamemaster/QorRewardPopupParams.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "platform/core/Engine.h"
#include "platform/io/Json.h"
#include "platform/io/PreferenceStore.h"

namespace cubeisles {
namespace {

// In-memory bookkeeping. PendingRewardIds holds rewards whose popup is registered but not yet
// claimed; MergedGrants only carries data from ExtractAndMergeRewards to NotifyRewardsAsPack.
struct RewardsState {
    std::vector<std::string> PendingRewardIds;
    /// The grants folded into each merged reward, by the merged reward's id.
    std::map<std::string, std::vector<std::string>> MergedGrants;
};

RewardsState& State() {
    static RewardsState state;
    // The static initializer registers the reset hook once, on first use; an engine reset then
    // empties the state.
    static const bool hooked = [] {
        Engine::AddResetHook([] { State() = RewardsState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

// Returns a copy, so callers can change the stored list while looping over the result.
std::vector<RewardDTO> Unclaimed() {
    std::vector<RewardDTO> items;
    QorPlayerData::UnclaimedRewards().CopyTo(items, 0);
    return items;
}

std::vector<std::string> ClaimedIds() {
    std::vector<std::string> ids;
    JsonValue list;
    const std::string text = PreferenceStore::Current().GetString(QorRewardsController::kClaimedRewardsKey);
    // Missing or unreadable text counts as no claimed ids, and entries that are not strings are
    // skipped.
    if (text.empty() || !Json::TryParse(text, list) || !list.IsArray()) return ids;
    for (const JsonValue& id : list.Items())
        if (id.IsString()) ids.push_back(id.AsString());
    return ids;
}

void RememberClaimed(const std::vector<std::string>& grants) {
    std::vector<std::string> ids = ClaimedIds();
    // Ids already present are not added again, so repeated claims do not lengthen the list.
    for (const std::string& grant : grants)
        if (std::find(ids.begin(), ids.end(), grant) == ids.end()) ids.push_back(grant);
    JsonValue list = JsonValue::MakeArray();
    for (const std::string& id : ids) list.Push(JsonValue(id));
    PreferenceStore::Current().SetString(QorRewardsController::kClaimedRewardsKey, Json::Write(list));
}

}  // namespace

QorLog& QorRewardsController::Log() {
    static QorLog log("QorRewardsController", DebugLevels::Info);
    return log;
}

bool QorRewardsController::IsClaimed(const std::string& rewardId) {
    const std::vector<std::string> ids = ClaimedIds();
    return std::find(ids.begin(), ids.end(), rewardId) != ids.end();
}

bool QorRewardsController::HasRewards() {
    return PlayerStats::IsInitialized() && QorPlayerData::UnclaimedRewards().Count() > 0;
}

void QorRewardsController::AddRewards(const RewardCollectionDTO& rewardCollection) {
    if (!PlayerStats::IsInitialized()) {
        Log().Error("The player stats are NOT ready; the rewards are NOT stored.");
        return;
    }
    ObservableList<RewardDTO>& stored = QorPlayerData::UnclaimedRewards();
    for (const RewardDTO& reward : rewardCollection.rewards) {
        // Read again for each reward, so a duplicate within the same collection is found too, the
        // first one having just been stored.
        const std::vector<RewardDTO> items = Unclaimed();
        const bool known = std::any_of(items.begin(), items.end(), [&reward](const RewardDTO& item) {
            return item.sourceType == reward.sourceType && item.sourceId == reward.sourceId;
        });
        // A grant the player has claimed already, sent again, is not a new reward.
        if (known || IsClaimed(reward.GetId())) continue;
        stored.Add(reward);
    }
}

void QorRewardsController::ClaimReward(const std::string& rewardId) {
    RewardsState& state = State();
    state.PendingRewardIds.erase(
        std::remove(state.PendingRewardIds.begin(), state.PendingRewardIds.end(), rewardId),
        state.PendingRewardIds.end());
    // Done before the player stats check, so the claim is remembered even when the stored list
    // cannot be changed yet.
    RememberClaimed({rewardId});
    if (!PlayerStats::IsInitialized()) return;
    for (const RewardDTO& item : Unclaimed())
        if (item.GetId() == rewardId) {
            QorPlayerData::UnclaimedRewards().Remove(item);
            break;
        }
}

void QorRewardsController::NotifyRewards() {
    if (!HasRewards()) return;
    std::vector<RewardDTO> unreadable;
    std::vector<RewardData> rewards = ExtractAndMergeRewards(unreadable);
    NotifyRewardsAsPack(rewards, unreadable);
}

// Reads the stored list without changing it. Rewards with equal descriptors collapse into the
// first one met, whose id stands for the group.
std::vector<RewardData> QorRewardsController::ExtractAndMergeRewards(std::vector<RewardDTO>& unreadable) {
    std::vector<RewardData> result;
    auto mapper = QorTypeMapper::GetMapper<RewardDTO, RewardData>();
    RewardsState& state = State();
    for (const RewardDTO& dto : Unclaimed()) {
        RewardData reward;
        if (mapper) reward = mapper->Map(dto);
        if (!reward.Validate()) {
            unreadable.push_back(dto);
            continue;
        }
        auto same = std::find_if(result.begin(), result.end(), [&reward](const RewardData& other) {
            return other.CustomReward->GetDescriptor() == reward.CustomReward->GetDescriptor();
        });
        if (same != result.end()) {
            same->CustomReward->Merge(*reward.CustomReward);
            // Lists the ids in the group, its own first. If A, B and C share a descriptor, A
            // absorbs the other two and its entry becomes A, B, C.
            std::vector<std::string>& grants = state.MergedGrants[same->GetId()];
            if (grants.empty()) grants.push_back(same->GetId());
            if (std::find(grants.begin(), grants.end(), dto.GetId()) == grants.end())
                grants.push_back(dto.GetId());
        } else {
            result.push_back(std::move(reward));
        }
    }
    if (!unreadable.empty())
        Log().Warning(std::to_string(unreadable.size()) +
                      " reward(s) of a kind this game does NOT know are kept for later.");
    return result;
}

void QorRewardsController::NotifyRewardsAsPack(const std::vector<RewardData>& rewardsList,
                                               const std::vector<RewardDTO>& unreadable) {
    Log().Debug("Begin notify: " + std::to_string(rewardsList.size()) + " reward(s)");
    auto mapper = QorTypeMapper::GetMapper<RewardData, RewardDTO>();
    ObservableList<RewardDTO>& stored = QorPlayerData::UnclaimedRewards();
    // The list is rebuilt from the two arguments, so they must together cover everything stored;
    // whatever is in neither is dropped. Unreadable rewards go back first, unchanged.
    stored.Clear();
    for (const RewardDTO& dto : unreadable) stored.Add(dto);
    RewardsState& state = State();
    for (const RewardData& reward : rewardsList) {
        RewardDTO dto;
        if (mapper) {
            dto = mapper->Map(reward);
        } else {
            dto.sourceType = reward.SourceType;
            dto.sourceId = reward.SourceId;
        }
        const std::string id = dto.GetId();
        Log().Debug("Request to notify with popup => reward id: " + id);
        stored.Add(dto);
        // The grants folded into this one live on in it: sent again, they are not new rewards.
        if (auto merged = state.MergedGrants.find(id); merged != state.MergedGrants.end()) {
            std::vector<std::string> folded;
            // The surviving id is left out because that reward is still unclaimed; ClaimReward
            // records it later. For a group A, B, C only B and C are remembered now.
            for (const std::string& grant : merged->second)
                if (grant != id) folded.push_back(grant);
            RememberClaimed(folded);
        }
        // A popup for this id is already registered. The reward was stored again above, so
        // skipping here avoids only a second popup.
        if (std::find(state.PendingRewardIds.begin(), state.PendingRewardIds.end(), id) !=
            state.PendingRewardIds.end())
            continue;
        Log().Debug("Not pending, notify reward: " + id + " => " + dto.ToString());
        if (PopupManager* popups = Nav::Popup()) {
            popups->Register(std::make_shared<QorRewardPopupParams>(reward));
            // Marked only after registration, so a reward that found no popup manager is tried
            // again at the next notification.
            state.PendingRewardIds.push_back(id);
        } else {
            Log().Error("Navigation is NOT created; the reward waits for the next start.");
        }
    }
    // The folded ids are in the preference store by now, and the next extraction collects its
    // groups afresh from the already merged list.
    state.MergedGrants.clear();
}

}  // namespace cubeisles
