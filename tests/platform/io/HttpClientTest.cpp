// The engine's HTTP client against a real server on 127.0.0.1. Completion is awaited by letting the
// transport settle (wall time, bounded) and then stepping frames, so no assertion depends on how fast the
// machine is; held replies stand in for slow servers.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/io/FormEncoding.h"
#include "platform/io/HttpClient.h"
#include "support/EngineTest.h"
#include "support/GameMasterServer.h"

using namespace cubeisles;
using cubeisles::test::GameMasterServer;
using cubeisles::test::GmReply;

namespace {

TEST(FormEncodingTest, MatchesPythonsUrlencodeByteForByte) {
    const FormFields fields{{"a b", "c&d=e"}, {"plus+", "100%"},     {"ünï", "日本"},
                            {"safe", "-._~"}, {"star", "*!'()"},     {"empty", ""},
                            {"emoji", "😀"},   {"newline", "a\r\nb"}, {"slash", "/?#[]@"}};
    // urllib.parse.urlencode(fields) with Python 3.11.
    const std::string python =
        "a+b=c%26d%3De&plus%2B=100%25&%C3%BCn%C3%AF=%E6%97%A5%E6%9C%AC&safe=-._~&star=%2A%21%27%28%29&empty=&"
        "emoji=%F0%9F%98%80&newline=a%0D%0Ab&slash=%2F%3F%23%5B%5D%40";
    EXPECT_EQ(FormEncoding::Encode(fields), python);
    EXPECT_EQ(FormEncoding::Decode(python), fields);
}

TEST(FormEncodingTest, DecodeRefusesBrokenEscapes) {
    EXPECT_EQ(FormEncoding::Decode("a=%G1"), std::nullopt);
    EXPECT_EQ(FormEncoding::Decode("a=%4"), std::nullopt);
    EXPECT_EQ(FormEncoding::Decode("a=b&c"), (FormFields{{"a", "b"}, {"c", ""}}));
}

class HttpClientTest : public test::EngineTest {
protected:
    void TearDown() override {
        HttpClient::Instance().SetTrustedCertificateFile("");
        EngineTest::TearDown();
    }
    /// Lets the transport finish what is in flight, then runs the frame that hands it back.
    void Settle() {
        ASSERT_TRUE(HttpClient::Instance().WaitForTransfers(30.0));
        Frames(1);
    }
    HttpClient& Client() { return HttpClient::Instance(); }
    GameMasterServer Server;
};

TEST_F(HttpClientTest, FormPostGoesOutWithALengthInOrderAndWithoutExpectOrChunks) {
    Server.SetDefault("/form", GmReply::Json(R"({"ok":true})"));
    // Large enough that a default transport would ask for 100-continue first (over 1 KiB), small enough
    // for the test server's form limit (8 KiB).
    const std::string big(6000, 'x');
    const FormFields fields{{"z", "last is first"}, {"a", "&="}, {"big", big}};
    int calls = 0;
    auto op = Client().PostForm(Server.BaseUrl() + "/form", fields, 10, [&](const HttpResponse& r) {
        ++calls;
        EXPECT_EQ(r.Status, 200);
    });
    Settle();
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(calls, 1);
    auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Body, FormEncoding::Encode(fields));
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.Body.size()));
    EXPECT_EQ(request.Header("Transfer-Encoding"), std::nullopt);
    EXPECT_EQ(request.Header("Expect"), std::nullopt);
    ASSERT_EQ(request.Form.size(), 3u);
    EXPECT_EQ(request.Form[0], (std::pair<std::string, std::string>{"z", "last is first"}));
    EXPECT_EQ(request.Form[1], (std::pair<std::string, std::string>{"a", "&="}));
}

