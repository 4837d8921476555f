#pragma once
// What ad pacing and the rewarded-video buttons need of the rate-us prompt: how many interstitials apart
// it replaces one (its remote "rateUsTotalPlayCount"; -1 every time, 0 never) and a way to show it. The
// prompt's own module installs itself on AdController; without one no interstitial is replaced.

namespace cubeisles {

class IRateUsPrompt {
public:
    virtual ~IRateUsPrompt() = default;
    virtual int RateUsTotalPlayCount() const = 0;
    virtual void ShowRateUs() = 0;
};

}  // namespace cubeisles
