/*
 * Builds the player record on first use: a table of lasting stats and a table of temporary ones,
 * each stat registered under a name with its kind, bounds and starting value. The accessors keep
 * no values themselves; they pass a stat name and a type to PlayerStats or TempStats, so both must
 * match what the two build functions register. The tables live in one function-local state object
 * together with the instance, and Rebuild empties that state so that the next access starts from
 * the defaults. The stage limit has to be set before that first access.
 */
#include "data/PlayerData.h"

#include <limits>

#include "data/BoolStat.h"
#include "data/DateStat.h"
#include "data/IntStat.h"
#include "data/ListStat.h"
#include "data/PlayerStats.h"
#include "data/RewardDTO.h"
#include "data/StringStat.h"
#include "data/TempStats.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "runtime/VibrationController.h"

namespace cubeisles {
namespace {

// Upper bound of the integer stats without a limit of their own. It is the type's own maximum, so
// clamping cannot catch a sum that already overflowed in the caller.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct RecordState {
    std::unique_ptr<PlayerData> Instance;
    std::shared_ptr<StatTable> Stats;
    std::shared_ptr<StatTable> TmpStats;
    // Read only while the stats table is being built, and kept across Rebuild.
    int MaxStageCount = 4;

    RecordState() {
        // Runs once per process, because State() constructs this object a single time; Rebuild
        // empties the object but never replaces it, so the hook is not registered twice.
        Engine::AddResetHook([] { PlayerData::Rebuild(); });
    }
};

RecordState& State() {
    static RecordState state;
    return state;
}

std::shared_ptr<StatTable> BuildStats(int maxStageCount) {
    // Taken once so that LastActiveAt and InitialLaunchTime start out exactly equal.
    const std::int64_t now = DateTime::UtcNow().Ticks();
    auto t = std::make_shared<StatTable>();
    t->Emplace<StringStat>("AdjustId", std::string());
    t->Emplace<BoolStat>("AdjustIdUpdated", true);
    t->Emplace<BoolStat>("IsVip", false);
    t->Emplace<BoolStat>("FirstSession", true);
    t->Emplace<BoolStat>("Ads", true);
    t->Emplace<DateStat>("LastActiveAt", now);
    t->Emplace<DateStat>("InitialLaunchTime", now);
    // Without an argument the stat starts at the minimum date, not at the current time.
    t->Emplace<DateStat>("RateUsGift");
    t->Emplace<IntStat>("TotalPlayCount", 0, kMax, 0);
    t->Emplace<IntStat>("TotalInterstitialCount", 0, kMax, 0);
    t->Emplace<BoolStat>("GameStart", false);
    t->Emplace<BoolStat>("PushRegistered", false);
    t->Emplace<BoolStat>("PushSubscribed", false);
    t->Emplace<BoolStat>("PushAsked", false);
    t->Emplace<StringStat>("PushToken", std::string());
    t->Emplace<StringStat>("OneSignalId", std::string());
    t->Emplace<BoolStat>("PushTokenSent", false);
    // The empty text gives an empty list, and the stat's stored text then becomes {"_list":[]}.
    t->Emplace<ListStat<RewardDTO>>("UnclaimedRewards", std::string());
    t->Emplace<BoolStat>("RateUsShown", false);
    t->Emplace<BoolStat>("IsAttributionUpdated", false);
    t->Emplace<BoolStat>("IsAdvertisingIdUpdated", false);
    // These two start with no text at all, unlike the stats above that start with an empty string.
    t->Emplace<StringStat>("ConversionData", std::nullopt);
    t->Emplace<StringStat>("AdvertisingId", std::nullopt);
    t->Emplace<BoolStat>("Vibration", true);
    t->Emplace<BoolStat>("Sound", true);
    t->Emplace<IntStat>("Level", 1, kMax, 1);
    // With the default limit of 4, setting 6 stores 4 and setting 0 stores 1. A limit below 1 pins
    // the stat at 1.
    t->Emplace<IntStat>("ClearedStagesCount", 1, maxStageCount, 1);
    t->Emplace<ListStat<std::string>>("RandomGeneratedLevelIndices", std::string());
    t->Emplace<IntStat>("StageId", 0, kMax, 0);
    t->Emplace<BoolStat>("CanContinue", true);
    t->Emplace<ListStat<std::int32_t>>("UnlockedSkins", std::string());
    t->Emplace<IntStat>("SelectedItem", 0, kMax, 0);
    t->Emplace<BoolStat>("PMInitialRewardGiven", false);
    t->Emplace<BoolStat>("LBInitialRewardGiven", false);
    t->Emplace<IntStat>("Crystals", 0, kMax, 0);
    // Setting 4 stores 3; when the stat already holds 3, that counts as no change and does not
    // mark it dirty.
    t->Emplace<IntStat>("LootBoxKeys", 0, 3, 0);
    // Level never goes below 1 through Set, so the starting -1 matches no level set that way.
    t->Emplace<IntStat>("CollectedKeyLevel", -1, kMax, -1);
    return t;
}

std::shared_ptr<StatTable> BuildTmpStats() {
    auto t = std::make_shared<StatTable>();
    t->Emplace<IntStat>("AbTestId", 0, kMax, 0);
    t->Emplace<IntStat>("AbTestGroup", 0, kMax, 0);
    t->Emplace<IntStat>("PrizeMachinePreviewData", -1, kMax, -1);
    t->Emplace<IntStat>("PrizeMachinePreviewCoins", -1, kMax, -1);
    t->Emplace<BoolStat>("HadKeyThisLevel", false);
    return t;
}

}  // namespace

