/*
 * Checks how the kind of network is worked out from a list of interfaces, and how a Ping to a
 * numeric address ends. The classification runs on made-up interface facts, while the pings use
 * real loopback sockets. A Ping works on while the test polls IsDone, and its time, method and
 * error are read after that.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/io/NetworkReachability.h"
#include "platform/io/Ping.h"

using namespace cubeisles;

namespace {

TEST(ReachabilityTest, InterfacesDecideTheKindOfNetwork) {
    using R = NetworkReachability;
    const NetworkInterfaceFacts lo{"lo", true, true, true};
    const NetworkInterfaceFacts wifi{"wlan0", true, false, true};
    const NetworkInterfaceFacts wifiDown{"wlan0", false, false, true};
    const NetworkInterfaceFacts wifiNoAddress{"wlan0", true, false, false};
    const NetworkInterfaceFacts radio{"rmnet_data0", true, false, true};
    const NetworkInterfaceFacts docker{"docker0", true, false, true};
    // The three flags after the name tell whether the interface is up, is loopback and has an
    // address. With both radio and wifi usable the local network wins, although radio comes first
    // in the list. docker0 is up and has an address, yet does not count as a connection.
    const struct {
        std::vector<NetworkInterfaceFacts> Interfaces;
        R Expected;
    } cases[] = {
        {{}, R::NotReachable},
        {{lo}, R::NotReachable},
        {{lo, docker}, R::NotReachable},
        {{lo, wifiDown, wifiNoAddress}, R::NotReachable},
        {{lo, radio}, R::ReachableViaCarrierDataNetwork},
        {{lo, radio, wifi}, R::ReachableViaLocalAreaNetwork},
        {{wifi}, R::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) EXPECT_EQ(Reachability::Classify(c.Interfaces), c.Expected);
}

TEST(ReachabilityTest, OverrideReplacesTheSystem) {
    Reachability::SetOverride([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // The override is static and would outlive this test, so it has to be taken off again.
    Reachability::SetOverride(nullptr);
    EXPECT_EQ(Reachability::Current(), Reachability::Classify(Reachability::Interfaces()));
}

// Polls like the frame loop would, for at most the ping's own time-out.
bool Finish(Ping& ping) {
    // 400 waits of 5 ms make about 2 seconds, the time-out the tests give their pings.
    for (int i = 0; i < 400 && !ping.IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ping.IsDone();
}

TEST(PingTest, LoopbackAnswersWithARoundTrip) {
    for (const char* address : {"127.0.0.1", "::1"}) {
        for (bool allowIcmp : {true, false}) {
            SCOPED_TRACE(std::string(address) + (allowIcmp ? " icmp allowed" : " tcp only"));
            // No listener is opened on port 9 here, so where none happens to run, a refused
            // connection has to count as an answer too.
            Ping ping(address,
                      PingOptions{.FallbackPort = 9, .TimeoutSeconds = 2.0f, .AllowIcmp = allowIcmp});
            ASSERT_TRUE(Finish(ping)) << ping.Error();
            EXPECT_EQ(ping.Error(), "");
            EXPECT_GE(ping.Time(), 0);
            EXPECT_GE(ping.RoundTripMilliseconds(), 0.0);
            // With ICMP allowed either method may have answered, so the method is checked only
            // when TCP is the sole choice.
            if (!allowIcmp) {
                EXPECT_EQ(ping.Method(), PingMethod::TcpConnect);
            }
        }
    }
}

TEST(PingTest, TcpFallbackCountsAnAcceptedConnection) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The port was left at 0, so bind picked a free one and getsockname reads it back. The kernel
    // completes connections to a listening socket by itself, which is why there is no accept call.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);

    Ping ping("127.0.0.1",
              PingOptions{.FallbackPort = ntohs(addr.sin_port), .TimeoutSeconds = 2.0f, .AllowIcmp = false});
    ASSERT_TRUE(Finish(ping)) << ping.Error();
    EXPECT_GE(ping.Time(), 0);
    close(listener);
}

TEST(PingTest, NamesAreRefusedWithoutALookup) {
    Ping ping("dns.example");
    // The refusal is complete when the constructor returns, so no polling is needed.
    EXPECT_TRUE(ping.IsDone());
    EXPECT_EQ(ping.Time(), -1);
    EXPECT_EQ(ping.Method(), PingMethod::None);
    EXPECT_EQ(ping.Error(), "the ping address must be a numeric IPv4 or IPv6 address: \"dns.example\"");
}

}  // namespace
