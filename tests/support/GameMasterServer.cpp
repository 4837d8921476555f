// The server library is the distribution's shared build, compiled with these three switches; they must be
// defined identically here for its classes to match. Only this file includes it.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include "support/GameMasterServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"

namespace cubeisles::test {
namespace {

// Compares ASCII letters without regard to case, as HTTP header names require. The cast to
// unsigned char matters because std::tolower is undefined for negative values, which a plain char
// may hold.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Splits on '&' first and decodes each half afterwards, so an escaped '&' or '=' inside a value
// never splits it. For example "a=1&&b=x+y&c" gives (a, "1"), (b, "x y") and (c, ""): the empty
// piece is dropped and a name without '=' gets an empty value.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // A trailing '&' leaves start equal to the body's size, which find and substr both accept; the
    // empty rest is skipped and the loop ends. An empty body makes no pass at all.
    while (start <= body.size() && !body.empty()) {
        std::size_t amp = body.find('&', start);
        std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (!pair.empty()) {
            // Only the first '=' separates, so "t=a=b" yields the name t and the value a=b.
            std::size_t eq = pair.find('=');
            std::string name = pair.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            fields.emplace_back(httplib::detail::decode_url(name, true),
                                httplib::detail::decode_url(value, true));
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return fields;
}

/// A folder under the system's temporary directory, removed with its files.
struct TempFolder {
    std::filesystem::path Path;
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and the result is read back from it.
        std::string pattern = (std::filesystem::temp_directory_path() / "cubeisles-gm-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        Path = pattern;
    }
    ~TempFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

}  // namespace

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers)
        if (SameName(key, name)) return value;
    return std::nullopt;
}

// Unlike Header, the name must match exactly, letter case included. A field sent without a value
// returns an empty string, not none.
std::optional<std::string> RecordedRequest::Field(const std::string& name) const {
    for (const auto& [key, value] : Form)
        if (key == name) return value;
    return std::nullopt;
}

// State shared between the test's thread and the library's threads that run Handle. The members
// from Queues to Recorded, the held count, the generation and the stop flag are touched only under
// Mutex. CertificateFolder is declared first so that its files outlive the server.
struct GameMasterServer::Impl {
    std::unique_ptr<TempFolder> CertificateFolder;
    std::unique_ptr<httplib::Server> Server;
    std::thread Thread;
    bool Https = false;

    mutable std::mutex Mutex;
    std::condition_variable Released;
    // A counter, not a flag, so that a release frees only the requests waiting at that moment: one
    // held at generation 4 leaves when it becomes 5, while one arriving later reads 5 and waits
    // for 6.
    std::uint64_t ReleaseGeneration = 0;
    bool Stopping = false;
    std::size_t Held = 0;
    std::map<std::string, std::deque<GmReply>> Queues;
    std::map<std::string, GmReply> Defaults;
    std::vector<RecordedRequest> Recorded;

    void Handle(const httplib::Request& request, httplib::Response& response) {
        RecordedRequest record;
        record.Method = request.method;
        record.Path = request.path;
        record.Body = request.body;
        for (const auto& [name, value] : request.params) record.Query.emplace_back(name, value);
        for (const auto& [name, value] : request.headers) record.Headers.emplace_back(name, value);
        // A prefix test, so a content type followed by "; charset=utf-8" still counts as a form.
        if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            record.Form = DecodeForm(request.body);

        std::unique_lock lock(Mutex);
        // Recorded before any hold, so Count and Requests already show a request that is still
        // waiting for its answer.
        Recorded.push_back(std::move(record));
        GmReply reply{404, "", "text/plain", false};
        // A used-up queue stays in the map, so its emptiness must be checked too before falling
        // back to the default. A queued reply is moved out and serves once; a default is copied
        // and serves again.
        if (auto queue = Queues.find(request.path); queue != Queues.end() && !queue->second.empty()) {
            reply = std::move(queue->second.front());
            queue->second.pop_front();
        } else if (auto fallback = Defaults.find(request.path); fallback != Defaults.end()) {
            reply = fallback->second;
        }
        if (reply.Hold) {
            const std::uint64_t generation = ReleaseGeneration;
            ++Held;
            // Waiting gives up the mutex, so other requests and the test's own calls go on
            // meanwhile. The generation was read under the same lock, so no release can slip in
            // between unnoticed.
            Released.wait(lock, [&] { return Stopping || ReleaseGeneration != generation; });
            --Held;
        }
        response.status = reply.Status;
        response.set_content(reply.Body, reply.ContentType.c_str());
    }
};

GameMasterServer::GameMasterServer(Transport transport) : _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    impl.Https = transport == Transport::Https;
    if (impl.Https) {
        impl.CertificateFolder = std::make_unique<TempFolder>();
        const std::string key = (impl.CertificateFolder->Path / "key.pem").string();
        const std::string cert = (impl.CertificateFolder->Path / "cert.pem").string();
        // A throwaway certificate for 127.0.0.1 only, so a test can also show that the host name counts.
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
            "/CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        // The command runs to its end before this returns, so both PEM files exist when the TLS
        // server loads them.
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl could not make a certificate");
        impl.Server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    } else {
        impl.Server = std::make_unique<httplib::Server>();
    }
    if (!impl.Server->is_valid()) throw std::runtime_error("the test server could not be set up");
    // One request per connection: the client never reuses a connection that a finished test's server
    // left behind, and stopping never waits for an idle keep-alive.
    impl.Server->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        _impl->Handle(request, response);
    };
    impl.Server->Get(".*", handler);
    impl.Server->Post(".*", handler);
    // Binding happens here, before the thread starts, so the port is known to BaseUrl as soon as
    // the constructor returns.
    _port = impl.Server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("the test server could not bind 127.0.0.1");
    // listen_after_bind blocks until the server stops, hence the thread. The constructor then
    // waits for the running state, because stop() has an effect only on a running server.
    impl.Thread = std::thread([&impl] { impl.Server->listen_after_bind(); });
    while (!impl.Server->is_running()) std::this_thread::yield();
}

