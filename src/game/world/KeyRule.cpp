/*
 * Combines the prize machine's availability with the player's record to decide whether a key is on
 * offer. LevelHasKey is the one test: OnGameStart stores its answer and ApplyToKey acts on it,
 * while OnKeyCollected records the level so that later tests of that level fail.
 */
#include "game/world/KeyRule.h"

#include "data/PlayerData.h"
#include "game/config/GameConfig.h"
#include "game/world/KeyBehaviour.h"
#include "platform/core/GameObject.h"

namespace cubeisles {
namespace {

std::function<bool()>& AvailabilityQuery() {
    static std::function<bool()> query;
    return query;
}

}  // namespace

void KeyRule::SetPrizeMachineAvailability(std::function<bool()> query) {
    AvailabilityQuery() = std::move(query);
}

bool KeyRule::PrizeMachineAvailable() {
    // A query that is set replaces both configuration switches; an empty function tests false here
    // and falls through to them.
    if (auto& query = AvailabilityQuery()) return query();
    const GameConfig& config = GameConfig::Instance();
    return config.CustomizationsEnabled && config.PrizeMachineEnabled;
}

bool KeyRule::LevelHasKey() {
    return LevelHasKey(PrizeMachineAvailable());
}

bool KeyRule::LevelHasKey(bool prizeMachineAvailable) {
    if (!prizeMachineAvailable) return false;
    const PlayerData& record = PlayerData::Instance();
    // Strictly fewer: with a minimum of 3, a player holding 2 is offered a key and one holding 3
    // is not.
    return record.CollectedKeyLevel() != record.Level() &&
           record.LootBoxKeys() < GameConfig::Instance().PrizeMachineMinimumKeyAmount;
}

void KeyRule::OnGameStart() {
    PlayerData::Instance().SetHadKeyThisLevel(LevelHasKey());
}

bool KeyRule::ApplyToKey(KeyBehaviour* key) {
    if (!key) return false;
    if (LevelHasKey()) return true;
    key->GetGameObject()->SetActive(false);
    return false;
}

void KeyRule::OnKeyCollected() {
    PlayerData& record = PlayerData::Instance();
    record.SetCollectedKeyLevel(record.Level());
}

}  // namespace cubeisles
