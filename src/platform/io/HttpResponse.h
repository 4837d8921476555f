#pragma once
// What came back for one HTTP request: the status, the transport's verdict and error text, the headers
// of the final response and the body, readable as text or as bytes.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/HttpRequest.h"

namespace cubeisles {

/// Why a request got no complete response; None when it did (whatever its status).
enum class HttpTransportError {
    None,
    Timeout,      ///< the request's time limit passed
    Connect,      ///< the host could not be resolved or reached, or refused the connection
    Certificate,  ///< the server's TLS certificate or host name did not verify
    TooLarge,     ///< the body exceeded the request's MaxResponseBytes
    Aborted,      ///< the caller or an engine reset cancelled it
    Refused,      ///< the request itself was unusable (address, scheme) and was never sent
    Other,        ///< any other failure of the transport (reset connection, malformed response, ...)
};

struct HttpResponse {
    /// The status code of the final response; 0 when none was received.
    long Status = 0;
    HttpTransportError TransportError = HttpTransportError::None;
    /// The transport's description of the failure; empty when TransportError is None.
    std::string Error;
    /// Headers of the final response (after redirects), in the order received.
    std::vector<HttpHeader> Headers;
    /// The body as received, byte for byte.
    std::string Body;

    /// A response with any status arrived.
    bool TransportSucceeded() const { return TransportError == HttpTransportError::None; }
    bool TimedOut() const { return TransportError == HttpTransportError::Timeout; }
    /// The body as text (the bytes as they came; no transcoding).
    const std::string& Text() const { return Body; }
    std::span<const std::byte> Bytes() const {
        return {reinterpret_cast<const std::byte*>(Body.data()), Body.size()};
    }
    /// The value of the last header with this name (letter case ignored), or none.
    const std::string* FindHeader(std::string_view name) const;
};

/// Text name of a transport error, for logs.
const char* HttpTransportErrorName(HttpTransportError error);

}  // namespace cubeisles