TEST_F(HttpClientTest, GetReturnsStatusHeadersAndTheBodyAsTextAndBytes) {
    const std::string binary("\x00\x01\xff text", 8);
    Server.SetDefault("/file", {200, binary, "application/octet-stream", false});
    Server.SetDefault("/missing", GmReply::Text("no such thing", 404));
    auto file = Client().Get(Server.BaseUrl() + "/file", 10);
    auto missing = Client().Get(Server.BaseUrl() + "/missing", 10);
    Settle();
    ASSERT_TRUE(file->IsDone() && missing->IsDone());

    const HttpResponse& r = file->Response();
    EXPECT_TRUE(r.TransportSucceeded());
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Text(), binary);
    ASSERT_EQ(r.Bytes().size(), 8u);
    EXPECT_EQ(r.Bytes()[2], std::byte{0xff});
    ASSERT_NE(r.FindHeader("content-type"), nullptr);
    EXPECT_EQ(*r.FindHeader("CONTENT-TYPE"), "application/octet-stream");
    EXPECT_EQ(*r.FindHeader("Content-Length"), "8");
    EXPECT_EQ(Server.Requests()[0].Method, "GET");

    // An error status is a response like any other: the transport succeeded.
    EXPECT_TRUE(missing->Response().TransportSucceeded());
    EXPECT_EQ(missing->Response().Status, 404);
    EXPECT_EQ(missing->Response().Text(), "no such thing");
}

TEST_F(HttpClientTest, CompletionComesInALaterFramesNetworkStageNeverInsideSend) {
    Server.SetDefault("/x", GmReply::Json("{}"));
    bool called = false;
    auto op = Client().Get(Server.BaseUrl() + "/x", 10, [&](const HttpResponse&) { called = true; });
    EXPECT_FALSE(op->IsDone());
    ASSERT_TRUE(Client().WaitForTransfers(30.0));
    // Finished by the transport, but handed back only by a network stage.
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(called);
    EXPECT_EQ(Client().PendingCount(), 1u);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(called);
    EXPECT_EQ(Client().PendingCount(), 0u);
}

TEST_F(HttpClientTest, TransportFailuresAreReportedWithAKindAndAText) {
    Server.SetDefault("/slow", GmReply::Held());
    Server.SetDefault("/big", GmReply::Text(std::string(100, 'b')));
    HttpRequest big = HttpRequest::Get(Server.BaseUrl() + "/big", 10);
    big.MaxResponseBytes = 10;
    struct Case {
        const char* Name;
        std::shared_ptr<HttpOperation> Op;
        HttpTransportError Expected;
    };
    std::vector<Case> cases{
        {"refused",
         Client().Get("http://127.0.0.1:" + std::to_string(GameMasterServer::UnusedPort()) + "/", 10),
         HttpTransportError::Connect},
        {"timeout", Client().Get(Server.BaseUrl() + "/slow", 0.2f), HttpTransportError::Timeout},
        {"too large", Client().Send(big), HttpTransportError::TooLarge},
        {"file scheme", Client().Get("file:///etc/hostname", 10), HttpTransportError::Refused},
        {"malformed", Client().Get("http://[::1", 10), HttpTransportError::Refused},
        // The transport would guess http for a bare name and look the host "tracker" up.
        {"no scheme", Client().Get("tracker/initialize", 10), HttpTransportError::Refused},
        {"empty", Client().Get("", 10), HttpTransportError::Refused},
    };
    Settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Op->IsDone());
        const HttpResponse& r = c.Op->Response();
        EXPECT_EQ(HttpTransportErrorName(r.TransportError), std::string(HttpTransportErrorName(c.Expected)));
        EXPECT_FALSE(r.Error.empty());
        EXPECT_EQ(r.Status, 0);
        EXPECT_TRUE(r.Body.empty());
    }
    EXPECT_TRUE(cases[1].Op->Response().TimedOut());
    EXPECT_EQ(cases[2].Op->Response().Error, "Response body exceeds 10 bytes");
}

TEST_F(HttpClientTest, ARequestWithoutALimitOfItsOwnTakesTheClientsDefault) {
    EXPECT_EQ(Client().DefaultTimeout(), HttpClient::kDefaultTimeoutSeconds);
    Server.SetDefault("/slow", GmReply::Held());
    Client().SetDefaultTimeout(0.2f);
    std::shared_ptr<HttpOperation> stalled = Client().Get(Server.BaseUrl() + "/slow");
    Client().SetDefaultTimeout(0);
    EXPECT_EQ(Client().DefaultTimeout(), HttpClient::kDefaultTimeoutSeconds);
    // Settling waits for it: the limit, not the server, ends it.
    Settle();
    ASSERT_TRUE(stalled->IsDone());
    EXPECT_TRUE(stalled->Response().TimedOut());
}

