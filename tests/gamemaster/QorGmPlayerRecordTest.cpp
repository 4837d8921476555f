// The initialization with the game's own player record behind it.

#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/config/GameConfig.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// These tests initialize the client against the game's real player record and look at both
// directions: record values going into the request body, and the A/B test values of the answer
// coming back into the record. Launch has to run before a form can be built, so the first test
// calls it before Initialize, while the second calls it only after an attempt has failed.
constexpr const char* kInitialize = "/tracker/initialize";

class QorGmPlayerRecordTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        QorGm::SetPlayerRecord(nullptr);  // the game's record
    }
    void TearDown() override {
        // These are static and outlive the fixture, so a campaign left here would appear in the
        // form of a later test.
        QorPlayerData::RefCampaign.clear();
        QorPlayerData::IsAdvertisingIdReceived = false;
        GameMasterTest::TearDown();
    }
    /// The start-up order: tables to the stores, then the record's Load.
    static void Launch() {
        TempStats::Initialize(PlayerData::TmpStats());
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
    }
};

TEST_F(QorGmPlayerRecordTest, TheFormCarriesThePlayersStoredValuesAndTheAnswerIsKeptInTheRecord) {
    PreferenceStore::Current().SetString(DeviceInfo::kDeviceIdKey, "2f0c7a1e-0000-4000-8000-00000000c0de");
    Launch();
    // Three and a half days give userAge=3, as whole days are counted; the half day keeps the time
    // the test takes from tipping the result.
    PlayerData::SetInitialLaunchTime(DateTime::UtcNow().AddDays(-3.5));
    PlayerData::SetAdvertisingId(std::string("38400000-8cf0-11bd-b23e-10b96e40000d"));
    // The space here and the ampersand in the campaign below test the form encoding: they must
    // arrive as "adj+id" and "Winter+%26+Co".
    PlayerStats::Set<std::string>("AdjustId", "adj id");
    PlayerData::RefCampaign = "Winter & Co";
    GameConfig::Instance();
    DeviceInfo::SetDevelopmentBuild(true);
    Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                       42, "{}", "{}", R"({"abTestId":"4","abTestGroup":1})")));

    QorGm::Initialize();
    StepSettled(2);

    // urllib.parse.urlencode of the same fields, with Python 3.11.
    const std::string python =
        "gameId=22&platform=0&environment=1&deviceId=2f0c7a1e-0000-4000-8000-00000000c0de&userAge=3&lang="
        "English&"
        "deviceModel=Test+Model&deviceOs=Test+OS&clientVersion=1.3&cltApiVersion=1.2&"
        "advertiserId=38400000-8cf0-11bd-b23e-10b96e40000d&refSource=Organic&adjustId=adj+id&"
        "refCampaign=Winter+%26+Co";
    ASSERT_EQ(Server.Count(kInitialize), 1u);
    EXPECT_EQ(Server.Requests()[0].Body, python);
    ASSERT_TRUE(QorGm::IsInitialized());
    // The id was sent as the text "4" and the group as the number 1; both end up as integers.
    EXPECT_EQ(PlayerData::Instance().AbTestId(), 4);
    EXPECT_EQ(PlayerData::Instance().AbTestGroup(), 1);
    EXPECT_TRUE(PlayerData::IsAdvertisingIdUpdated());
}

TEST_F(QorGmPlayerRecordTest, ARecordThatCannotBeReadYetFailsTheAttemptAndTheRetryGoesOut) {
    Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(42, "{}", "{}")));
    QorGm::Initialize();  // the stats store has no table yet
    StepSettled(2);
    EXPECT_EQ(Failures, 1);
    // The attempt fails while the form is being built, so it counts as a failure although nothing
    // reached the server.
    EXPECT_EQ(Server.Count(kInitialize), 0u);
    EXPECT_TRUE(LogContains(LogKind::Error, "[QorGm] : Initialization form CANNOT be built: "));

    // The tables must be loaded before the retry comes due, since the retry builds the form again
    // from the record.
    Launch();
    SecondsSettled(10.2f);
    EXPECT_EQ(Server.Count(kInitialize), 1u);
    EXPECT_TRUE(QorGm::IsInitialized());
}

}  // namespace
