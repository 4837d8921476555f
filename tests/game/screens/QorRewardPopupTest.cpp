// Server rewards through the reward popup, with a crystal reward kind registered as a game would: two
// grants of one kind (one of them sent twice) make one popup with their sum, claimed once when it closes
// and never taken in again; a reward of a kind no one reads stays stored; malformed rewards are ignored.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/QorPlayerData.h"
#include "data/QorTypeMapper.h"
#include "game/screens/QorRewardPopup.h"
#include "gamemaster/QorGmRewards.h"
#include "gamemaster/QorRewardsController.h"
#include "platform/io/PreferenceStore.h"
#include "support/ScreensFixture.h"

namespace cubeisles::test {
namespace {

/// A reward of crystals; the DTO's text is the amount.
class CrystalReward final : public CustomRewardBase {
public:
    explicit CrystalReward(int amount) : Amount(amount) {}
    std::vector<std::pair<std::string, int>> Enumerate() const override { return {{"Crystals", Amount}}; }
    std::string GetDescriptor() const override { return "Crystals"; }
    bool Validate() const override { return Amount > 0; }
    void Merge(const CustomRewardBase& other) override {
        Amount += dynamic_cast<const CrystalReward&>(other).Amount;
    }
    int Amount;
};

struct ToData final : ObjectMapper<RewardDTO, RewardData> {
    RewardData Map(const RewardDTO& dto) override {
        RewardData data{dto.sourceType, dto.sourceId, nullptr};
        if (dto.reward.rfind("crystals:", 0) == 0)
            data.CustomReward = std::make_shared<CrystalReward>(std::stoi(dto.reward.substr(9)));
        return data;
    }
};
struct ToDto final : ObjectMapper<RewardData, RewardDTO> {
    RewardDTO Map(const RewardData& data) override {
        const int amount = dynamic_cast<const CrystalReward&>(*data.CustomReward).Amount;
        return {data.SourceType, data.SourceId, "crystals:" + std::to_string(amount)};
    }
};

class QorRewardPopupTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LaunchScreens(false);
        _opened = Nav::Popup()->Opened.Subscribe([this](const std::string& type) { Opened.push_back(type); });
    }
    void TearDown() override {
        _opened.Reset();
        QorTypeMapper::Clear();
        ScreensFixture::TearDown();
    }
    static std::vector<RewardDTO> Stored() {
        std::vector<RewardDTO> items;
        QorPlayerData::UnclaimedRewards().CopyTo(items, 0);
        return items;
    }
    static QorRewardPopup* Shown() { return dynamic_cast<QorRewardPopup*>(Nav::Popup()->ActivePopupView()); }

    std::vector<std::string> Opened;

private:
    Subscription _opened;
};

TEST_F(QorRewardPopupTest, TwoGrantsOfOneKindShowOnePopupAndAreClaimedOnce) {
    QorTypeMapper::Register<RewardDTO, RewardData, ToData>();
    QorTypeMapper::Register<RewardData, RewardDTO, ToDto>();
    const std::string sent = R"([{"sourceType":2,"sourceId":15,"reward":"crystals:100"},)"
                             R"({"sourceType":2,"sourceId":16,"reward":"crystals:50"},)"
                             R"({"sourceType":2,"sourceId":15,"reward":"crystals:100"}])";
    QorRewardsController::AddRewards(QorGmRewards::GetRewardsCollection(sent));
    ASSERT_EQ(Stored().size(), 2u) << "the grant sent twice is stored once";

    QorRewardsController::NotifyRewards();
    Seconds(1);
    QorRewardsController::NotifyRewards();  // the game's own start shows the stored rewards again
    Seconds(1);
    ASSERT_EQ(Opened, std::vector<std::string>{"QorRewardPopup"});
    QorRewardPopup* popup = Shown();
    ASSERT_NE(popup, nullptr);
    UiText* amount = popup->_elements.at("Crystals").Get()->_amountText.Get();
    EXPECT_EQ(amount->Text(), "150");
    EXPECT_EQ(Stored(), (std::vector<RewardDTO>{{2, 15, "crystals:150"}})) << "merged, still unclaimed";

    popup->_confirmButton.Get()->Click();
    Seconds(1);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(PreferenceStore::Current().GetString(QorRewardsController::kClaimedRewardsKey),
              R"(["2:16","2:15"])");

    // The server sends the same grants at the next start: nothing is stored or shown.
    QorRewardsController::AddRewards(QorGmRewards::GetRewardsCollection(sent));
    QorRewardsController::NotifyRewards();
    Seconds(1);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(Opened.size(), 1u);
}

TEST_F(QorRewardPopupTest, AnUnreadableRewardIsKeptAndMalformedRewardsAreIgnored) {
    // No reward kind at all, as in this game: the grant waits, unseen, for a version that reads it.
    QorRewardsController::AddRewards(
        QorGmRewards::GetRewardsCollection(R"([{"sourceType":1,"sourceId":3,"reward":"skin:7"}])"));
    QorRewardsController::NotifyRewards();
    Seconds(1);
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ(Stored(), (std::vector<RewardDTO>{{1, 3, "skin:7"}}));

    for (const char* malformed : {"not json", R"({"sourceType":1})", R"([{"sourceType":"one"}])", ""}) {
        SCOPED_TRACE(malformed);
        EXPECT_TRUE(QorGmRewards::GetRewardsCollection(malformed).rewards.empty());
    }
    EXPECT_TRUE(Logs("The server's rewards CANNOT be read and are ignored"));
    EXPECT_EQ(Stored().size(), 1u);
}

}  // namespace
}  // namespace cubeisles::test
