#pragma once
// Where the ad manager sends the money an impression earned: the session reporter of the game-master
// client and the social-analytics SDK. Both modules come later; until they are installed the revenue is
// only logged.

#include <map>
#include <string>

namespace cubeisles {

/// The session reporter's side: estimated ad revenue, in ten-thousandths of the currency, per format.
class IAdRevenueReporter {
public:
    virtual ~IAdRevenueReporter() = default;
    virtual void ReportAdRevenue(float revenue, const std::string& format) = 0;
};

/// The social-analytics SDK's side: one app event with a value and text parameters.
class IAdRevenueAnalytics {
public:
    virtual ~IAdRevenueAnalytics() = default;
    virtual void LogAppEvent(const std::string& eventName, float valueToSum,
                             const std::map<std::string, std::string>& parameters) = 0;
};

}  // namespace cubeisles
