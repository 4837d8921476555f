#pragma once
// A game-master server on the loopback interface for tests to script: each path answers with queued
// replies (status, body, content type) and then with its default; a reply can hold the request until the
// test releases it, so a "slow server" never depends on timing. Every request is recorded with its method,
// path, headers, raw body and form fields (decoded by the server library, independently of the game's
// encoder). Plain HTTP, or HTTPS with a self-signed certificate for 127.0.0.1 made at start in a temporary
// folder. Binds 127.0.0.1 on a port the system chooses; stops and releases everything when destroyed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cubeisles::test {

/// One scripted answer.
struct GmReply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    /// Keep the request waiting, without an answer, until ReleaseHeld() or the server stops.
    bool Hold = false;

    static GmReply Json(std::string body, int status = 200) {
        return {status, std::move(body), "application/json", false};
    }
    static GmReply Text(std::string body, int status = 200) {
        return {status, std::move(body), "text/plain", false};
    }
    /// A request that is never answered unless released (then with an empty 200).
    static GmReply Held() { return {200, "", "application/json", true}; }
    /// This reply, given only once the test releases it.
    GmReply Holding() const {
        GmReply held = *this;
        held.Hold = true;
        return held;
    }
};

/// One request as the server saw it.
struct RecordedRequest {
    std::string Method;
    std::string Path;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    /// The body's form fields in order; empty when the body is not a form.
    std::vector<std::pair<std::string, std::string>> Form;
    /// The query parameters, decoded, sorted by name.
    std::vector<std::pair<std::string, std::string>> Query;

    /// The header's value (name in any letter case), or none.
    std::optional<std::string> Header(const std::string& name) const;
    /// The first form field of that name, or none.
    std::optional<std::string> Field(const std::string& name) const;
};

class GameMasterServer {
public:
    enum class Transport { Http, Https };

    /// Starts listening; throws when the server (or its certificate) cannot be made.
    explicit GameMasterServer(Transport transport = Transport::Http);
    ~GameMasterServer();
    GameMasterServer(const GameMasterServer&) = delete;
    GameMasterServer& operator=(const GameMasterServer&) = delete;

    /// "http://127.0.0.1:<port>" (or https).
    std::string BaseUrl() const;
    int Port() const { return _port; }
    /// The PEM file of the self-signed certificate (https only).
    std::string CertificateFile() const;

    /// Queues a reply for the next request to `path`.
    void Reply(const std::string& path, GmReply reply);
    /// The answer to `path` once its queue is empty (initially 404 with an empty body).
    void SetDefault(const std::string& path, GmReply reply);
    /// Lets every held request be answered.
    void ReleaseHeld();
    /// Forgets the scripted replies and the recorded requests (and releases held ones).
    void Clear();

    std::vector<RecordedRequest> Requests() const;
    /// Requests received for `path`.
    std::size_t Count(const std::string& path) const;
    /// Requests currently held.
    std::size_t HeldCount() const;

    /// A loopback port on which nothing listens (for refused connections).
    static int UnusedPort();

    /// A successful initialization envelope. `gameSettings` and `settings` are JSON texts carried as
    /// JSON strings, as the real server sends them; none leaves the member out. `extraMembers` is JSON
    /// object text whose members are appended (e.g. "{\"abTestId\":3}").
    static std::string InitializeEnvelope(std::int64_t playerId, std::optional<std::string> gameSettings,
                                          std::optional<std::string> settings,
                                          const std::string& extraMembers = "{}");
    /// A complete game-settings record as JSON text.
    static std::string FullGameSettings();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};

}  // namespace cubeisles::test