PlayerData::PlayerData() {
    // The constructor must go through State(): Instance is still null until it returns, so calling
    // Instance(), Stats() or TmpStats() here would start building another record without end.
    auto& state = State();
    state.Stats = BuildStats(state.MaxStageCount);
    state.TmpStats = BuildTmpStats();
    // The vibration service sits below the record; it reads the switch through this hook, straight from
    // the table, so it works (with the default) even before the store is initialized.
    VibrationController::SetVibrationSwitch([] {
        // Reads State() instead of Stats(), so a query never creates the record. A missing table,
        // a missing stat or one of another kind all answer true.
        const auto& stats = State().Stats;
        auto* vibration = stats ? dynamic_cast<BoolStat*>(stats->Find("Vibration")) : nullptr;
        return vibration ? vibration->Current : true;
    });
    // The sound switch reaches the engine's audio the same way.
    Audio::SetSoundSwitch([] {
        const auto& stats = State().Stats;
        auto* sound = stats ? dynamic_cast<BoolStat*>(stats->Find("Sound")) : nullptr;
        return sound ? sound->Current : true;
    });
}

PlayerData& PlayerData::Instance() {
    auto& state = State();
    if (!state.Instance) state.Instance.reset(new PlayerData());
    return *state.Instance;
}

const std::shared_ptr<StatTable>& PlayerData::Stats() {
    // Called for its effect of building the tables. The returned reference is to the shared
    // pointer inside the state, which Rebuild sets to null; a caller that needs the table beyond
    // that must copy the pointer.
    Instance();
    return State().Stats;
}

const std::shared_ptr<StatTable>& PlayerData::TmpStats() {
    Instance();
    return State().TmpStats;
}

void PlayerData::SetMaxStageCount(int maxStageCount) {
    // Does not touch a table already built: setting 5 after the first access leaves the bound as
    // it was until Rebuild and the next access.
    State().MaxStageCount = maxStageCount;
}

void PlayerData::Rebuild() {
    auto& state = State();
    // Only tears down; the next Instance() builds the new record and installs both switches again.
    // References to the old record are invalid from here on, while a table lives on as long as
    // someone else shares it.
    state.Instance.reset();
    state.Stats.reset();
    state.TmpStats.reset();
    QorPlayerData::AdvertisingIdReceived.Clear();
    QorPlayerData::QorPlayerDataLoaded.Clear();
    // These are static, so destroying the instance does not reset them.
    IsAdvertisingIdReceived = false;
    IsTrackingEnabled = false;
    IsFirstSession = false;
    _deviceId.clear();
    VibrationController::SetVibrationSwitch(nullptr);
    Audio::SetSoundSwitch(nullptr);
}

void PlayerData::Load() {
    // The qualifier is needed: a plain Load() would call this function itself.
    QorPlayerData::Load();
}

