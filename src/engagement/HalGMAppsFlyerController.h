#pragma once
// The install-attribution side: starts the attribution SDK, receives this install's conversion data
// (where the player came from), keeps it, cleaned of the click and cost details, for the game-master
// server and triggers the attribution update once the server session exists; and sends named events to
// the SDK for the rest of the program.
//
// The conversion data is stored on the install's first launch, and also on a later launch when nothing
// was ever stored or sent (the first launch's data never came), so a failed first launch does not lose
// the attribution for good. Data that is not a JSON object is logged and ignored. An install without an
// "af_status" has no known status: it counts as neither organic nor a deep link.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engagement/IDFAAuthorizationStatus.h"
#include "platform/core/Event.h"
#include "platform/io/JsonValue.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class HalGMAppsFlyerController {
public:
    /// The conversion data has been handled; whether it carried an attribution status.
    static inline Event<bool> DeeplinkCheckCompleted;

    static HalGMAppsFlyerController& Instance();
    /// Conversion-data keys removed before storing.
    static const std::vector<std::string>& ExcludedFieldList();

    /// Starts the SDK: debug off, ad-revenue connector, initialization with this controller as the
    /// receiver of conversion data, start. Once per run.
    void Start();
    /// The SDK's send-event operation.
    static void Report(const std::string& eventName, const std::map<std::string, std::string>& values);

    void OnConversionDataSuccess(const std::string& conversionData);
    void OnConversionDataFail(const std::string& error);
    void SetAttribution(const std::string& status);
    void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
    void OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial, int count);

    /// The data parsed, cleaned of the excluded keys and given "appsFlyerId" when it has none; none when
    /// the text is not a JSON object. `firstLaunch` says whether it holds "is_first_launch" true.
    static std::optional<JsonValue> CleanConversionData(const std::string& conversionData,
                                                        const std::string& installId, bool& firstLaunch);

    /// A known status other than "Organic".
    bool IsDeeplinkSession() const { return !_afStatus.empty() && _afStatus != "Organic"; }
    bool IsDeeplinkCheckCompleted() const { return _isDeeplinkCheckCompleted; }
    const std::string& AfStatus() const { return _afStatus; }

    /// Component "HalGMAppsFlyerController", level Debug.
    QorLog Log{"HalGMAppsFlyerController", DebugLevels::Debug, QorLog::Errors::AlwaysWrite};

private:
    void ReportAuthorizationEvent(const std::string& decision);

    std::string _devToken = "cubeislesDesktopDevKey";
    std::string _androidAppId = "com.cubeisles.game";
    std::string _afStatus;
    bool _isDeeplinkCheckCompleted = false;
    bool _started = false;
    bool _authorizationAtStart = false, _authorizationInitial = false;
    int _authorizationCount = 0;
};

}  // namespace cubeisles
