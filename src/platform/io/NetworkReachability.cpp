#include "platform/io/NetworkReachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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

// The kernel's notices of links and addresses coming and going, on a socket read without waiting: while
// none has come, the interfaces are as they were and need not be listed again (listing them takes the
// heap several times, and reachability is polled every second).
class InterfaceChanges {
public:
    InterfaceChanges() {
        _socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (_socket < 0) return;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        if (::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(_socket);
            _socket = -1;
        }
    }
    ~InterfaceChanges() {
        if (_socket >= 0) ::close(_socket);
    }
    InterfaceChanges(const InterfaceChanges&) = delete;
    InterfaceChanges& operator=(const InterfaceChanges&) = delete;

    /// True unless the kernel is known to have sent no notice since the last call. Without the socket
    /// every call says so.
    bool Changed() {
        if (_socket < 0) return true;
        bool changed = false;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                changed = true;
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            // Nothing more waiting; a full queue (ENOBUFS) lost notices, so it counts as a change.
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) changed = true;
            return changed;
        }
    }

private:
    int _socket = -1;
};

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
    // Polled every second for as long as the game runs: the list is kept, and read again only when the
    // kernel has said that something changed. The notices are subscribed to before the first reading,
    // so that none that comes after it is missed.
    thread_local InterfaceChanges changes;
    thread_local std::vector<NetworkInterfaceFacts> interfaces;
    thread_local bool read = false;
    if (changes.Changed() || !read) {
        ReadInterfaces(interfaces);
        read = true;
    }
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
