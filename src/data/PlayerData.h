#pragma once
// The game's player record over the framework's: progress, currency, keys, unlocked items and switches,
// as typed accessors over the stats store. It owns the two tables the stores adopt at start-up, with
// every key, kind, bound and default the game relies on: Stats (persisted, in load and save order) and
// TmpStats (this run only). Both are built, with their defaults, when the record is first used.

#include <cstdint>
#include <memory>
#include <string>

#include "data/ObservableList.h"
#include "data/QorPlayerData.h"
#include "data/StatTable.h"

namespace cubeisles {

class PlayerData : public QorPlayerData {
public:
    /// The one record; built together with both tables on first use.
    static PlayerData& Instance();
    /// The persisted table, for PlayerStats.Initialize.
    static const std::shared_ptr<StatTable>& Stats();
    /// The session table, for TempStats.
    static const std::shared_ptr<StatTable>& TmpStats();
    /// Upper bound of "ClearedStagesCount": the game configuration's MaxStageCount, read when the tables
    /// are built (4 unless set before that).
    static void SetMaxStageCount(int maxStageCount);
    /// Forgets the record and its tables; the next use builds them again (an engine reset does this).
    static void Rebuild();

    /// Runs the framework's Load and adds nothing.
    void Load() override;

    bool Vibration() const;
    void SetVibration(bool value);
    /// The sound switch ("Sound"), stored like the vibration switch; read by the engine's audio.
    bool Sound() const;
    void SetSound(bool value);
    std::int32_t Level() const;
    void SetLevel(std::int32_t value);
    /// The stage of the current level the player is on, from 1; writes are clamped to 1..MaxStageCount.
    std::int32_t ClearedStagesCount() const;
    void SetClearedStagesCount(std::int32_t value);
    ObservableList<std::string>& RandomGeneratedLevelIds();
    std::int32_t StageId() const;
    void SetStageId(std::int32_t value);
    bool CanContinue() const;
    void SetCanContinue(bool value);
    ObservableList<std::int32_t>& UnlockedSkins();
    std::int32_t SelectedItem() const;
    void SetSelectedItem(std::int32_t value);
    bool PMInitialRewardGiven() const;
    void SetPMInitialRewardGiven(bool value);
    bool LBInitialRewardGiven() const;
    void SetLBInitialRewardGiven(bool value);
    std::int32_t Crystals() const;
    void SetCrystals(std::int32_t value);
    /// 0..3; writes above 3 store 3.
    std::int32_t LootBoxKeys() const;
    void SetLootBoxKeys(std::int32_t value);
    /// Level on which the last key was collected; -1 for none.
    std::int32_t CollectedKeyLevel() const;
    void SetCollectedKeyLevel(std::int32_t value);

    std::int32_t AbTestId() const;
    void SetAbTestId(std::int32_t value);
    std::int32_t AbTestGroup() const;
    void SetAbTestGroup(std::int32_t value);
    /// Item previewed by the prize machine; -1 for none.
    std::int32_t PrizeMachinePreviewData() const;
    void SetPrizeMachinePreviewData(std::int32_t value);
    /// Crystal amount previewed by the prize machine; -1 for none.
    std::int32_t PrizeMachinePreviewCoins() const;
    void SetPrizeMachinePreviewCoins(std::int32_t value);
    bool HadKeyThisLevel() const;
    void SetHadKeyThisLevel(bool value);

private:
    PlayerData();
};

}  // namespace cubeisles
