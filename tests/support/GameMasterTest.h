#pragma once
// Fixture for the game-master client: a fresh engine, a scripted loopback server as the base URL, a
// preference store in a temporary folder, a player record and a loading overlay that record what the
// client does to them, and pinned device facts.
//
// Time: the client's retries and the overlay delay run on the simulated clock. StepSettled() lets the
// transport finish whatever is in flight (bounded wall time) before each frame, so the clock never moves
// while a request is on its way and every answer lands in the frame after its request, however fast the
// machine is. Tests of held (unanswered) requests step with Frames() instead.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gamemaster/ILoadingOverlay.h"
#include "gamemaster/IQorGmPlayerRecord.h"
#include "gamemaster/QorGm.h"
#include "platform/io/DataDirectory.h"
#include "platform/io/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/io/JsonValue.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/PreferenceStore.h"
#include "platform/io/Settings.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/QorLog.h"
#include "support/EngineTest.h"
#include "support/GameMasterServer.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {

/// A player record whose values a test sets and whose writes it reads back.
struct RecordingPlayer final : IQorGmPlayerRecord {
    std::string Device = "device-1";
    std::int32_t Age = 0;
    std::string Advertising;
    bool AdvertisingReceived = true;
    std::string PromotionId, PromotionSource, Source, Adjust, Campaign, AdGroup, Creative;
    int AdvertisingIdUpdatedCalls = 0;
    std::optional<std::pair<std::int32_t, std::int32_t>> AbTest;

    std::string DeviceId() const override { return Device; }
    std::int32_t UserAge() const override { return Age; }
    std::string AdvertisingId() const override { return Advertising; }
    bool IsAdvertisingIdReceived() const override { return AdvertisingReceived; }
    std::string CrossPromotionId() const override { return PromotionId; }
    std::string CrossPromotionSource() const override { return PromotionSource; }
    std::string NonEmptyRefSource() const override { return Source.empty() ? "Organic" : Source; }
    std::string AdjustId() const override { return Adjust; }
    std::string RefCampaign() const override { return Campaign; }
    std::string RefAdGroup() const override { return AdGroup; }
    std::string RefCreative() const override { return Creative; }
    void SetAdvertisingIdUpdated() override { ++AdvertisingIdUpdatedCalls; }
    void SetAbTest(std::int32_t id, std::int32_t group) override { AbTest = {id, group}; }
};

/// Counts opens and closes of the loading overlay.
struct RecordingOverlay final : ILoadingOverlay {
    int Opens = 0;
    int Closes = 0;
    bool Active = false;
    void Open() override {
        ++Opens;
        Active = true;
    }
    bool IsActive() const override { return Active; }
    void Close() override {
        ++Closes;
        Active = false;
    }
};

class GameMasterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Logged.clear();
        Server.Clear();
        Player = RecordingPlayer{};
        Overlay = RecordingOverlay{};
        InitializedWith.clear();
        Failures = 0;
        QorLog::IsDebugModeOn = true;
        DataDirectory::SetOverride(Data.Path());
        PreferenceStore::CloseCurrent();
        UseBaseUrl(Server.BaseUrl());
        // Through the watch, as the program does it: its first reading is taken before anything makes the
        // remote settings.
        Online = true;
        Reachability::SetOverride([this] {
            return Online ? NetworkReachability::ReachableViaLocalAreaNetwork
                          : NetworkReachability::NotReachable;
        });
        InternetConnectionController::Initialize();
        QorGm::SetPlayerRecord(&Player);
        QorGm::SetLoadingOverlay(&Overlay);
        QorGm::SetDeviceFacts(QorGmDeviceFacts{"English", "Test Model", "Test OS"});
        // Tokens, not a reset hook, end these: the client's reset hook exists only once it has been used.
        _initializedToken = QorGm::Initialized.Subscribe(
            [this](const JsonValue& p, const QorGmGameSettings&) { InitializedWith.push_back(p); });
        _failedToken = QorGm::InitializationFailed.Subscribe([this] { ++Failures; });
    }
    void TearDown() override {
        _initializedToken.Reset();
        _failedToken.Reset();
        EngineTest::TearDown();
        Reachability::SetOverride(nullptr);
        QorGm::SetPlayerRecord(nullptr);
        QorGm::SetLoadingOverlay(nullptr);
        QorGm::SetDeviceFacts(std::nullopt);
        QorGm::SetTimeouts({});
        Settings::Reload();
        HttpClient::Instance().SetTrustedCertificateFile("");
        PreferenceStore::CloseCurrent();
        DataDirectory::ClearOverride();
        QorLog::IsDebugModeOn = false;
    }

    /// Settings of this run: the given base URL and version 1.3. Takes effect for a client first used
    /// afterwards (the tracker URL is fixed then).
    static void UseBaseUrl(const std::string& url, const std::string& trustedCertificateFile = "") {
        JsonValue values = JsonValue::MakeObject();
        values.Set("gameMasterBaseUrl", url);
        values.Set("applicationVersion", "1.3");
        values.Set("trustedCertificateFile", trustedCertificateFile);
        Settings::SetCurrent(Settings(values));
    }

    /// Whether the network is there; the watch reads it at once. The remote settings read the watch
    /// once, when they are created.
    void SetOnline(bool online) {
        Online = online;
        InternetConnectionController::Initialize();
    }

    /// Runs `frames` frames, letting the transport settle before each one.
    void StepSettled(int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(HttpClient::Instance().WaitForTransfers(30.0)) << "a request did not finish";
            Frames(1);
        }
    }
    void SecondsSettled(float seconds) { StepSettled(static_cast<int>(seconds * 60.0f + 0.5f)); }

    /// Runs frames (settled) until `done` holds; false when `maxFrames` pass first.
    template <class Predicate>
    bool StepUntil(Predicate done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) StepSettled(1);
        return done();
    }

    /// Pumps the transport (no frames, so the simulated clock stands still) until the server has seen
    /// `count` requests to `path`; false after 30 s of wall time.
    bool AwaitRequests(const std::string& path, std::size_t count) {
        for (int i = 0; i < 3000 && Server.Count(path) < count; ++i)
            HttpClient::Instance().WaitForTransfers(0.01);
        return Server.Count(path) >= count;
    }
    /// The same until `count` requests are held.
    bool AwaitHeld(std::size_t count) {
        for (int i = 0; i < 3000 && Server.HeldCount() < count; ++i)
            HttpClient::Instance().WaitForTransfers(0.01);
        return Server.HeldCount() >= count;
    }

    bool Logs(const std::string& text) const {
        for (const auto& e : Logged)
            if (e.Text.find(text) != std::string::npos) return true;
        return false;
    }

    bool Online = true;
    TempDirectory Data;
    GameMasterServer Server;
    RecordingPlayer Player;
    RecordingOverlay Overlay;
    std::vector<JsonValue> InitializedWith;
    int Failures = 0;

private:
    Subscription _initializedToken;
    Subscription _failedToken;
};

}  // namespace cubeisles::test