// Held requests must be woken before the join: the listening thread ends only after its running
// handlers return, so one still waiting would block destruction forever.
GameMasterServer::~GameMasterServer() {
    {
        std::lock_guard lock(_impl->Mutex);
        _impl->Stopping = true;
    }
    _impl->Released.notify_all();
    _impl->Server->stop();
    if (_impl->Thread.joinable()) _impl->Thread.join();
}

std::string GameMasterServer::BaseUrl() const {
    return std::string(_impl->Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port);
}

std::string GameMasterServer::CertificateFile() const {
    return _impl->CertificateFolder ? (_impl->CertificateFolder->Path / "cert.pem").string() : std::string();
}

// The path is matched exactly and without its query string. Several replies for one path are given
// in the order they were queued.
void GameMasterServer::Reply(const std::string& path, GmReply reply) {
    std::lock_guard lock(_impl->Mutex);
    _impl->Queues[path].push_back(std::move(reply));
}

void GameMasterServer::SetDefault(const std::string& path, GmReply reply) {
    std::lock_guard lock(_impl->Mutex);
    _impl->Defaults[path] = std::move(reply);
}

void GameMasterServer::ReleaseHeld() {
    {
        std::lock_guard lock(_impl->Mutex);
        // Frees only requests already waiting; a holding reply still in a queue will hold its
        // request when it is used.
        ++_impl->ReleaseGeneration;
    }
    _impl->Released.notify_all();
}

void GameMasterServer::Clear() {
    // Must come before the lock below, since ReleaseHeld takes the same non-recursive mutex. The
    // released requests already own their replies, so emptying the queues does not change their
    // answers.
    ReleaseHeld();
    std::lock_guard lock(_impl->Mutex);
    _impl->Queues.clear();
    _impl->Defaults.clear();
    _impl->Recorded.clear();
}

std::vector<RecordedRequest> GameMasterServer::Requests() const {
    std::lock_guard lock(_impl->Mutex);
    // Returns a copy made under the lock, so requests arriving later do not alter what the test is
    // looking at.
    return _impl->Recorded;
}

std::size_t GameMasterServer::Count(const std::string& path) const {
    std::lock_guard lock(_impl->Mutex);
    std::size_t n = 0;
    for (const auto& request : _impl->Recorded) n += request.Path == path;
    return n;
}

// Falls when a released handler wakes, not at the moment of release, so it may stay above zero
// briefly after ReleaseHeld.
std::size_t GameMasterServer::HeldCount() const {
    std::lock_guard lock(_impl->Mutex);
    return _impl->Held;
}

int GameMasterServer::UnusedPort() {
    // Bind a port the system picks, then let it go: nothing listens there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Port 0 asks the system to choose; getsockname then overwrites the address with the port
    // actually assigned.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    ::close(fd);
    // The port is stored in network byte order: 8080 is the bytes 1F 90, which a little-endian
    // machine would read as 36895 without the conversion.
    return ntohs(address.sin_port);
}

std::string GameMasterServer::InitializeEnvelope(std::int64_t playerId,
                                                 std::optional<std::string> gameSettings,
                                                 std::optional<std::string> settings,
                                                 const std::string& extraMembers) {
    JsonValue envelope = JsonValue::MakeObject();
    envelope.Set("ServerReturnCode", 0);
    envelope.Set("playerId", playerId);
    if (gameSettings) envelope.Set("gameSettings", *gameSettings);
    if (settings) envelope.Set("settings", *settings);
    JsonValue extra;
    // Malformed text and valid JSON that is not an object, such as "[]", both throw, so a typing
    // slip in a test shows at once; the default "{}" adds nothing.
    if (!Json::TryParse(extraMembers, extra) || !extra.IsObject())
        throw std::invalid_argument("extraMembers is not a JSON object: " + extraMembers);
    for (const auto& member : extra.Members()) envelope.Set(member.Key, member.Value);
    return Json::Write(envelope);
}

std::string GameMasterServer::FullGameSettings() {
    // The adjacent literals join into one object without line breaks, ready to be passed as the
    // gameSettings text of InitializeEnvelope.
    return R"({"facebookId":"2000000000000001","adjustFirstOpenEvent":"srv001","adjustPaymentInitEvent":"pay001",)"
           R"("adjustGiftEvent":"gift01","minClientVersion":1.1,"appStoreId":"com.server.store","trackProgress":false,)"
           R"("pushEnabled":true,"liveTuneEnabled":false,"subscriptionEnabled":false,"crossPromotionEnabled":false,)"
           R"("leaderboardEnabled":false})";
}

}  // namespace cubeisles::test
