#pragma once
// Whether the device has a network, and of which kind, read from the operating system's interfaces. It
// says only that a network is there, not that the internet answers (that is what Ping is for).

#include <functional>
#include <string>
#include <vector>

namespace cubeisles {

/// The numbers are those the connectivity watch stores.
enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,  ///< mobile data only
    ReachableViaLocalAreaNetwork = 2,    ///< Wi-Fi or cable (wins when mobile data is up too)
};

/// What the reachability needs to know of one network interface.
struct NetworkInterfaceFacts {
    std::string Name;
    bool Up = false;  ///< administratively up and running
    bool Loopback = false;
    bool HasRoutableAddress = false;  ///< an IPv4 address, or an IPv6 address that is not link-local
};

class Reachability {
public:
    /// The current reachability: from the override when one is set, else from the interfaces.
    static NetworkReachability Current();
    /// The interfaces the operating system reports now.
    static std::vector<NetworkInterfaceFacts> Interfaces();
    /// Reachability implied by a set of interfaces: any usable interface that is not mobile data means a
    /// local network; only mobile-data interfaces mean carrier data; loopback and host-only bridges
    /// (containers, virtual machines) count for nothing.
    static NetworkReachability Classify(const std::vector<NetworkInterfaceFacts>& interfaces);
    /// Replaces the operating system as the source (headless scripts, tests); none restores it.
    static void SetOverride(std::function<NetworkReachability()> source);
    /// Name of a reachability value, for logs.
    static const char* Name(NetworkReachability value);
};

}  // namespace cubeisles
