#pragma once
// A single echo to a numeric address, answered asynchronously: construct it, then poll IsDone() once a
// frame. Time() is the round trip in milliseconds, or -1 when the echo failed or has not come back.
//
// The echo is an ICMP echo request on an unprivileged ICMP datagram socket when the system allows those
// for our group (net.ipv4.ping_group_range). Many systems do not, and raw sockets would need privileges
// we must not ask for, so the fallback is a TCP connection attempt to a port (53 by default, which public
// DNS servers keep open): an accepted connection and a refused one both prove that the host answered, and
// the SYN exchange is a real round trip. Hostnames are not accepted, so a ping never blocks on a lookup.

#include <chrono>
#include <string>

namespace cubeisles {

/// What the connectivity watch needs of a ping; tests replace it.
class IPing {
public:
    virtual ~IPing() = default;
    /// Polls for the answer; true once the ping has finished, successfully or not.
    virtual bool IsDone() = 0;
    /// Round trip in whole milliseconds; -1 when failed or not done.
    virtual int Time() const = 0;
};

enum class PingMethod { None, IcmpEcho, TcpConnect };

struct PingOptions {
    int FallbackPort = 53;        ///< port of the TCP fallback
    float TimeoutSeconds = 1.0f;  ///< after this long without an answer the ping fails
    bool AllowIcmp = true;        ///< false forces the TCP fallback (tests of the fallback)
};

class Ping final : public IPing {
public:
    /// Starts pinging `address` (numeric IPv4 or IPv6).
    explicit Ping(std::string address, PingOptions options = {});
    ~Ping() override;
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    bool IsDone() override;
    int Time() const override;
    /// Round trip with the fraction; -1 when failed or not done.
    double RoundTripMilliseconds() const { return _roundTripMs; }
    /// Which echo was used (None when the ping could not even start).
    PingMethod Method() const { return _method; }
    /// Why the ping failed; empty while pending and after success.
    const std::string& Error() const { return _error; }
    const std::string& Address() const { return _address; }

private:
    bool StartIcmp(bool& unavailable);
    bool StartTcp();
    void PollIcmp();
    void PollTcp();
    void Succeed(double milliseconds);
    void Fail(std::string reason);
    double ElapsedMs() const;

    std::string _address;
    PingOptions _options;
    PingMethod _method = PingMethod::None;
    int _family = 0;
    unsigned char _addr[28] = {};  ///< the sockaddr of the target
    unsigned _addrLength = 0;
    int _socket = -1;
    unsigned short _sequence = 0;
    bool _done = false;
    double _roundTripMs = -1;
    std::string _error;
    std::chrono::steady_clock::time_point _started;
    long long _sentRealtimeNs = 0;  ///< wall-clock send time, compared with the kernel's receive stamp
};

}  // namespace cubeisles