bool PlayerData::Vibration() const {
    return PlayerStats::Get<bool>("Vibration");
}
void PlayerData::SetVibration(bool value) {
    PlayerStats::Set<bool>("Vibration", value);
}
bool PlayerData::Sound() const {
    return PlayerStats::Get<bool>("Sound");
}
void PlayerData::SetSound(bool value) {
    PlayerStats::Set<bool>("Sound", value);
}
std::int32_t PlayerData::Level() const {
    return PlayerStats::Get<std::int32_t>("Level");
}
void PlayerData::SetLevel(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("Level", value);
}
std::int32_t PlayerData::ClearedStagesCount() const {
    return PlayerStats::Get<std::int32_t>("ClearedStagesCount");
}
void PlayerData::SetClearedStagesCount(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("ClearedStagesCount", value);
}
// The stat name differs from the method name, and the lookup depends on the stat name. The result
// is the live list, so adding or removing elements marks the stat dirty without a setter.
ObservableList<std::string>& PlayerData::RandomGeneratedLevelIds() {
    return PlayerStats::Get<ObservableList<std::string>>("RandomGeneratedLevelIndices");
}
std::int32_t PlayerData::StageId() const {
    return PlayerStats::Get<std::int32_t>("StageId");
}
void PlayerData::SetStageId(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("StageId", value);
}
bool PlayerData::CanContinue() const {
    return PlayerStats::Get<bool>("CanContinue");
}
void PlayerData::SetCanContinue(bool value) {
    PlayerStats::Set<bool>("CanContinue", value);
}
// Also the live list. It does not reject duplicates, and Remove drops just the first equal
// element, so check Contains before adding.
ObservableList<std::int32_t>& PlayerData::UnlockedSkins() {
    return PlayerStats::Get<ObservableList<std::int32_t>>("UnlockedSkins");
}
std::int32_t PlayerData::SelectedItem() const {
    return PlayerStats::Get<std::int32_t>("SelectedItem");
}
void PlayerData::SetSelectedItem(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("SelectedItem", value);
}
bool PlayerData::PMInitialRewardGiven() const {
    return PlayerStats::Get<bool>("PMInitialRewardGiven");
}
void PlayerData::SetPMInitialRewardGiven(bool value) {
    PlayerStats::Set<bool>("PMInitialRewardGiven", value);
}
bool PlayerData::LBInitialRewardGiven() const {
    return PlayerStats::Get<bool>("LBInitialRewardGiven");
}
void PlayerData::SetLBInitialRewardGiven(bool value) {
    PlayerStats::Set<bool>("LBInitialRewardGiven", value);
}
std::int32_t PlayerData::Crystals() const {
    return PlayerStats::Get<std::int32_t>("Crystals");
}
// The stat's lower bound is 0, so spending 50 out of 30 would store 0 instead of failing; compare
// the balance first.
void PlayerData::SetCrystals(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("Crystals", value);
}
std::int32_t PlayerData::LootBoxKeys() const {
    return PlayerStats::Get<std::int32_t>("LootBoxKeys");
}
void PlayerData::SetLootBoxKeys(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("LootBoxKeys", value);
}
std::int32_t PlayerData::CollectedKeyLevel() const {
    return PlayerStats::Get<std::int32_t>("CollectedKeyLevel");
}
void PlayerData::SetCollectedKeyLevel(std::int32_t value) {
    PlayerStats::Set<std::int32_t>("CollectedKeyLevel", value);
}

// From here on the names belong to the temporary table and go through TempStats.
std::int32_t PlayerData::AbTestId() const {
    return TempStats::Get<std::int32_t>("AbTestId");
}
void PlayerData::SetAbTestId(std::int32_t value) {
    TempStats::Set<std::int32_t>("AbTestId", value);
}
std::int32_t PlayerData::AbTestGroup() const {
    return TempStats::Get<std::int32_t>("AbTestGroup");
}
void PlayerData::SetAbTestGroup(std::int32_t value) {
    TempStats::Set<std::int32_t>("AbTestGroup", value);
}
std::int32_t PlayerData::PrizeMachinePreviewData() const {
    return TempStats::Get<std::int32_t>("PrizeMachinePreviewData");
}
void PlayerData::SetPrizeMachinePreviewData(std::int32_t value) {
    TempStats::Set<std::int32_t>("PrizeMachinePreviewData", value);
}
std::int32_t PlayerData::PrizeMachinePreviewCoins() const {
    return TempStats::Get<std::int32_t>("PrizeMachinePreviewCoins");
}
void PlayerData::SetPrizeMachinePreviewCoins(std::int32_t value) {
    TempStats::Set<std::int32_t>("PrizeMachinePreviewCoins", value);
}
bool PlayerData::HadKeyThisLevel() const {
    return TempStats::Get<bool>("HadKeyThisLevel");
}
void PlayerData::SetHadKeyThisLevel(bool value) {
    TempStats::Set<bool>("HadKeyThisLevel", value);
}

}  // namespace cubeisles
