// SQLite's and libcurl's heaps through the game's real start-up, in process: the shipped content and
// settings with the game-master server on loopback, the preference store saving and requests going out
// as the game makes them. Once the first rounds have grown the heaps, the same work again is served
// from their free lists and takes nothing from the system allocator.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "app/SimulatedCalendar.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameClock.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DateTime.h"
#include "platform/io/HttpClient.h"
#include "platform/io/LibraryHeaps.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/PreferenceStore.h"
#include "platform/io/Settings.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "runtime/InternetConnectionController.h"
#include "support/EngineTest.h"
#include "support/ProgramRun.h"

namespace cubeisles::test {
namespace {

class LibraryHeapsStartTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PreferenceStore::CloseCurrent();
        // On line whatever the machine's interfaces, so that the game-master client starts.
        Reachability::SetOverride([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
        InternetConnectionController::SetHasConnection(true);
        Screen::ReportSize(540, 960, false);
        StartSimulatedCalendar();
        PointerInput::Instance().SetRouter(&UiInput::Route);
    }
    void TearDown() override {
        Engine::Loop().SendApplicationQuit();
        Engine::Reset();
        PointerInput::Instance().SetRouter(nullptr);
        DateTime::SetUtcSource(nullptr);
        Reachability::SetOverride(nullptr);
        Settings::Reload();
        PreferenceStore::CloseCurrent();
        EngineTest::TearDown();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            HttpClient::Instance().WaitForTransfers(30.0);
            Engine::Loop().RunFrame(Clock.NextDelta());
        }
    }
    // What a few seconds of play make the libraries do: values saved, requests answered.
    void Round() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(PreferenceStore::Current().SetInt("heapRound", ++Rounds));
            HttpClient::Instance().Get(Server.BaseUrl() + "/tracker/ping", 5.0f,
                                       [this](const HttpResponse& response) {
                                           if (response.Status == 404) ++Answered;
                                       });
        }
        RunFrames(240);
    }

    GameMasterServer Server;
    SimulatedClock Clock;
    int Rounds = 0;
    int Answered = 0;
};

TEST_F(LibraryHeapsStartTest, RepeatedSavesAndRequestsTakeNothingFromTheSystemOnceWarm) {
    const std::filesystem::path settings = DataDir.Path() / "settings.json";
    JsonValue changes = JsonValue::MakeObject();
    changes.Set("gameMasterBaseUrl", Server.BaseUrl());
    WriteOfflineSettings(settings, changes);
    Settings::SetCurrent(Settings::Load(settings));
    BuildGameScene(GameSceneOptions::FromCommandLine(CommandLine::Parse({"--headless", "--seed", "1"})));
    RunFrames(300);
    // Each library was initialized in its one place, with its heap, before it allocated anything.
    ASSERT_TRUE(LibraryHeaps::InitializeSqlite());
    ASSERT_TRUE(LibraryHeaps::InitializeCurl());
    EXPECT_GT(Server.Requests().size(), 0u) << "the game's own requests reached the server";

    const RecyclingHeap& sqlite = LibraryHeaps::Sqlite();
    const RecyclingHeap& curl = LibraryHeaps::Curl();
    Round();
    Round();
    const std::uint64_t sqliteAsked = sqlite.Allocations(), curlAsked = curl.Allocations();
    const std::uint64_t sqliteSystem = sqlite.SystemAllocations(), curlSystem = curl.SystemAllocations();
    Round();
    Round();
    Round();
    EXPECT_EQ(Answered, 15);
    EXPECT_GT(sqlite.Allocations(), sqliteAsked);
    EXPECT_GT(curl.Allocations(), curlAsked);
    EXPECT_EQ(sqlite.SystemAllocations(), sqliteSystem);
    EXPECT_EQ(curl.SystemAllocations(), curlSystem);
}

}  // namespace
}  // namespace cubeisles::test
