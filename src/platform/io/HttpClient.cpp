#include "platform/io/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/Time.h"
#include "platform/io/LibraryHeaps.h"

namespace cubeisles {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

bool HasHttpScheme(std::string_view url) {
    return (url.size() > 7 && EqualsIgnoreCase(url.substr(0, 7), "http://")) ||
           (url.size() > 8 && EqualsIgnoreCase(url.substr(0, 8), "https://"));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

HttpTransportError Classify(CURLcode code, bool tooLarge) {
    switch (code) {
        case CURLE_OK:
            return HttpTransportError::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpTransportError::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpTransportError::Connect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpTransportError::Certificate;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpTransportError::Refused;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpTransportError::TooLarge;
        case CURLE_WRITE_ERROR:
            return tooLarge ? HttpTransportError::TooLarge : HttpTransportError::Other;
        default:
            return HttpTransportError::Other;
    }
}

}  // namespace

const std::string* HttpResponse::FindHeader(std::string_view name) const {
    for (auto it = Headers.rbegin(); it != Headers.rend(); ++it)
        if (EqualsIgnoreCase(it->Name, name)) return &it->Value;
    return nullptr;
}

const char* HttpTransportErrorName(HttpTransportError error) {
    switch (error) {
        case HttpTransportError::None:
            return "None";
        case HttpTransportError::Timeout:
            return "Timeout";
        case HttpTransportError::Connect:
            return "Connect";
        case HttpTransportError::Certificate:
            return "Certificate";
        case HttpTransportError::TooLarge:
            return "TooLarge";
        case HttpTransportError::Aborted:
            return "Aborted";
        case HttpTransportError::Refused:
            return "Refused";
        case HttpTransportError::Other:
            return "Other";
    }
    return "Other";
}

HttpRequest HttpRequest::Get(std::string url, float timeoutSeconds) {
    HttpRequest request;
    request.Method = HttpMethod::Get;
    request.Url = std::move(url);
    request.TimeoutSeconds = timeoutSeconds;
    return request;
}

HttpRequest HttpRequest::PostForm(std::string url, const FormFields& fields, float timeoutSeconds) {
    HttpRequest request;
    request.Method = HttpMethod::Post;
    request.Url = std::move(url);
    request.Body = FormEncoding::Encode(fields);
    request.ContentType = "application/x-www-form-urlencoded";
    request.TimeoutSeconds = timeoutSeconds;
    return request;
}

void HttpOperation::Abort() {
    if (!_done) HttpClient::Instance().Abort(*this);
}

void ResponseBody::Append(std::string& body, std::string_view data, std::size_t limit) {
    const std::size_t needed = body.size() + data.size();
    if (needed > body.capacity()) {
        // Doubling as a string would, but never past the limit; a fresh string reserves exactly what it
        // is asked for, where growing one in place may double past it.
        std::string grown;
        grown.reserve(std::min(limit, std::max(needed, 2 * body.capacity())));
        grown.append(body);
        body.swap(grown);
    }
    body.append(data);
}

/// One request the transport is working on.
struct Transfer {
    /// The headers of one response may take this much; a server that sends more is cut off.
    static constexpr std::size_t kMaxHeaderBytes = 256u << 10;

    std::shared_ptr<HttpOperation> Operation;
    CURL* Easy = nullptr;
    curl_slist* HeaderList = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::string Body;
    std::vector<HttpHeader> Headers;
    std::size_t HeaderBytes = 0;
    std::size_t MaxBytes = 0;
    std::uint64_t SentFrame = 0;
    bool TooLarge = false;
    bool BodyStarted = false;

    ~Transfer() {
        if (Easy) curl_easy_cleanup(Easy);
        if (HeaderList) curl_slist_free_all(HeaderList);
    }

