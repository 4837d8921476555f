#pragma once
// The advertising-identifier request. The answer always arrives later, on a following frame, never inside
// Request, so callers can rely on their own state being set up before it comes. A desktop has no
// advertising identifier and answers the all-zero id with tracking off, which is what a phone answers
// when the user limits ad tracking, unless the setting "desktopAdvertisingId" lends it one (answered
// with tracking on); a phone port puts its SDK behind IAdvertisingIdSource.

#include <functional>
#include <string>

namespace cubeisles {

/// Receives the answer: the identifier, whether tracking is allowed, and an error text (empty when none).
using AdvertisingIdCallback =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

/// Where answers come from.
class IAdvertisingIdSource {
public:
    virtual ~IAdvertisingIdSource() = default;
    /// Starts a request; returns false when this device cannot answer at all (the callback is then never
    /// called). The answer is handed to `answer` at any later time, on the main thread.
    virtual bool Request(AdvertisingIdCallback answer) = 0;
};

class AdvertisingId {
public:
    /// The identifier of a device that limits ad tracking (and of every desktop).
    static constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";
    /// The setting whose text the desktop answers as its identifier (empty: the all-zero id).
    static constexpr const char* kDesktopIdSetting = "desktopAdvertisingId";

    /// Starts a request; `callback` is called once, on a later frame. False when no answer will come.
    static bool Request(AdvertisingIdCallback callback);
    /// Replaces where answers come from; none restores the desktop answer.
    static void SetSource(IAdvertisingIdSource* source);
};

}  // namespace cubeisles