TEST_F(HttpClientTest, AbortAndEngineResetDropRequestsWithoutCallingBack) {
    Server.SetDefault("/slow", GmReply::Held());
    int calls = 0;
    auto aborted = Client().Get(Server.BaseUrl() + "/slow", 30, [&](const HttpResponse&) { ++calls; });
    auto dropped = Client().Get(Server.BaseUrl() + "/slow", 30, [&](const HttpResponse&) { ++calls; });
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Response().TransportError, HttpTransportError::Aborted);
    Engine::Reset();
    EXPECT_TRUE(dropped->IsDone());
    EXPECT_EQ(dropped->Response().TransportError, HttpTransportError::Aborted);
    EXPECT_EQ(Client().PendingCount(), 0u);
    Server.ReleaseHeld();
    Frames(5);
    EXPECT_EQ(calls, 0);
}

class HttpsClientTest : public HttpClientTest {
protected:
    GameMasterServer Secure{GameMasterServer::Transport::Https};
};

TEST_F(HttpsClientTest, ASelfSignedServerIsRejectedUnlessItsCertificateIsTrustedAndNamesTheHost) {
    Secure.SetDefault("/hello", GmReply::Text("hello"));
    const std::string url = Secure.BaseUrl() + "/hello";

    auto untrusted = Client().Get(url, 10);
    Settle();
    EXPECT_EQ(untrusted->Response().TransportError, HttpTransportError::Certificate)
        << untrusted->Response().Error;
    EXPECT_EQ(untrusted->Response().Status, 0);
    EXPECT_EQ(Secure.Count("/hello"), 0u);

    Client().SetTrustedCertificateFile(Secure.CertificateFile());
    auto trusted = Client().Get(url, 10);
    // The certificate names 127.0.0.1 only: the same server under another name must not verify.
    auto otherName = Client().Get("https://localhost:" + std::to_string(Secure.Port()) + "/hello", 10);
    Settle();
    EXPECT_TRUE(trusted->Response().TransportSucceeded()) << trusted->Response().Error;
    EXPECT_EQ(trusted->Response().Status, 200);
    EXPECT_EQ(trusted->Response().Text(), "hello");
    EXPECT_EQ(otherName->Response().TransportError, HttpTransportError::Certificate)
        << otherName->Response().Error;
    EXPECT_EQ(Secure.Count("/hello"), 1u);
}

/// A loopback server for one request that answers with `head` and then `bodyBytes` bytes of body,
/// plain or in chunked encoding, and counts the bytes it got out before the client hung up. The body is
/// made as it is sent, so that a reply of hundreds of megabytes costs the test no memory.
class FloodServer {
public:
    FloodServer(std::string head, std::uint64_t bodyBytes, bool chunked) {
        _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_listener, 1) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the flood server cannot listen");
        _port = ntohs(address.sin_port);
        _thread = std::thread(
            [this, head = std::move(head), bodyBytes, chunked] { Serve(head, bodyBytes, chunked); });
    }
    ~FloodServer() {
        Join();
        close(_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/flood"; }
    /// Waits for the reply to end (the client took it all or hung up); the body bytes it got out.
    std::uint64_t Join() {
        if (_thread.joinable()) _thread.join();
        return _written;
    }

private:
    void Serve(const std::string& head, std::uint64_t bodyBytes, bool chunked) {
        // A bound on waiting for a client that never comes, so that a broken test cannot hang.
        pollfd waiting{_listener, POLLIN, 0};
        if (poll(&waiting, 1, 60000) != 1) return;
        const int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        auto sendAll = [client](std::string_view data) {
            while (!data.empty()) {
                const ssize_t n = send(client, data.data(), data.size(), MSG_NOSIGNAL);
                if (n <= 0) return false;
                data.remove_prefix(static_cast<std::size_t>(n));
            }
            return true;
        };
        const std::string block(64 << 10, 'f');
        bool open = sendAll(head);
        while (open && _written < bodyBytes) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), bodyBytes - _written));
            if (chunked) open = sendAll(ToHex(n) + "\r\n");
            open = open && sendAll(std::string_view(block).substr(0, n)) && (!chunked || sendAll("\r\n"));
            if (open) _written += n;
        }
        if (open && chunked) sendAll("0\r\n\r\n");
        close(client);
    }
    static std::string ToHex(std::size_t n) {
        char text[32];
        std::snprintf(text, sizeof text, "%zx", n);
        return text;
    }

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::uint64_t _written = 0;
};

