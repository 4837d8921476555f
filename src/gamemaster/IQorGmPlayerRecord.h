#pragma once
// What the game-master client reads from and writes to the player record during initialization: the
// device and advertising ids, the player's age in days, the attribution and cross-promotion origin, and
// the two results it stores (the advertising id was sent; the A/B test assignment of this session).

#include <cstdint>
#include <string>

namespace cubeisles {

class IQorGmPlayerRecord {
public:
    virtual ~IQorGmPlayerRecord() = default;
    /// The device's unique id.
    virtual std::string DeviceId() const = 0;
    /// Whole days since the first launch, truncated.
    virtual std::int32_t UserAge() const = 0;
    /// The stored advertising id; empty when none.
    virtual std::string AdvertisingId() const = 0;
    /// Whether the advertising-id request has answered.
    virtual bool IsAdvertisingIdReceived() const = 0;
    virtual std::string CrossPromotionId() const = 0;
    virtual std::string CrossPromotionSource() const = 0;
    /// The attribution source, or "Organic" when there is none.
    virtual std::string NonEmptyRefSource() const = 0;
    /// The stored attribution id; empty when none.
    virtual std::string AdjustId() const = 0;
    virtual std::string RefCampaign() const = 0;
    virtual std::string RefAdGroup() const = 0;
    virtual std::string RefCreative() const = 0;

    /// Records (persisted) that the server has the advertising id.
    virtual void SetAdvertisingIdUpdated() = 0;
    /// Records (for this session only) the A/B test id and group the server assigned.
    virtual void SetAbTest(std::int32_t abTestId, std::int32_t abTestGroup) = 0;
};

}  // namespace cubeisles
