#pragma once
// The engine's HTTP client: requests run on libcurl's multi interface without blocking the frame, and the
// frame loop's network stage polls them. A finished request is handed back in the network stage of a
// frame after the one that sent it (never inside Send): its operation reads as done and its callback runs
// there, so every completion happens at the same point of a frame whether the network was fast or slow.
//
// TLS: peer and host-name verification are always on for https and cannot be switched off. The trusted
// roots are the system's, or only those of a configured certificate file (a private server, a test
// server with a self-signed certificate). Transfers never go through a proxy for loopback addresses,
// never use chunked uploads or the expect-continue handshake, and only speak http and https.
//
// Memory: a response is refused as soon as it is known to exceed its request's MaxResponseBytes (at the
// headers when its length is announced, else at the byte that passes the limit), and what it had
// received is let go at once. An announced length is reserved once; an unannounced one grows within the
// limit.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/HttpRequest.h"
#include "platform/io/HttpResponse.h"

namespace cubeisles {

class HttpClient;

/// How a response body grows as it streams in: a body never takes more memory than its limit (a
/// string left to itself may double its capacity past it, briefly holding three times the limit).
struct ResponseBody {
    /// Appends `data` to `body`, whose size plus `data` must not exceed `limit`; its capacity then
    /// stays within `limit` too.
    static void Append(std::string& body, std::string_view data, std::size_t limit);
};

/// One request in flight or finished. Shared between the client and whoever waits for it.
class HttpOperation {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    /// True from the network stage in which the response (or the failure) was handed back.
    bool IsDone() const { return _done; }
    const HttpRequest& Request() const { return _request; }
    /// The response; complete once IsDone.
    const HttpResponse& Response() const { return _response; }
    /// Cancels the request: it reads as done with an Aborted error, and its callback is not called.
    void Abort();

private:
    friend class HttpClient;

    /// How a response body grows as it streams in: a body never takes more memory than its limit (a
    /// string left to itself may double its capacity past it, briefly holding three times the limit).
    struct ResponseBody {
        /// Appends `data` to `body`, whose size plus `data` must not exceed `limit`; its capacity then
        /// stays within `limit` too.
        static void Append(std::string& body, std::string_view data, std::size_t limit);
    };
    HttpRequest _request;
    HttpResponse _response;
    Callback _onCompleted;
    bool _done = false;
    bool _queued = false;  ///< finished by the transport, waiting for the next network stage
};

class HttpClient {
public:
    /// The process-wide client; subscribes itself to the frame loop's network stage on first use.
    static HttpClient& Instance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request. `onCompleted` (optional) runs in the network stage that hands it back.
    std::shared_ptr<HttpOperation> Send(HttpRequest request, HttpOperation::Callback onCompleted = nullptr);
    std::shared_ptr<HttpOperation> Get(std::string url, float timeoutSeconds = 0,
                                       HttpOperation::Callback onCompleted = nullptr);
    std::shared_ptr<HttpOperation> PostForm(std::string url, const FormFields& fields,
                                            float timeoutSeconds = 0,
                                            HttpOperation::Callback onCompleted = nullptr);

    /// The time limit of a request that sets none, in seconds of wall time.
    static constexpr float kDefaultTimeoutSeconds = 30;
    /// Replaces that limit for requests sent afterwards (tools, tests); 0 or less restores the default.
    void SetDefaultTimeout(float seconds) {
        _defaultTimeout = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
    }
    float DefaultTimeout() const { return _defaultTimeout; }

    /// Trusts only the certificates in this PEM file for https (empty: the system's roots). Applies to
    /// requests sent afterwards.
    void SetTrustedCertificateFile(std::string pemFile) { _trustedCertificateFile = std::move(pemFile); }
    const std::string& TrustedCertificateFile() const { return _trustedCertificateFile; }

    /// Requests sent and not yet handed back.
    std::size_t PendingCount() const;
    /// Requests the transport is still working on (not yet finished, not yet waiting for a network stage).
    std::size_t TransferringCount() const;

    /// Blocks up to `maxWallSeconds` of wall time until the transport has finished every request in
    /// flight; their completions are still handed back by the next network stage. For headless tools and
    /// tests that want the network to settle before the simulated clock moves on; game code never calls it.
    /// Returns whether everything finished.
    bool WaitForTransfers(double maxWallSeconds);

    /// Drives the transfers and hands back the finished ones; the network stage calls it every frame.
    void Poll();

    /// Cancels every request without calling callbacks (engine reset).
    void AbortAll();

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    friend class HttpOperation;
    void Abort(HttpOperation& operation);

    std::unique_ptr<Impl> _impl;
    std::string _trustedCertificateFile;
    float _defaultTimeout = kDefaultTimeoutSeconds;
};

}  // namespace cubeisles
