#pragma once
// Stand-ins for the modules that come with later parts of the game, installed through advertising's
// seams: the rate-us prompt and the cross-promotion's visibility.

#include "ads/ICrossPromotionVisibility.h"
#include "ads/IRateUsPrompt.h"

namespace cubeisles::test {

struct FakeRateUs final : IRateUsPrompt {
    int TotalPlayCount = 5;
    int Shown = 0;
    int RateUsTotalPlayCount() const override { return TotalPlayCount; }
    void ShowRateUs() override { ++Shown; }
};

struct FakeCrossPromotion final : ICrossPromotionVisibility {
    bool Visible = false;
    bool IsCrossPromotionVisible() const override { return Visible; }
    void SetVisible(bool visible) {
        Visible = visible;
        CrossPromotionVisibilityChanged.Raise(visible);
    }
};

}  // namespace cubeisles::test
