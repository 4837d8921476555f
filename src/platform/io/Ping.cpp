/*
 * Measures one round trip to a numeric address without blocking. The constructor sends an ICMP
 * echo, or starts a TCP connection where ICMP is switched off or unavailable. After that nothing
 * advances by itself: the caller has to keep calling IsDone, which polls the socket and applies
 * the timeout. Succeed and Fail both end the ping by recording the result and closing the socket,
 * and Time then reports it.
 */
#include "platform/io/Ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace cubeisles {
namespace {

// Wall-clock time, because the kernel's receive stamps are on that clock and the two get
// subtracted.
long long RealtimeNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

unsigned short NextSequence() {
    static unsigned short sequence = 0;
    return ++sequence;
}

}  // namespace

// May already finish the ping: a malformed address, a failed send or an immediate TCP answer sets
// _done before the constructor returns.
Ping::Ping(std::string address, PingOptions options) : _address(std::move(address)), _options(options) {
    _started = std::chrono::steady_clock::now();
    std::memset(_addr, 0, sizeof _addr);
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET, _address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        _family = AF_INET;
        std::memcpy(_addr, &v4, sizeof v4);
        _addrLength = sizeof v4;
    } else if (inet_pton(AF_INET6, _address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        _family = AF_INET6;
        std::memcpy(_addr, &v6, sizeof v6);
        _addrLength = sizeof v6;
    } else {
        Fail("the ping address must be a numeric IPv4 or IPv6 address: \"" + _address + "\"");
        return;
    }
    // Starting out true when ICMP is switched off leads straight to TCP; otherwise StartIcmp
    // decides it.
    bool icmpUnavailable = !_options.AllowIcmp;
    if (_options.AllowIcmp && StartIcmp(icmpUnavailable)) return;
    if (_done) return;
    // ICMP datagram sockets are not allowed for this group (or not built in): fall back to TCP.
    if (icmpUnavailable) StartTcp();
}

Ping::~Ping() {
    if (_socket >= 0) close(_socket);
}

