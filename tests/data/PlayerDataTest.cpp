/*
 * Checks the player's record and the stats beneath it: keys, bounds and defaults, the clamping of
 * set values, and what is still there after a restart or a kill. Tests of a running record call
 * Launch before PlayerData::Instance, and Quit followed by Launch stands for a restart, while
 * Reader looks at the stored text directly. Much of the state is static, such as the stage limit,
 * the simulation flag and the sources for the advertising id and vibration, so a test that changes
 * it puts it back at its end. Handlers for events of the load are subscribed before Launch.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/BoolStat.h"
#include "data/DateStat.h"
#include "data/IntStat.h"
#include "data/StringStat.h"
#include "platform/io/AdvertisingId.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/Vibrator.h"
#include "runtime/VibrationController.h"
#include "support/StatsFixture.h"

using namespace cubeisles;

namespace {

// One line per stat: kind, bounds and default, as the tables must hold them.
std::string Describe(BaseStat& stat, DateTime builtAround) {
    const std::string kind(stat.GetStatType().Name);
    if (auto* i = dynamic_cast<IntStat*>(&stat))
        return kind + " " + std::to_string(i->Min) + ".." + std::to_string(i->Max) + " = " +
               std::to_string(i->Current);
    if (auto* b = dynamic_cast<BoolStat*>(&stat)) return kind + " = " + (b->Current ? "true" : "false");
    if (auto* d = dynamic_cast<DateStat*>(&stat)) {
        // Some dates default to the clock's time when the tables are built, so a value less than
        // 60 seconds from the reference, on either side, counts as now.
        const bool now = std::llabs(d->Current - builtAround.Ticks()) < 60 * DateTime::TicksPerSecond;
        return kind + " = " + (d->Current == 0 ? "minimum" : now ? "now" : std::to_string(d->Current));
    }
    if (auto* s = dynamic_cast<StringStat*>(&stat)) {
        // A list is held as a StringStat too, with its JSON text as the value, so the stat's kind
        // has to tell it from a plain string. Lists print bare; strings print in quotes, which
        // keeps an empty one apart from an absent one.
        if (stat.GetStatType().Kind == StatKind::List) return kind + " = " + *s->Current;
        return kind + " = " + (s->Current ? "'" + *s->Current + "'" : "absent");
    }
    // A stat of some other class matches no expected line, so it fails the comparison instead of
    // passing unseen.
    return kind + " ?";
}

class PlayerDataTest : public test::StatsFixture {};

TEST_F(PlayerDataTest, TablesHoldEveryKeyInOrderWithKindBoundsAndDefault) {
    const std::string max = "2147483647";
    // Pairs in a vector, not a map, so that a key out of its place fails as well as a missing or
    // an extra one.
    const std::vector<std::pair<std::string, std::string>> stats = {
        {"AdjustId", "String = ''"},
        {"AdjustIdUpdated", "Boolean = true"},
        {"IsVip", "Boolean = false"},
        {"FirstSession", "Boolean = true"},
        {"Ads", "Boolean = true"},
        {"LastActiveAt", "DateTime = now"},
        {"InitialLaunchTime", "DateTime = now"},
        {"RateUsGift", "DateTime = minimum"},
        {"TotalPlayCount", "Int32 0.." + max + " = 0"},
        {"TotalInterstitialCount", "Int32 0.." + max + " = 0"},
        {"GameStart", "Boolean = false"},
        {"PushRegistered", "Boolean = false"},
        {"PushSubscribed", "Boolean = false"},
        {"PushAsked", "Boolean = false"},
        {"PushToken", "String = ''"},
        {"OneSignalId", "String = ''"},
        {"PushTokenSent", "Boolean = false"},
        {"UnclaimedRewards", "ObservableList<RewardDTO> = {\"_list\":[]}"},
        {"RateUsShown", "Boolean = false"},
        {"IsAttributionUpdated", "Boolean = false"},
        {"IsAdvertisingIdUpdated", "Boolean = false"},
        {"ConversionData", "String = absent"},
        {"AdvertisingId", "String = absent"},
        {"Vibration", "Boolean = true"},
        {"Sound", "Boolean = true"},
        {"Level", "Int32 1.." + max + " = 1"},
        {"ClearedStagesCount", "Int32 1..4 = 1"},
        {"RandomGeneratedLevelIndices", "ObservableList<String> = {\"_list\":[]}"},
        {"StageId", "Int32 0.." + max + " = 0"},
        {"CanContinue", "Boolean = true"},
        {"UnlockedSkins", "ObservableList<Int32> = {\"_list\":[]}"},
        {"SelectedItem", "Int32 0.." + max + " = 0"},
        {"PMInitialRewardGiven", "Boolean = false"},
        {"LBInitialRewardGiven", "Boolean = false"},
        {"Crystals", "Int32 0.." + max + " = 0"},
        {"LootBoxKeys", "Int32 0..3 = 0"},
        {"CollectedKeyLevel", "Int32 -1.." + max + " = -1"},
    };
    // The session's own values, in a table apart: the restart test below finds AbTestId back at
    // its default of 0.
    const std::vector<std::pair<std::string, std::string>> temporary = {
        {"AbTestId", "Int32 0.." + max + " = 0"},
        {"AbTestGroup", "Int32 0.." + max + " = 0"},
        {"PrizeMachinePreviewData", "Int32 -1.." + max + " = -1"},
        {"PrizeMachinePreviewCoins", "Int32 -1.." + max + " = -1"},
        {"HadKeyThisLevel", "Boolean = false"},
    };
    const DateTime now = DateTime::UtcNow();
    for (const auto& [table, expected] :
         {std::pair{PlayerData::Stats(), stats}, std::pair{PlayerData::TmpStats(), temporary}}) {
        std::vector<std::pair<std::string, std::string>> actual;
        for (const auto& [key, stat] : *table) actual.emplace_back(key, Describe(*stat, now));
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(PlayerDataTest, MaxStageCountIsReadWhenTheTablesAreBuilt) {
    // The limit is copied into the stat's Max as the table is built, so Rebuild has to follow for
    // the 6 to show.
    PlayerData::SetMaxStageCount(6);
    PlayerData::Rebuild();
    auto* stage = dynamic_cast<IntStat*>(PlayerData::Stats()->Find("ClearedStagesCount"));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Max, 6);
    // Put back because the limit is static and other tests here expect ClearedStagesCount to stop
    // at 4.
    PlayerData::SetMaxStageCount(4);
}

TEST_F(PlayerDataTest, ProgressSurvivesARestartOfTheProgram) {
    // Taken before Launch, so the first launch time cannot lie before it.
    const DateTime before = DateTime::UtcNow();
    Launch();
    PlayerData& record = PlayerData::Instance();
    EXPECT_TRUE(PlayerData::IsFirstSession);
    EXPECT_GE(PlayerData::InitialLaunchTime(), DateTime(before.Ticks()));
    EXPECT_EQ(PlayerData::UserAge(), 0);
    const std::string deviceId = PlayerData::DeviceId();
    EXPECT_EQ(deviceId.size(), 36u);

    record.SetCrystals(120);
    record.SetLevel(3);
    record.UnlockedSkins().Add(3);
    record.UnlockedSkins().Add(7);
    record.RandomGeneratedLevelIds().Add("Island12");
    PlayerData::UnclaimedRewards().Add(RewardDTO{2, 15, "gold"});
    // Goes to the temporary table, unlike the values set above, and so must be gone after the
    // restart.
    record.SetAbTestId(9);
    const DateTime firstLaunch = PlayerData::InitialLaunchTime();
    // No save is asked for in this test: quitting has to write what the setters and the lists' Add
    // calls changed.
    Quit();

    Launch();
    PlayerData& again = PlayerData::Instance();
    EXPECT_NE(&again, &record);
    EXPECT_FALSE(PlayerData::IsFirstSession);
    EXPECT_EQ(again.Crystals(), 120);
    EXPECT_EQ(again.Level(), 3);
    EXPECT_EQ(again.UnlockedSkins().Items(), (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(again.RandomGeneratedLevelIds().Items(), std::vector<std::string>{"Island12"});
    ASSERT_EQ(PlayerData::UnclaimedRewards().Count(), 1);
    // The id joins the reward's first two fields, 2 and 15, with a colon.
    EXPECT_EQ(PlayerData::UnclaimedRewards()[0].GetId(), "2:15");
    EXPECT_EQ(PlayerData::InitialLaunchTime(), firstLaunch);
    EXPECT_EQ(PlayerData::DeviceId(), deviceId);
    EXPECT_EQ(again.AbTestId(), 0);  // session values start over
    EXPECT_EQ(again.PrizeMachinePreviewData(), -1);
    // The whole list is stored as one JSON text under its key, in the order of the Add calls.
    EXPECT_EQ(Reader().GetString("UnlockedSkins"), R"({"_list":[3,7]})");
}

TEST_F(PlayerDataTest, SimulatedFirstSessionMovesTheLaunchTimeEveryTime) {
    // A complete run comes first, so that a saved record exists and the first session would be
    // over without the flag.
    Launch();
    Quit();
    PlayerData::SimulateFirstSession = true;
    // These steps take the place of Launch, so that an old launch time can be planted between the
    // stats' initialization and Load.
    PlayerStats::Initialize(PlayerData::Stats());
    // So early a time that any current one is greater: a value above 1000 ticks shows that Load
    // set it anew.
    PlayerStats::Set<DateTime>("InitialLaunchTime", DateTime(1000));
    PlayerData::Instance().Load();
    EXPECT_TRUE(PlayerData::IsFirstSession);
    EXPECT_GT(PlayerData::InitialLaunchTime().Ticks(), 1000);
    PlayerData::SimulateFirstSession = false;
}

TEST_F(PlayerDataTest, LoadTellsItIsDone) {
    int loaded = 0;
    const Subscription loadedHeard = PlayerData::QorPlayerDataLoaded.Subscribe([&] { ++loaded; });
    Launch();
    EXPECT_EQ(loaded, 1);
    // Both stats default to true in the table, so false here is the work of the load.
    EXPECT_FALSE(PlayerStats::Get<bool>("FirstSession"));
    EXPECT_FALSE(PlayerStats::Get<bool>("AdjustIdUpdated"));
}

TEST_F(PlayerDataTest, BoundsOfTheGameValues) {
    Launch();
    PlayerData& record = PlayerData::Instance();
    // Member pointers pair a setter with its getter, so that one loop covers them all. A value
    // past a bound is moved to the bound, not refused: 4 keys become 3, 9 cleared stages become 4,
    // -10 crystals become 0. For CollectedKeyLevel and PrizeMachinePreviewCoins -1 is within
    // bounds and stays, while -5 is raised to it.
    const struct {
        void (PlayerData::*Set)(std::int32_t);
        std::int32_t (PlayerData::*Get)() const;
        std::int32_t Value, Stored;
    } cases[] = {
        {&PlayerData::SetLootBoxKeys, &PlayerData::LootBoxKeys, 4, 3},
        {&PlayerData::SetCollectedKeyLevel, &PlayerData::CollectedKeyLevel, -1, -1},
        {&PlayerData::SetCollectedKeyLevel, &PlayerData::CollectedKeyLevel, -5, -1},
        {&PlayerData::SetClearedStagesCount, &PlayerData::ClearedStagesCount, 0, 1},
        {&PlayerData::SetClearedStagesCount, &PlayerData::ClearedStagesCount, 9, 4},
        {&PlayerData::SetLevel, &PlayerData::Level, 0, 1},
        {&PlayerData::SetCrystals, &PlayerData::Crystals, -10, 0},
        {&PlayerData::SetPrizeMachinePreviewCoins, &PlayerData::PrizeMachinePreviewCoins, -1, -1},
    };
    for (const auto& c : cases) {
        (record.*c.Set)(c.Value);
        EXPECT_EQ((record.*c.Get)(), c.Stored) << c.Value;
    }
}

TEST_F(PlayerDataTest, AdsAreOffForAVipWhateverTheAdsSwitch) {
    Launch();
    // Goes through the four combinations of the two switches: IsVip set gives false both times,
    // IsVip clear gives back the value of ads.
    for (bool ads : {true, false}) {
        PlayerStats::Set<bool>("Ads", ads);
        PlayerStats::Set<bool>("IsVip", true);
        EXPECT_FALSE(PlayerData::IsAdsActive());
        PlayerStats::Set<bool>("IsVip", false);
        EXPECT_EQ(PlayerData::IsAdsActive(), ads);
    }
    EXPECT_EQ(PlayerData::GetNonEmptyRefSource(), "Organic");
    // Static as well, so it is cleared again below.
    PlayerData::RefSource = "facebook";
    EXPECT_EQ(PlayerData::GetNonEmptyRefSource(), "facebook");
    PlayerData::RefSource.clear();
}

TEST_F(PlayerDataTest, TheZeroAdvertisingIdLeavesNoneAndTellsNobody) {
    int events = 0;
    const Subscription received =
        PlayerData::AdvertisingIdReceived.Subscribe([&](const std::string&, bool) { ++events; });
    Launch();
    // Planted before the answer comes, to show that an answer without a usable id removes an old
    // one and does not merely leave it alone.
    PlayerData::SetAdvertisingId(std::string("stale"));
    Frames(2);  // the desktop's answer arrives on a later frame
    // Says that an answer came, not that it held an id.
    EXPECT_TRUE(PlayerData::IsAdvertisingIdReceived);
    EXPECT_EQ(PlayerStats::Get<std::optional<std::string>>("AdvertisingId"), std::nullopt);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(PlayerData::IsTrackingEnabled);
    PlayerStats::SaveDirtyStats();
    // The key is still written when the id is absent, as empty text, so an older id does not
    // linger in the store.
    EXPECT_EQ(Reader().TryGetString("AdvertisingId"), std::optional<std::string>(""));
}

TEST_F(PlayerDataTest, ARealAdvertisingIdIsKeptAndAnnounced) {
    // Answers from inside Request itself, before it returns, where the desktop's answer comes on a
    // later frame.
    struct Phone : IAdvertisingIdSource {
        bool Request(AdvertisingIdCallback answer) override {
            answer("38400000-8cf0-11bd-b23e-10b96e40000d", true, "");
            return true;
        }
    } phone;
    // Has to be in place before Launch, so that the record's request reaches this source.
    AdvertisingId::SetSource(&phone);
    std::vector<std::string> events;
    const Subscription received =
        PlayerData::AdvertisingIdReceived.Subscribe([&](const std::string& id, bool tracking) {
            events.push_back(id + (tracking ? " True" : " False"));
        });
    Launch();
    Frames(1);
    // The source is a local object held by pointer, so it is withdrawn before the test returns.
    AdvertisingId::SetSource(nullptr);
    // Comparing the whole vector also proves that the id was announced once and not again.
    EXPECT_EQ(events, std::vector<std::string>{"38400000-8cf0-11bd-b23e-10b96e40000d True"});
    EXPECT_EQ(PlayerData::AdvertisingId(), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_TRUE(PlayerData::IsTrackingEnabled);
}

// The child plays on and saves as fast as it can, reporting each save; it is killed at whatever instant
// the parent gets to it, often in the middle of a save. A new run must find every reported save whole.
TEST_F(PlayerDataTest, KillDuringASaveLosesNothingAnEarlierSaveCommitted) {
    // Carries the number of the last finished save from the child, which writes to end 1, to the
    // parent, which reads from end 0.
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The loop in this block has no exit, so the child does not run on into the parent's checks;
    // it ends by the parent's signal.
    if (child == 0) {
        close(progress[0]);
        Launch();
        PlayerData& record = PlayerData::Instance();
        for (int n = 1;; ++n) {
            // Pass n sets crystals and level to n and adds one skin, so after it all three stand
            // at n. A record mixed from two saves would show as numbers that differ.
            record.SetCrystals(n);
            record.SetLevel(n);
            record.UnlockedSkins().Add(n);
            // The save comes before the report: a number the parent has read then stands for a
            // save that had already returned.
            PlayerStats::SaveDirtyStats();
            (void)!write(progress[1], &n, sizeof n);
        }
    }
    // The parent gives up its own copy of the write end; otherwise read would block for good if
    // the child died early, instead of returning 0.
    close(progress[1]);
    // Waits until save 60 is reported. End of file or a short read stops the loop sooner, and
    // reported keeps the last whole number.
    int reported = 0, n = 0;
    while (reported < 60 && read(progress[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) reported = n;
    kill(child, SIGKILL);
    // The child has to be gone before the parent launches on the same store, or it could still be
    // writing there.
    waitpid(child, nullptr, 0);
    close(progress[0]);

    Launch();
    PlayerData& record = PlayerData::Instance();
    const int crystals = record.Crystals();
    // The child may have got further than the last number read. With 60 reported and the kill
    // landing in save 75, the record may hold 74 or 75, but the level and the count of skins must
    // agree with it.
    EXPECT_GE(crystals, reported);
    EXPECT_EQ(record.Level(), crystals);
    EXPECT_EQ(record.UnlockedSkins().Count(), crystals);
    EXPECT_FALSE(PlayerData::IsFirstSession);
}

}  // namespace

namespace {

TEST_F(PlayerDataTest, TheVibrationServiceReadsTheRecordsSwitch) {
    RecordingVibrator phone;
    Vibrator::SetCurrent(&phone);
    Launch();
    // There is no new launch between the two halves, so the service has to look at the switch when
    // it is called: off adds no call, on adds one.
    PlayerData::Instance().SetVibration(false);
    VibrationController::Vibrate(VibrationIntensity::Default);
    EXPECT_TRUE(phone.Calls().empty());
    PlayerData::Instance().SetVibration(true);
    VibrationController::Vibrate(VibrationIntensity::Default);
    EXPECT_EQ(phone.Calls().size(), 1u);
    // The recorder is a local object, so the pointer to it is taken back before it goes.
    Vibrator::SetCurrent(nullptr);
}

}  // namespace
