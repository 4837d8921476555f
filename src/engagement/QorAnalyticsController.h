#pragma once
// The framework's analytics reporter: sends a small set of named events (first session, A/B group, ads
// shown and watched, the live tuner's result) to the social-analytics SDK and the install-attribution SDK
// at once. It sits under the ad manager and the live tuner, so it hears them through its handlers, which
// the session controller's wiring connects when analytics is initialized.

#include <memory>
#include <string>

#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class QorAnalyticsController {
public:
    virtual ~QorAnalyticsController() = default;

    /// Starts the social SDK (so that it is on its way before the first report), then reports the first
    /// session.
    virtual void Initialize();
    virtual void Destroy() {}

    /// Sends the event to both SDKs: the parameters as they are to the social one, as texts (without
    /// "Payment Initialized") to the attribution one.
    void Report(const std::string& eventName, const JsonValue& parameters = JsonValue::MakeObject());

    // The ad manager's events, by the names of their formats and results.
    void OnAdStarted(const std::string& format);
    void OnAdFinished(const std::string& format, const std::string& result);
    void OnAdRequestResult(const std::string& format, const std::string& result);
    void OnRewardedVideoFinished(const std::string& source, const std::string& result);
    void OnInterstitialStartAttempted();
    /// The live tuner's verdict: the quality setting and where it came from (None, Remote, Runtime).
    void OnTuningCompleted(int quality, const std::string& source);

    /// Every value's text: integers in decimal, other numbers in invariant notation, booleans True/False.
    static std::string ValueText(const JsonValue& value);

    /// Component "QorAnalyticsController", level Info.
    QorLog Log{"QorAnalyticsController", DebugLevels::Info, QorLog::Errors::AlwaysWrite};

protected:
    void ReportFirstSession();

private:
    std::shared_ptr<int> _life = std::make_shared<int>(0);  ///< what waits for the server finds it gone
};

}  // namespace cubeisles
