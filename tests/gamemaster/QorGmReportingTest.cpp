// The session report over real HTTP on 127.0.0.1: the ads and revenue of a session go out with its
// rounded length when the application pauses, in field order, revenues only when earned; the counters
// then start again; a session shorter than half a second is not sent and its counts carry over.

#include <gtest/gtest.h>

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmReporting.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

constexpr const char* kInitialize = "/tracker/initialize";
constexpr const char* kSession = "/tracker/updateSession";
using Form = std::vector<std::pair<std::string, std::string>>;

class QorGmReportingTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                           42, GameMasterServer::FullGameSettings(), "{}")));
        Server.SetDefault(kSession, GmReply::Json(R"({"ServerReturnCode":0})"));
        QorGm::Initialize();
        ASSERT_TRUE(StepUntil([] { return QorGm::IsInitialized(); }));
        Reporting = QorGm::Reporting();
        ASSERT_NE(Reporting, nullptr);
        Reporting->OnGameInitialized();
    }
    std::vector<Form> Sessions() const {
        std::vector<Form> forms;
        for (const RecordedRequest& request : Server.Requests())
            if (request.Path == kSession) forms.push_back(request.Form);
        return forms;
    }
    QorGmReporting* Reporting = nullptr;
};

TEST_F(QorGmReportingTest, APauseSendsTheSessionsAdsAndRevenueAndAShortSessionCarriesThemOver) {
    constexpr int kBanner = 1, kInterstitial = 2, kRewarded = 3, kFill = 0, kNoFill = 1;
    Reporting->OnAdStarted(kInterstitial, "Default");
    Reporting->OnAdStarted(kInterstitial, "Default");
    Reporting->OnAdStarted(kRewarded, "Default");
    Reporting->OnAdStarted(kBanner, "Default");  // a banner counts by its fills
    for (int i = 0; i < 3; ++i) Reporting->QorAdOnAdRequestResult(kBanner, "Default", kFill);
    Reporting->QorAdOnAdRequestResult(kBanner, "Default", kNoFill);
    Reporting->QorAdOnAdRequestResult(kInterstitial, "Default", kFill);
    Reporting->UpdateEstimatedAdRevenue(0.002f * 10000, "Rewarded Video");
    Reporting->UpdateEstimatedAdRevenue(7, "Native");
    SecondsSettled(3.6f);
    Reporting->OnPauseStateChanged(true);
    StepSettled(2);
    ASSERT_EQ(Sessions(), (std::vector<Form>{{{"playerId", "42"},
                                              {"duration", "4"},
                                              {"rewardedWatched", "1"},
                                              {"interstitialWatched", "2"},
                                              {"bannerWatched", "3"},
                                              {"estRewardedRevenue", "20"}}}));
    EXPECT_EQ(Reporting->InterstitialCount(), 0);

    // Resumed, and paused again 0.4 s later: rounds to 0, nothing is sent, the count carries over.
    Reporting->OnPauseStateChanged(false);
    Reporting->OnAdStarted(kInterstitial, "Default");
    Reporting->UpdateEstimatedAdRevenue(1.5f, "Interstitial");
    SecondsSettled(0.4f);
    Reporting->OnPauseStateChanged(true);
    StepSettled(2);
    EXPECT_EQ(Sessions().size(), 1u);
    EXPECT_TRUE(Logs("Duration can NOT be lower than 1!"));
    Reporting->OnPauseStateChanged(false);
    SecondsSettled(2);
    Reporting->OnPauseStateChanged(true);
    StepSettled(2);
    ASSERT_EQ(Sessions().size(), 2u);
    EXPECT_EQ(Sessions()[1], (Form{{"playerId", "42"},
                                   {"duration", "2"},
                                   {"rewardedWatched", "0"},
                                   {"interstitialWatched", "1"},
                                   {"bannerWatched", "0"},
                                   {"estInterstitialRevenue", "1.5"}}));
}

}  // namespace
