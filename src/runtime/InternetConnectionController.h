#pragma once
// Whether the device has a network connection. Polls the platform's reachability once a second of real
// time and raises StatusChanged on every change, so that server work starts only when it can succeed;
// also offers a quick ping that says within a tenth of a second whether the internet answers at all.
// Static, main thread only; the session controller initializes it first of all.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/Ping.h"
#include "platform/routines/Routine.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class InternetConnectionController {
public:
    /// Raised with the new value when HasConnection changes.
    static inline Event<bool> StatusChanged;
    /// Raised when the kind of reachability changes, with the value HasConnection had before.
    static inline Event<bool> ConnectionSourceChanged;

    /// Settings key of the address the ping goes to (content/settings.json; loopback unless set).
    static constexpr const char* kPingAddressSetting = "pingAddress";

    /// Reads the reachability now, then every second of real time for the life of the program. A second
    /// call only reads again: the poll that runs already goes on alone.
    static void Initialize();
    /// Whether Initialize has taken its first reading. Until then HasConnection says no connection
    /// whatever the network, so whoever decides on it at once (the remote settings) must come later.
    static bool IsInitialized();

    /// Whether the last reachability was other than none.
    static bool HasConnection();
    static NetworkReachability InternetReachability();
    /// Stores a new reachability: raises ConnectionSourceChanged, then updates HasConnection.
    static void SetInternetReachability(NetworkReachability value);
    /// Stores a new connection state and raises StatusChanged when it changed.
    static void SetHasConnection(bool value);

    /// Runs the action now when connected, else once, on the first change to connected.
    static void DoAfterConnectionAvailable(std::function<void()> action);

    /// Pings the ping address and reports whether it answered within 0.1 seconds and 100 ms. A ping while
    /// another runs is refused by the scheduler and its callback is never called.
    static void PingGoogle(std::function<void(bool)> callback);

    /// The address PingGoogle pings: the one set here, else the settings' "pingAddress", else loopback.
    /// It must be numeric (IPv4 or IPv6): a ping never waits on a name lookup. Empty goes back to the
    /// settings.
    static void SetPingAddress(std::string address);
    static std::string PingAddress();
    /// Makes the pings (tests and headless runs replace the platform's); none restores it.
    static void SetPingFactory(std::function<std::unique_ptr<IPing>(const std::string& address)> factory);

    /// Component "InternetConnectionController", level Info.
    static QorLog& Log();

private:
    static Routine PollReachability();
    static Routine PingRoutine(std::function<void(bool)> callback);
};

}  // namespace cubeisles