bool Ping::StartIcmp(bool& unavailable) {
    const int protocol = _family == AF_INET ? int{IPPROTO_ICMP} : int{IPPROTO_ICMPV6};
    _socket = socket(_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (_socket < 0) {
        // These errors mean that the system offers no such socket to this process, so TCP may
        // still work. Any other error ends the ping here.
        unavailable = errno == EACCES || errno == EPERM || errno == EPROTONOSUPPORT || errno == EAFNOSUPPORT;
        if (!unavailable) Fail(std::string("cannot open an ICMP socket: ") + std::strerror(errno));
        return false;
    }
    const int on = 1;
    // The result is not checked, since PollIcmp falls back to elapsed time when a reply carries no
    // stamp.
    setsockopt(_socket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);

    unsigned char packet[16] = {};
    _sequence = NextSequence();
    // The kernel fills in the identifier and the checksum of datagram echo requests.
    packet[0] = static_cast<unsigned char>(_family == AF_INET ? int{ICMP_ECHO} : int{ICMP6_ECHO_REQUEST});
    // Network byte order, high byte first: sequence 258 is sent as 1, 2, and PollIcmp puts it
    // together the same way.
    packet[6] = static_cast<unsigned char>(_sequence >> 8);
    packet[7] = static_cast<unsigned char>(_sequence & 0xff);
    std::memcpy(packet + 8, "cubeisle", 8);
    _method = PingMethod::IcmpEcho;
    // Taken again just before sending, so that socket setup is not counted. The steady clock
    // serves the timeout and the fallback measurement, the realtime value the comparison with the
    // kernel's stamp.
    _started = std::chrono::steady_clock::now();
    _sentRealtimeNs = RealtimeNs();
    if (sendto(_socket, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(_addr), _addrLength) <
        0) {
        Fail(std::string("cannot send the echo request: ") + std::strerror(errno));
        return false;
    }
    return true;
}

bool Ping::StartTcp() {
    _method = PingMethod::TcpConnect;
    _socket = socket(_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_socket < 0) {
        Fail(std::string("cannot open a TCP socket: ") + std::strerror(errno));
        return false;
    }
    const auto port = htons(static_cast<unsigned short>(_options.FallbackPort));
    // The constructor left the port at zero, and its place depends on the address family.
    if (_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(_addr)->sin_port = port;
    else
        reinterpret_cast<sockaddr_in6*>(_addr)->sin6_port = port;
    _started = std::chrono::steady_clock::now();
    if (connect(_socket, reinterpret_cast<const sockaddr*>(_addr), _addrLength) == 0 ||
        errno == ECONNREFUSED) {
        // Loopback answers inside the call: a connection or a reset, both a completed round trip.
        Succeed(ElapsedMs());
        return true;
    }
    // EINPROGRESS is the usual outcome on a non-blocking socket: the handshake goes on and PollTcp
    // collects its result.
    if (errno != EINPROGRESS) {
        Fail(std::string("cannot reach the address: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// Polls before looking at the timeout, so an answer already waiting counts even when the caller
// comes back late. Once done, the socket is closed and is not polled again.
bool Ping::IsDone() {
    if (_done) return true;
    if (_method == PingMethod::IcmpEcho)
        PollIcmp();
    else if (_method == PingMethod::TcpConnect)
        PollTcp();
    if (!_done && ElapsedMs() > _options.TimeoutSeconds * 1000.0)
        Fail("no answer within " + std::to_string(_options.TimeoutSeconds) + " seconds");
    return _done;
}

int Ping::Time() const {
    // Fractions are cut off: 12.9 ms gives 12 and 0.4 ms gives 0, which is still a success. -1
    // stands for both pending and failed.
    return _done && _roundTripMs >= 0 ? static_cast<int>(_roundTripMs) : -1;
}

// Reads datagrams until one matches this ping or the queue is empty; replies that do not match are
// dropped on the way.
void Ping::PollIcmp() {
    for (;;) {
        unsigned char reply[256];
        alignas(cmsghdr) unsigned char control[256];
        iovec io{reply, sizeof reply};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(_socket, &message, MSG_DONTWAIT);
        if (got < 0) {
            // Nothing waiting, or an interrupted call, leaves the ping pending for the next
            // IsDone.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                Fail(std::string("the echo failed: ") + std::strerror(errno));
            return;
        }
        const int replyType = _family == AF_INET ? int{ICMP_ECHOREPLY} : int{ICMP6_ECHO_REPLY};
        // The echo header takes 8 bytes, with the type in byte 0 and the sequence in bytes 6 and
        // 7, so anything shorter cannot be checked.
        if (got < 8 || reply[0] != replyType) continue;
        const unsigned short sequence = static_cast<unsigned short>((reply[6] << 8) | reply[7]);
        if (sequence != _sequence) continue;  // a late answer to an earlier ping
        // The kernel's receive stamp excludes the time the answer waited for our next poll.
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec stamp{};
                std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                const long long received =
                    static_cast<long long>(stamp.tv_sec) * 1'000'000'000LL + stamp.tv_nsec;
                // If the wall clock was set back after sending, the stamp can precede the send
                // time; the steady clock below is used then.
                if (received >= _sentRealtimeNs) {
                    // Nanoseconds to milliseconds: 23,400,000 becomes 23.4.
                    Succeed(static_cast<double>(received - _sentRealtimeNs) / 1e6);
                    return;
                }
            }
        }
        Succeed(ElapsedMs());
        return;
    }
}

void Ping::PollTcp() {
    pollfd entry{_socket, POLLOUT, 0};
    // A zero timeout makes this a mere look; zero or an error leaves the ping pending.
    if (poll(&entry, 1, 0) <= 0) return;
    int error = 0;
    socklen_t length = sizeof error;
    // A socket turns writable when the connection fails as well, so only SO_ERROR tells the
    // outcomes apart.
    getsockopt(_socket, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == 0) {
        // Connected: the kernel measured the handshake's round trip itself.
        tcp_info info{};
        socklen_t infoLength = sizeof info;
        // tcpi_rtt is in microseconds, so 23400 gives 23.4 ms; without a usable value the time
        // since connect stands in.
        if (getsockopt(_socket, IPPROTO_TCP, TCP_INFO, &info, &infoLength) == 0 && info.tcpi_rtt > 0)
            Succeed(info.tcpi_rtt / 1000.0);
        else
            Succeed(ElapsedMs());
    } else if (error == ECONNREFUSED) {
        // A refusal is also an answer from the other end, so it completes the round trip.
        Succeed(ElapsedMs());
    } else {
        Fail(std::string("cannot reach the address: ") + std::strerror(error));
    }
}

void Ping::Succeed(double milliseconds) {
    _done = true;
    // Clamped at zero because a negative value marks failure in Time.
    _roundTripMs = milliseconds < 0 ? 0 : milliseconds;
    _error.clear();
    if (_socket >= 0) close(_socket);
    // Keeps the destructor from closing the same descriptor again.
    _socket = -1;
}

void Ping::Fail(std::string reason) {
    _done = true;
    // Negative, so that Time gives -1 although the ping is done.
    _roundTripMs = -1;
    _error = std::move(reason);
    if (_socket >= 0) close(_socket);
    _socket = -1;
}

// Counts from the latest _started, which StartIcmp and StartTcp each reset; the steady clock is
// not moved by wall-clock changes.
double Ping::ElapsedMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _started).count();
}

}  // namespace cubeisles
