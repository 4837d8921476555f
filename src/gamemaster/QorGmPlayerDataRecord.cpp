/*
 * Forwards the client's reads to the static player data and keeps no copy, so each call returns
 * the value held at that moment. Writes go two ways: the advertising id flag to the same static
 * data, the test assignment to the PlayerData instance.
 */
#include "gamemaster/QorGmPlayerDataRecord.h"

#include <algorithm>
#include <limits>

#include "data/PlayerData.h"

namespace cubeisles {

std::string QorGmPlayerDataRecord::DeviceId() const {
    return QorPlayerData::DeviceId();
}

std::int32_t QorGmPlayerDataRecord::UserAge() const {
    // The count is wider than the result type, so it is limited before the cast; 2147483648 days
    // become 2147483647 instead of wrapping to a negative age.
    const std::int64_t days = QorPlayerData::UserAge();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(days, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string QorGmPlayerDataRecord::AdvertisingId() const {
    return QorPlayerData::AdvertisingId();
}
bool QorGmPlayerDataRecord::IsAdvertisingIdReceived() const {
    return QorPlayerData::IsAdvertisingIdReceived;
}
std::string QorGmPlayerDataRecord::CrossPromotionId() const {
    // Returned by value, so a text the caller holds does not follow later changes.
    return QorPlayerData::CrossPromotionId;
}
std::string QorGmPlayerDataRecord::CrossPromotionSource() const {
    return QorPlayerData::CrossPromotionSource;
}
std::string QorGmPlayerDataRecord::NonEmptyRefSource() const {
    return QorPlayerData::GetNonEmptyRefSource();
}
std::string QorGmPlayerDataRecord::AdjustId() const {
    return QorPlayerData::AdjustId();
}
std::string QorGmPlayerDataRecord::RefCampaign() const {
    return QorPlayerData::RefCampaign;
}
std::string QorGmPlayerDataRecord::RefAdGroup() const {
    return QorPlayerData::RefAdGroup;
}
std::string QorGmPlayerDataRecord::RefCreative() const {
    return QorPlayerData::RefCreative;
}

void QorGmPlayerDataRecord::SetAdvertisingIdUpdated() {
    QorPlayerData::SetIsAdvertisingIdUpdated(true);
}

void QorGmPlayerDataRecord::SetAbTest(std::int32_t abTestId, std::int32_t abTestGroup) {
    PlayerData& record = PlayerData::Instance();
    // Id and group describe one assignment and are set together; updating one alone would pair it
    // with an old partner.
    record.SetAbTestId(abTestId);
    record.SetAbTestGroup(abTestGroup);
}

}  // namespace cubeisles
