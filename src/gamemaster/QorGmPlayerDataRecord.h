#pragma once
// The game-master client's view of the game's player record (PlayerData): what the initialization sends
// and the two results it keeps. This is the record the client uses unless another one is installed.

#include "gamemaster/IQorGmPlayerRecord.h"

namespace cubeisles {

class QorGmPlayerDataRecord final : public IQorGmPlayerRecord {
public:
    std::string DeviceId() const override;
    std::int32_t UserAge() const override;
    std::string AdvertisingId() const override;
    bool IsAdvertisingIdReceived() const override;
    std::string CrossPromotionId() const override;
    std::string CrossPromotionSource() const override;
    std::string NonEmptyRefSource() const override;
    std::string AdjustId() const override;
    std::string RefCampaign() const override;
    std::string RefAdGroup() const override;
    std::string RefCreative() const override;
    void SetAdvertisingIdUpdated() override;
    void SetAbTest(std::int32_t abTestId, std::int32_t abTestGroup) override;
};

}  // namespace cubeisles