TEST_F(HttpClientTest, AnOversizedReplyIsCutOffAtItsLimitAndNothingOfItIsKept) {
    constexpr std::uint64_t kHuge = 200'000'000;  // far past the 64 MiB default limit
    constexpr std::uint64_t kLimit = HttpRequest::kDefaultMaxResponseBytes;
    // What loopback socket buffers can hold between the two ends, with room to spare.
    constexpr std::uint64_t kInFlight = 32u << 20;
    const std::string headers(300 << 10, 'h');
    const struct {
        const char* Name;
        std::string Head;
        std::uint64_t Body;
        bool Chunked;
        std::uint64_t MostSent;  ///< the client must have hung up before the server sent more
        std::string Error;
    } cases[] = {
        // Refused at the headers: not a byte of the body is taken in.
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 200000000\r\n\r\n", kHuge, false, kInFlight,
         "Response body exceeds 67108864 bytes"},
        // Refused at the byte that passes the limit.
        {"unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", kHuge, false, kLimit + kInFlight,
         "Response body exceeds 67108864 bytes"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", kHuge, true, kLimit + kInFlight,
         "Response body exceeds 67108864 bytes"},
        // Headers without end: a few thousand lines of 100 bytes.
        {"endless headers",
         "HTTP/1.1 200 OK\r\n" +
             [&] {
                 std::string lines;
                 for (std::size_t i = 0; i < headers.size() / 100; ++i)
                     lines += "X-" + headers.substr(0, 94) + ": v\r\n";
                 return lines;
             }() +
             "\r\n",
         10, false, kInFlight, "Response headers exceed 262144 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FloodServer server(c.Head, c.Body, c.Chunked);
        auto op = Client().Get(server.Url(), 120);
        Settle();
        EXPECT_LT(server.Join(), c.MostSent);
        ASSERT_TRUE(op->IsDone());
        const HttpResponse& r = op->Response();
        EXPECT_EQ(r.TransportError, HttpTransportError::TooLarge) << r.Error;
        EXPECT_EQ(r.Error, c.Error);
        EXPECT_TRUE(r.Body.empty());
        EXPECT_EQ(r.Status, 0);
    }

    // A body of exactly the limit is whole, announced or not.
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked, at the limit" : "announced, at the limit");
        constexpr std::size_t kSmall = 300000;
        FloodServer server(chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   : "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n",
                           kSmall, chunked);
        HttpRequest request = HttpRequest::Get(server.Url(), 120);
        request.MaxResponseBytes = kSmall;
        auto op = Client().Send(request);
        Settle();
        EXPECT_EQ(server.Join(), kSmall);
        EXPECT_TRUE(op->Response().TransportSucceeded()) << op->Response().Error;
        EXPECT_EQ(op->Response().Body, std::string(kSmall, 'f'));
    }
}

TEST(ResponseBodyTest, ABodyGrowingInPiecesNeverTakesMoreMemoryThanItsLimit) {
    const struct {
        std::size_t Limit, Piece, Total;
    } cases[] = {
        {1'000'000, 3000, 999'000},  // doubling would end at 1,048,576 and more
        {1'000'000, 1000, 1'000'000}, {10, 1, 10},
        {1 << 20, 1 << 20, 1 << 20},  // one piece of exactly the limit
        {5000, 4999, 4999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Limit) + " by " + std::to_string(c.Piece));
        std::string body, expected;
        std::size_t largest = 0;
        for (std::size_t at = 0; at < c.Total; at += c.Piece) {
            const std::string piece(std::min(c.Piece, c.Total - at), static_cast<char>('a' + at % 26));
            ResponseBody::Append(body, piece, c.Limit);
            expected += piece;
            largest = std::max(largest, body.capacity());
        }
        EXPECT_EQ(body, expected);
        EXPECT_LE(largest, std::max<std::size_t>(c.Limit, 30));  // 30: the smallest heap string
    }
}

}  // namespace
