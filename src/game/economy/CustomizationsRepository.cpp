/*
 * Every read and write goes straight to the player record; no copy is kept here. Three stat
 * subscriptions turn record changes into the interface's two events, so a change made elsewhere is
 * announced too.
 */
#include "game/economy/CustomizationsRepository.h"

#include "data/PlayerData.h"
#include "data/StatTable.h"

namespace cubeisles {
namespace {

Subscription Watch(const std::shared_ptr<StatTable>& table, const char* key, Event<>& raise) {
    BaseStat* stat = table ? table->Find(key) : nullptr;
    if (!stat) return Subscription{};
    // The handler keeps a reference to the event, so the subscription must end before the event's
    // owner does.
    return stat->Changed.Subscribe([&raise] { raise.Raise(); });
}

}  // namespace

CustomizationsRepository::CustomizationsRepository(int defaultSkinId) {
    PlayerData& record = PlayerData::Instance();
    if (record.UnlockedSkins().Count() == 0) {
        record.UnlockedSkins().Add(defaultSkinId);
        record.SetSelectedItem(defaultSkinId);
    }
    // Subscribing after the default skin is stored keeps that first write from reaching these
    // handlers.
    _selectedToken = Watch(PlayerData::Stats(), "SelectedItem", SelectedItemChanged);
    _previewToken = Watch(PlayerData::TmpStats(), "PrizeMachinePreviewData", SelectedItemChanged);
    _unlockedToken = Watch(PlayerData::Stats(), "UnlockedSkins", UnlockedItemsChanged);
}

CustomizationsRepository::~CustomizationsRepository() {
    Dispose();
}

void CustomizationsRepository::Dispose() {
    _selectedToken.Reset();
    _previewToken.Reset();
    _unlockedToken.Reset();
}

void CustomizationsRepository::WriteSelectedItem(int id) {
    PlayerData::Instance().SetSelectedItem(id);
}

int CustomizationsRepository::ReadSelectedItemId() const {
    const PlayerData& record = PlayerData::Instance();
    const int preview = record.PrizeMachinePreviewData();
    // With skin 3 selected, a preview of 7 gives 7 and a preview of -1 gives 3.
    return preview == -1 ? record.SelectedItem() : preview;
}

ObservableList<int>& CustomizationsRepository::GetUnlockedItemIds() {
    return PlayerData::Instance().UnlockedSkins();
}

}  // namespace cubeisles
