#pragma once
// What one HTTP request asks for: method, address, body, extra headers and a time limit. Built with the
// two factories for the requests the game makes (a GET, a URL-encoded form POST) or filled by hand.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/io/FormEncoding.h"

namespace cubeisles {

enum class HttpMethod { Get, Post };

/// One header line of a request or response.
struct HttpHeader {
    std::string Name;
    std::string Value;
    bool operator==(const HttpHeader&) const = default;
};

struct HttpRequest {
    /// Largest body a response may have unless a request says otherwise (64 MiB).
    static constexpr std::size_t kDefaultMaxResponseBytes = 64u << 20;

    HttpMethod Method = HttpMethod::Get;
    std::string Url;                  ///< http:// or https:// only; other schemes are refused
    std::string Body;                 ///< sent with POST, with a Content-Length (never chunked)
    std::string ContentType;          ///< Content-Type of the body; empty sends none
    std::vector<HttpHeader> Headers;  ///< extra request headers, in order
    /// Whole request, connection included; 0 or less takes the client's default limit, so no request
    /// ever waits without end.
    float TimeoutSeconds = 0;
    bool FollowRedirects = false;  ///< follow up to 5 redirects (to http/https addresses only)
    std::size_t MaxResponseBytes = kDefaultMaxResponseBytes;  ///< a longer body fails the request

    static HttpRequest Get(std::string url, float timeoutSeconds = 0);
    /// A POST of `fields` as application/x-www-form-urlencoded, fields in the given order.
    static HttpRequest PostForm(std::string url, const FormFields& fields, float timeoutSeconds = 0);
};

}  // namespace cubeisles
