#include "platform/io/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string_view>

namespace cubeisles {
namespace {

std::function<NetworkReachability()>& OverrideSlot() {
    static std::function<NetworkReachability()> source;
    return source;
}

bool StartsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    for (auto prefix : prefixes)
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

// Names modem drivers give their data interfaces (Android radio stacks, ModemManager, PPP dial-up).
bool IsMobileData(std::string_view name) {
    return StartsWithAny(name, {"rmnet", "ccmni", "pdp_ip", "wwan", "wwp", "ppp", "usb_rmnet", "seth_lte"});
}

// Bridges and tunnels a host makes for its own containers and virtual machines; they lead nowhere else.
bool IsHostOnly(std::string_view name) {
    return StartsWithAny(
        name, {"docker", "veth", "virbr", "br-", "lxc", "lxd", "vmnet", "vboxnet", "ifb", "dummy"});
}

void ReadInterfaces(std::vector<NetworkInterfaceFacts>& result) {
    result.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        NetworkInterfaceFacts* facts = nullptr;
        for (auto& known : result)
            if (known.Name == entry->ifa_name) facts = &known;
        if (!facts) {
            result.push_back({entry->ifa_name});
            facts = &result.back();
        }
        const unsigned flags = entry->ifa_flags;
        facts->Up = (flags & IFF_UP) && (flags & IFF_RUNNING);
        facts->Loopback = flags & IFF_LOOPBACK;
        if (!entry->ifa_addr) continue;
        if (entry->ifa_addr->sa_family == AF_INET) {
            facts->HasRoutableAddress = true;
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) facts->HasRoutableAddress = true;
        }
    }
    freeifaddrs(list);
}

}  // namespace

std::vector<NetworkInterfaceFacts> Reachability::Interfaces() {
    std::vector<NetworkInterfaceFacts> result;
    ReadInterfaces(result);
    return result;
}

NetworkReachability Reachability::Classify(const std::vector<NetworkInterfaceFacts>& interfaces) {
    bool mobile = false;
    for (const auto& facts : interfaces) {
        if (!facts.Up || facts.Loopback || !facts.HasRoutableAddress || IsHostOnly(facts.Name)) continue;
        if (!IsMobileData(facts.Name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        mobile = true;
    }
    return mobile ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
    if (auto& source = OverrideSlot()) return source();
    // Polled every second for as long as the game runs: the list is kept rather than grown anew each time.
    thread_local std::vector<NetworkInterfaceFacts> interfaces;
    ReadInterfaces(interfaces);
    return Classify(interfaces);
}

void Reachability::SetOverride(std::function<NetworkReachability()> source) {
    OverrideSlot() = std::move(source);
}

const char* Reachability::Name(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

}  // namespace cubeisles