    /// Stops the transfer as too large and lets go of what it had received.
    std::size_t Refuse() {
        TooLarge = true;
        std::string().swap(Body);
        return 0;  // anything short of the length offered makes the transport stop with a write error
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        if (!self->BodyStarted) {
            self->BodyStarted = true;
            // An announced length is checked before a byte is kept and then reserved once, exactly.
            curl_off_t announced = -1;
            if (curl_easy_getinfo(self->Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
                announced >= 0) {
                if (static_cast<std::uint64_t>(announced) > self->MaxBytes) return self->Refuse();
                self->Body.reserve(static_cast<std::size_t>(announced));
            }
        }
        if (self->Body.size() + length > self->MaxBytes) return self->Refuse();
        ResponseBody::Append(self->Body, std::string_view(data, length), self->MaxBytes);
        return length;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        self->HeaderBytes += length;
        if (self->HeaderBytes > kMaxHeaderBytes) return self->Refuse();
        std::string_view line = Trim(std::string_view(data, length));
        // Each status line opens a new response (an interim 1xx, or the next hop of a redirect): only the
        // headers of the final one are kept.
        if (line.rfind("HTTP/", 0) == 0) {
            self->Headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            self->Headers.push_back(
                {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
        }
        return length;
    }
};

struct HttpClient::Impl {
    CURLM* Multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> Active;
    /// Finished by the transport (or refused before sending), with the frame they were sent in.
    struct Ready {
        std::shared_ptr<HttpOperation> Operation;
        std::uint64_t SentFrame;
    };
    std::vector<Ready> Finished;

    void Queue(std::shared_ptr<HttpOperation> op, std::uint64_t sentFrame) {
        op->_queued = true;
        Finished.push_back({std::move(op), sentFrame});
    }

    /// Moves every transfer the transport has finished into the queue of completions.
    void Collect() {
        int running = 0;
        curl_multi_perform(Multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(Active.begin(), Active.end(),
                                   [&](const auto& t) { return t->Easy == message->easy_handle; });
            if (it == Active.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(*it);
            Active.erase(it);
            Complete(*transfer, message->data.result);
        }
    }

    void Complete(Transfer& transfer, CURLcode code) {
        curl_multi_remove_handle(Multi, transfer.Easy);
        HttpResponse& response = transfer.Operation->_response;
        response.TransportError = Classify(code, transfer.TooLarge);
        if (response.TransportError == HttpTransportError::None) {
            long status = 0;
            curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &status);
            response.Status = status;
            response.Body = std::move(transfer.Body);
            response.Headers = std::move(transfer.Headers);
        } else {
            // A failed transfer may have half a body; nothing of it is handed on, so no caller can take
            // a truncated answer for a whole one.
            response.Status = 0;
            if (response.TransportError == HttpTransportError::TooLarge)
                response.Error =
                    transfer.HeaderBytes > Transfer::kMaxHeaderBytes
                        ? "Response headers exceed " + std::to_string(Transfer::kMaxHeaderBytes) + " bytes"
                        : "Response body exceeds " + std::to_string(transfer.MaxBytes) + " bytes";
            else
                response.Error = transfer.ErrorBuffer[0] ? transfer.ErrorBuffer : curl_easy_strerror(code);
        }
        Queue(transfer.Operation, transfer.SentFrame);
    }
};

HttpClient& HttpClient::Instance() {
    // Never destroyed: completions may still be pending while the process exits, and the frame loop's
    // events it subscribes to have no defined destruction order relative to it.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    LibraryHeaps::InitializeCurl();
    _impl->Multi = curl_multi_init();
    Engine::Loop().NetworkStage.SubscribeForever([this] { Poll(); });
    Engine::AddResetHook([this] { AbortAll(); });
}

HttpClient::~HttpClient() {
    AbortAll();
    curl_multi_cleanup(_impl->Multi);
}

std::shared_ptr<HttpOperation> HttpClient::Get(std::string url, float timeoutSeconds,
                                               HttpOperation::Callback onCompleted) {
    return Send(HttpRequest::Get(std::move(url), timeoutSeconds), std::move(onCompleted));
}

std::shared_ptr<HttpOperation> HttpClient::PostForm(std::string url, const FormFields& fields,
                                                    float timeoutSeconds,
                                                    HttpOperation::Callback onCompleted) {
    return Send(HttpRequest::PostForm(std::move(url), fields, timeoutSeconds), std::move(onCompleted));
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request, HttpOperation::Callback onCompleted) {
    auto op = std::make_shared<HttpOperation>();
    op->_request = std::move(request);
    op->_onCompleted = std::move(onCompleted);
    // A stalled server must never hold a request (or a headless run settling its network) for good.
    if (!(op->_request.TimeoutSeconds > 0)) op->_request.TimeoutSeconds = _defaultTimeout;
    const HttpRequest& r = op->_request;
    const std::uint64_t frame = Time::FrameCount();
    // Only absolute http and https addresses go to the transport, which would otherwise guess a scheme
    // for a bare name ("tracker/x" would become a look-up of the host "tracker").
    if (!HasHttpScheme(r.Url)) {
        op->_response.TransportError = HttpTransportError::Refused;
        op->_response.Error = "Only http and https addresses are requested: " + r.Url;
        _impl->Queue(op, frame);
        return op;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->Operation = op;
    transfer->MaxBytes = r.MaxResponseBytes;
    transfer->SentFrame = frame;
    transfer->Easy = curl_easy_init();
    if (!transfer->Easy) {
        op->_response.TransportError = HttpTransportError::Other;
        op->_response.Error = "The transport could not start a request";
        _impl->Queue(op, frame);
        return op;
    }
    CURL* easy = transfer->Easy;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "cubeisles");
    // Verification is not a setting: a request to an https address either proves who answers or fails.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!_trustedCertificateFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, _trustedCertificateFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // The transport refuses an announced length over the limit itself; OnBody checks every byte too.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.MaxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    if (r.TimeoutSeconds > 0) {
        const long ms = std::max(1L, static_cast<long>(r.TimeoutSeconds * 1000.0f + 0.5f));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    if (r.FollowRedirects) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    }

    // An empty "Expect:" keeps curl from holding a larger body back for a 100-continue answer.
    transfer->HeaderList = curl_slist_append(transfer->HeaderList, "Expect:");
    if (!r.ContentType.empty())
        transfer->HeaderList =
            curl_slist_append(transfer->HeaderList, ("Content-Type: " + r.ContentType).c_str());
    for (const auto& header : r.Headers) {
        // A line break inside a header would let a value smuggle in headers of its own.
        if (header.Name.find_first_of("\r\n:") != std::string::npos ||
            header.Value.find_first_of("\r\n") != std::string::npos) {
            PlatformLog::Write(LogKind::Error,
                               "HTTP header refused (line break or colon in it): " + header.Name);
            continue;
        }
        transfer->HeaderList =
            curl_slist_append(transfer->HeaderList, (header.Name + ": " + header.Value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->HeaderList);

    if (r.Method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size first, so the body goes out with a Content-Length and never chunked.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.Body.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (curl_easy_setopt(easy, CURLOPT_URL, r.Url.c_str()) != CURLE_OK ||
        curl_multi_add_handle(_impl->Multi, easy) != CURLM_OK) {
        op->_response.TransportError = HttpTransportError::Refused;
        op->_response.Error = "The request could not be started: " + r.Url;
        _impl->Queue(op, frame);
        return op;
    }
    _impl->Active.push_back(std::move(transfer));
    // Start connecting now rather than at the next network stage; completions still wait for one.
    int running = 0;
    curl_multi_perform(_impl->Multi, &running);
    return op;
}

std::size_t HttpClient::PendingCount() const {
    return _impl->Active.size() + _impl->Finished.size();
}

std::size_t HttpClient::TransferringCount() const {
    return _impl->Active.size();
}

bool HttpClient::WaitForTransfers(double maxWallSeconds) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        _impl->Collect();
        if (_impl->Active.empty()) return true;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= maxWallSeconds) return false;
        const int waitMs = static_cast<int>(std::min(20.0, (maxWallSeconds - elapsed) * 1000.0)) + 1;
        curl_multi_poll(_impl->Multi, nullptr, 0, waitMs, nullptr);
    }
}

void HttpClient::Poll() {
    _impl->Collect();
    if (_impl->Finished.empty()) return;
    const std::uint64_t frame = Time::FrameCount();
    std::vector<std::shared_ptr<HttpOperation>> due;
    auto& finished = _impl->Finished;
    for (auto it = finished.begin(); it != finished.end();) {
        if (it->SentFrame < frame) {
            due.push_back(std::move(it->Operation));
            it = finished.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may send new requests or abort others; they only ever touch the queues, not `due`.
    for (auto& op : due) {
        if (op->_done) continue;
        op->_queued = false;
        op->_done = true;
        if (auto callback = std::move(op->_onCompleted)) callback(op->_response);
    }
}

void HttpClient::Abort(HttpOperation& operation) {
    if (operation._done) return;
    auto& active = _impl->Active;
    auto it = std::find_if(active.begin(), active.end(),
                           [&](const auto& t) { return t->Operation.get() == &operation; });
    if (it != active.end()) {
        curl_multi_remove_handle(_impl->Multi, (*it)->Easy);
        std::unique_ptr<Transfer> transfer = std::move(*it);
        active.erase(it);
    }
    auto& finished = _impl->Finished;
    std::erase_if(finished, [&](const auto& ready) { return ready.Operation.get() == &operation; });
    operation._queued = false;
    operation._done = true;
    operation._onCompleted = nullptr;
    operation._response = HttpResponse{};
    operation._response.TransportError = HttpTransportError::Aborted;
    operation._response.Error = "Request aborted";
}

void HttpClient::AbortAll() {
    std::vector<std::shared_ptr<HttpOperation>> all;
    for (auto& t : _impl->Active) all.push_back(t->Operation);
    for (auto& ready : _impl->Finished) all.push_back(ready.Operation);
    for (auto& op : all) Abort(*op);
}

}  // namespace cubeisles
