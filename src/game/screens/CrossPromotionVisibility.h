#pragma once
// The cross-promotion's visibility as the ad pacing reads it: passes the module's changes on, so that
// the banner keeps out of the promotion's way. Installed on the ad controller before it starts.

#include "ads/ICrossPromotionVisibility.h"
#include "gamemaster/QorGmCrossPromotion.h"

namespace cubeisles {

class CrossPromotionVisibility final : public ICrossPromotionVisibility {
public:
    CrossPromotionVisibility()
        : _token(QorGmCrossPromotion::CrossPromotionVisibilityChanged.Subscribe(
              [this](bool visible) { CrossPromotionVisibilityChanged.Raise(visible); })) {}
    bool IsCrossPromotionVisible() const override { return QorGmCrossPromotion::IsCrossPromotionVisible(); }

private:
    Subscription _token;
};

}  // namespace cubeisles
