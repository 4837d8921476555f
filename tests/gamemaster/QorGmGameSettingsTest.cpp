// The game-settings record's merge and the game configuration built on it.

#include <gtest/gtest.h>

#include "game/config/GameConfig.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGmGameSettings.h"
#include "platform/io/JsonSerializer.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// Baseline record for both the merge and the defaults. The merge test applies the server's record
// on top of it, and the configuration test expects RemoteGameSettings to equal it before the
// server has answered. Changing a value here therefore changes what both tests demand, including
// the expected records and the store URL that are written out by hand below.
QorGmGameSettings Local() {
    return QorGmGameSettings("1000000000000022", "cub3is", "", "", 0.1f, "com.cubeisles.game", true, false,
                             true, true, true, true);
}

// CopyFrom treats the fields in two ways. A text or version overwrites the local value when it is
// not empty or not zero, while a flag is copied whatever it holds. A flag missing from the record
// thus switches off a local true, because false and not sent look the same after reading.
TEST(QorGmGameSettingsTest, CopyFromTakesSentTextsNonZeroVersionsAndEveryFlag) {
    struct Case {
        const char* Name;
        std::string Json;  ///< the server's record
        QorGmGameSettings Expected;
    };
    // Each expected record is spelled out in full, so a field that changes by accident fails its
    // case too. In the second case the empty texts and the zero leave 0.1 and both ids in place,
    // while pushEnabled and the last four flags, absent from the JSON, end up false. The version
    // test is for zero and not for positive values, hence -2 replaces 0.1.
    const std::vector<Case> cases{
        {"nothing sent: texts and version stay, flags drop to false", "{}",
         QorGmGameSettings("1000000000000022", "cub3is", "", "", 0.1f, "com.cubeisles.game", false, false,
                           false, false, false, false)},
        {"empty texts and a zero version count as not sent",
         R"({"facebookId":"","appStoreId":"","minClientVersion":0,"trackProgress":true})",
         QorGmGameSettings("1000000000000022", "cub3is", "", "", 0.1f, "com.cubeisles.game", true, false,
                           false, false, false, false)},
        {"everything sent", GameMasterServer::FullGameSettings(),
         QorGmGameSettings("2000000000000001", "srv001", "pay001", "gift01", 1.1f, "com.server.store", false,
                           true, false, false, false, false)},
        {"a negative version is taken", R"({"minClientVersion":-2,"pushEnabled":true})",
         QorGmGameSettings("1000000000000022", "cub3is", "", "", -2.0f, "com.cubeisles.game", false, true,
                           false, false, false, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts from a default-constructed record, so whatever the JSON leaves out reaches
        // CopyFrom as that default and not as a local value.
        QorGmGameSettings received;
        ASSERT_TRUE(JsonSerializer::FromJson(c.Json, received));
        // Built anew in each round, since CopyFrom changes the record in place and one case's
        // result would otherwise feed the next.
        QorGmGameSettings merged = Local();
        merged.CopyFrom(received);
        EXPECT_EQ(merged, c.Expected);
    }
}

// Parsing takes the leading decimal number and drops the rest: "1.3.2" stops at the second dot and
// gives 1.3, and "v1" has no leading number and gives 0.
TEST(QorGameConfigTest, VersionTextsReadAsDecimalNumbers) {
    test::LogCapture log;
    EXPECT_FLOAT_EQ(QorGameConfig::ParseClientVersion("1.3"), 1.3f);
    EXPECT_FLOAT_EQ(QorGameConfig::ParseClientVersion("2"), 2.0f);
    EXPECT_FLOAT_EQ(QorGameConfig::ParseClientVersion("1.3.2"), 1.3f);
    EXPECT_FLOAT_EQ(QorGameConfig::ParseClientVersion("v1"), 0.0f);
    // A wrong setting is reported where it is read, once, not at every parse.
    EXPECT_TRUE(log.Entries.empty());
}

class GameConfigTest : public GameMasterTest {};

TEST_F(GameConfigTest, DefaultsHoldUntilTheServerSpeaksAndItsRecordIsMergedAfter) {
    // Has to come before the configuration is fetched below, because the last check of this test
    // depends on the remote value provider having started offline.
    SetOnline(false);  // no table: every remote value keeps its default
    // The same reference is read before and after the exchange, so the later checks also show that
    // the merge updates this object in place.
    GameConfig& config = GameConfig::Instance();
    EXPECT_EQ(&QorGameConfig::Current(), &config);
    EXPECT_EQ(config.GameId(), 22);
    EXPECT_TRUE(config.IsAdsActive());
    EXPECT_FALSE(config.IsSubscriptionModeActive());
    EXPECT_EQ(config.UiVariation(), "Default");
    EXPECT_FALSE(config.ContinueForFreeEnabled);
    EXPECT_FALSE(config.CustomizationsEnabled);
    EXPECT_FALSE(config.LootboxesEnabled);
    EXPECT_FALSE(config.PrizeMachineEnabled);
    EXPECT_TRUE(config.IdfaAuthenticationOnInitialize);
    EXPECT_EQ(config.LootboxInterval.Value, 3);
    EXPECT_EQ(config.RouletteBasePrice.Value, 250);
    EXPECT_EQ(config.MinEarnedCoin.Value, 45);
    EXPECT_EQ(config.MaxEarnedCoin.Value, 60);
    EXPECT_EQ(config.QualityLevelThresholds, (std::vector<int>{7, 4, 1}));
    EXPECT_EQ(config.HighQualityResolutionRange.End(), 100);
    EXPECT_EQ(config.MaxStageCount, 4);
    EXPECT_EQ(config.RemoteGameSettings, Local());
    EXPECT_EQ(config.PushNotificationTemplates.size(), 1u);
    EXPECT_EQ(config.PushNotificationTemplates.at("Test").size(), 36u);
    EXPECT_EQ(config.StoreUrl(), "http://127.0.0.1:8787/playstore/store/apps/details?id=com.cubeisles.game");

    // Three fields are sent on top of the local record. The version goes from 0.1 to 1.5, the
    // store id is replaced and push turns on. The unsent facebookId stays, whereas the unsent
    // trackProgress falls from true to false.
    Server.SetDefault("/tracker/initialize",
                      GmReply::Json(GameMasterServer::InitializeEnvelope(
                          42, R"({"minClientVersion":1.5,"appStoreId":"com.other","pushEnabled":true})",
                          R"({"cffEnabled":true})")));
    QorGm::Initialize();
    StepSettled(3);
    ASSERT_TRUE(QorGm::IsInitialized());
    EXPECT_FLOAT_EQ(config.RemoteGameSettings.MinClientVersion(), 1.5f);
    EXPECT_EQ(config.RemoteGameSettings.facebookId, "1000000000000022");
    EXPECT_TRUE(config.RemoteGameSettings.PushEnabled());
    EXPECT_FALSE(config.RemoteGameSettings.TrackProgress());
    // The URL is built from the merged record at the time of the call: the same accessor that
    // returned the local store id above now returns the sent one.
    EXPECT_EQ(config.StoreUrl(), "http://127.0.0.1:8787/playstore/store/apps/details?id=com.other");
    EXPECT_FALSE(config.ContinueForFreeEnabled);  // the provider started offline and keeps its choice
}

TEST_F(GameConfigTest, RemoteSwitchesFollowTheServersTable) {
    // Switches and numbers arrive both as JSON values and as text: "true" has to read as a switch
    // and "5" as the number 5, next to a plain true and 300. The values sent differ from the
    // defaults checked in the previous test, so a default that survived would show.
    Server.SetDefault(
        "/tracker/initialize",
        GmReply::Json(GameMasterServer::InitializeEnvelope(
            42, GameMasterServer::FullGameSettings(),
            R"({"cffEnabled":true,"customizationEnabled":"true","lootboxInterval":"5","minEarnedCoin":10,)"
            R"("maxEarnedCoin":20,"lootboxesEnabled":true,"pmEnabled":true,"rouletteBasePrice":300,)"
            R"("idfaAuthenticationOnInitialize":false})")));
    // Fetched before the answer arrives and, unlike in the previous test, without going offline
    // first; the values read below therefore come from the table in the answer.
    GameConfig& config = GameConfig::Instance();
    QorGm::Initialize();
    StepSettled(3);
    EXPECT_TRUE(config.ContinueForFreeEnabled);
    EXPECT_TRUE(config.CustomizationsEnabled);
    EXPECT_TRUE(config.LootboxesEnabled);
    EXPECT_TRUE(config.PrizeMachineEnabled);
    EXPECT_FALSE(config.IdfaAuthenticationOnInitialize);
    EXPECT_EQ(config.LootboxInterval.Value, 5);
    EXPECT_EQ(config.RouletteBasePrice.Value, 300);
    EXPECT_EQ(config.MinEarnedCoin.Value, 10);
    EXPECT_EQ(config.MaxEarnedCoin.Value, 20);
}

}  // namespace
