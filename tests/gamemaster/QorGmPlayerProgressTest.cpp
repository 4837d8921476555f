// Progress reporting over real HTTP on 127.0.0.1: which answers deliver a batch and which keep it for the
// 10-second retry, that finished steps are kept in the preference store until the server has them (also
// while a send is on its way), and the exact bytes of the "progress" field.

#include <gtest/gtest.h>

#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmPlayerProgress.h"
#include "platform/io/Json.h"
#include "platform/io/JsonSerializer.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// These tests drive the progress reporter and check it in three places: the finished steps in
// memory, the text in the preference store and the requests the server recorded. The fixture first
// takes the client through a full initialization with tracking switched on, because the reporter
// is fetched from the initialized client. Each test then scripts the server's answers, closes
// steps and runs frames so that a batch can go out. The last test needs no client and compares the
// reporter's text writers with the JSON library.
constexpr const char* kInitialize = "/tracker/initialize";
constexpr const char* kProgress = "/tracker/updatePlayerProgress";

std::string TrackingSettings() {
    std::string settings = GameMasterServer::FullGameSettings();
    const std::string off = "\"trackProgress\":false";
    // The switch must be spelled exactly like this in the full settings: if find came back with
    // npos, replace would throw std::out_of_range, so a changed spelling stops the set-up instead
    // of running the tests with tracking off.
    settings.replace(settings.find(off), off.size(), "\"trackProgress\":true");
    return settings;
}

class QorGmPlayerProgressTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        Server.SetDefault(kInitialize,
                          GmReply::Json(GameMasterServer::InitializeEnvelope(42, TrackingSettings(), "{}")));
        QorGm::Initialize();
        ASSERT_TRUE(StepUntil([] { return QorGm::IsInitialized(); }));
        Progress = QorGm::PlayerProgress();
        ASSERT_NE(Progress, nullptr);
    }

    /// Runs a step for `seconds` and closes it with `status`; `settled` lets the transport finish before
    /// each frame (not while a request is held).
    void Step(const std::string& name, float seconds, int status, bool settled = true) {
        Progress->StartProgress(name);
        // Unsettled, the seconds become frames at 60 a second; the added 0.5 makes the cast round
        // instead of truncate, so 2 seconds give int(120.5) = 120 frames.
        if (settled)
            SecondsSettled(seconds);
        else
            Frames(static_cast<int>(seconds * 60.0f + 0.5f));
        Progress->StopProgress(name, status);
    }

    // The raw stored text, compared byte for byte; it reads as empty once the server has taken the
    // whole batch.
    std::string StoredBatch() {
        return PreferenceStore::Current().GetString(QorGmPlayerProgress::kPlayerPrefKey);
    }

    QorGmPlayerProgress* Progress = nullptr;
};

// The code in the answer's body decides, not the HTTP status: code 3 with status 500 delivers the
// batch, while a 502 without a code keeps it. A code sent as the text "7" counts like a number;
// "soon" does not.
TEST_F(QorGmPlayerProgressTest, OnlyARealEnvelopeCodeOtherThanMinusOneDeliversTheBatch) {
    const struct {
        const char* Case;
        GmReply Reply;
        bool Delivered;
    } answers[] = {
        {"accepted", GmReply::Json(R"({"ServerReturnCode":0})"), true},
        {"the server's own refusal, with an error status", GmReply::Json(R"({"ServerReturnCode":3})", 500),
         true},
        {"a code as text", GmReply::Json(R"({"ServerReturnCode":"7"})"), true},
        {"the server's retry code", GmReply::Json(R"({"ServerReturnCode":-1})"), false},
        {"a gateway's error page", GmReply::Json(R"({"message":"Bad Gateway"})", 502), false},
        {"an unreadable code", GmReply::Json(R"({"ServerReturnCode":"soon"})", 503), false},
        {"no JSON at all", GmReply::Text("<html>busy</html>", 503), false},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.Case);
        // Request counts below are per case, so what the previous round recorded has to go first.
        Server.Clear();
        // The scripted answer takes the first send and the default takes the next one. A batch
        // that was kept is therefore accepted on its retry, and the following case starts with
        // nothing left over.
        Server.Reply(kProgress, answer.Reply);
        Server.SetDefault(kProgress, GmReply::Json(R"({"ServerReturnCode":0})"));
        Step("L007", 2, 1);
        Frames(1);
        ASSERT_TRUE(AwaitRequests(kProgress, 1));
        StepSettled(2);
        if (answer.Delivered) {
            EXPECT_TRUE(Progress->Finished().empty());
            EXPECT_EQ(StoredBatch(), "");
            // Eleven seconds is longer than the retry delay, so a retry scheduled by mistake would
            // show up as a second request.
            SecondsSettled(11);
            EXPECT_EQ(Server.Count(kProgress), 1u) << "no retry";
        } else {
            ASSERT_EQ(Progress->Finished().size(), 1u);
            // Memory and store must agree while a batch waits, otherwise a restart would bring
            // back something other than what the retry sends.
            EXPECT_EQ(StoredBatch(), QorGmPlayerProgress::SerializeBatch(Progress->Finished()));
            // The two waits bracket the delay: after 9.5 seconds there is still one request, and
            // one more second takes the clock past 10.
            SecondsSettled(9.5f);
            EXPECT_EQ(Server.Count(kProgress), 1u) << "the retry waits 10 seconds";
            SecondsSettled(1);
            EXPECT_EQ(Server.Count(kProgress), 2u);
            StepSettled(2);
            EXPECT_TRUE(Progress->Finished().empty()) << "taken by the retry";
            EXPECT_EQ(StoredBatch(), "");
        }
    }
}

TEST_F(QorGmPlayerProgressTest, StepsAreKeptUntilTheServerHasThemEvenWhileASendIsOnItsWay) {
    // The held answer keeps the first request open until ReleaseHeld, so the steps below finish
    // while the first batch is neither delivered nor failed.
    Server.Reply(kProgress, GmReply::Json(R"({"ServerReturnCode":0})").Holding());
    Server.SetDefault(kProgress, GmReply::Json(R"({"ServerReturnCode":0})"));
    Step("L007", 1, 0);
    Frames(1);
    ASSERT_TRUE(AwaitHeld(1));
    // A quit now would find both the step on its way and one finished meanwhile.
    Step("L007", 2, 0, false);
    Step("L008", 3, 1, false);
    JsonValue stored;
    ASSERT_TRUE(Json::TryParse(StoredBatch(), stored));
    // The stored form merges steps with the same key, which is the name followed by the status:
    // L007 with status 0 gives "L0070". Its runs of 1 and 2 seconds become stepCount 2 and
    // stepDuration 3, although the first run is already on its way.
    EXPECT_EQ(
        Json::Write(stored),
        R"({"m_keys":["L0070","L0081"],"m_values":[{"stepName":"L007","stepCount":2,"stepDuration":3,"status":0},)"
        R"({"stepName":"L008","stepCount":1,"stepDuration":3,"status":1}]})");

    Server.ReleaseHeld();
    StepSettled(12);
    ASSERT_EQ(Server.Count(kProgress), 2u) << "the steps that waited go in the next batch";
    const std::vector<RecordedRequest> requests = Server.Requests();
    std::vector<std::string> progress;
    // A request without the field still adds an empty entry, so the indexes below keep matching
    // the order of the sends.
    for (const RecordedRequest& request : requests)
        if (request.Path == kProgress) progress.push_back(request.Field("progress").value_or(""));
    // The merge seen in the store does not reach the wire. The first send carries L007 with 1
    // second and the second only the 2 seconds finished later, so the server's total is again 2
    // runs and 3 seconds, with nothing counted twice.
    EXPECT_EQ(progress[0], R"([{"stepName":"L007","stepCount":1,"stepDuration":1,"status":0}])");
    EXPECT_EQ(progress[1], R"([{"stepName":"L007","stepCount":1,"stepDuration":2,"status":0},)"
                           R"({"stepName":"L008","stepCount":1,"stepDuration":3,"status":1}])");
    EXPECT_EQ(StoredBatch(), "");
}

TEST_F(QorGmPlayerProgressTest, PausedTimeIsNotCountedAndAnUnknownStepOnlyLogs) {
    Server.SetDefault(kProgress, GmReply::Json(R"({"ServerReturnCode":0})"));
    Progress->StartProgress("GameStart");
    SecondsSettled(2);
    // The 30 seconds between the two calls must drop out: 2 + 1.6 = 3.6 is sent as 4, while
    // counting the pause would give 33.6 and so 34.
    Progress->OnPauseStateChanged(true);
    SecondsSettled(30);
    Progress->OnPauseStateChanged(false);
    SecondsSettled(1.6f);
    Progress->StopProgress("GameStart", 1);
    // This step was never started. The exact comparison below also shows that stopping it adds no
    // entry to the batch.
    Progress->StopProgress("L1234", 1);
    EXPECT_TRUE(Logs("Player progress with key L1234 does NOT exist!"));
    Frames(1);
    ASSERT_TRUE(AwaitRequests(kProgress, 1));
    EXPECT_EQ(Server.Requests().back().Field("progress"),
              R"([{"stepName":"GameStart","stepCount":1,"stepDuration":4,"status":1}])")
        << "3.6 seconds run, rounded";
}

// The stored and sent forms are written straight into a text; they must read exactly as the records'
// JSON form written by the library would, whatever the step names hold.
TEST(QorGmPlayerProgressText, BatchAndProgressFieldSpellStepsAsTheirJsonForm) {
    // Each row strains one part of the writers: escaping, multi-byte text, invalid bytes and the
    // limits of int. The lowest int is written as a subtraction because 2147483648 does not fit an
    // int, so its negation would not have that type.
    const struct {
        const char* Case;
        std::string Name;
        int Count, Duration, Status;
    } steps[] = {
        {"plain", "L0071", 1, 12, 1},
        {"quote, backslash and control characters", "a\"b\\c\n\t\x01", 3, 0, 0},
        {"not ASCII", "Stufe \xc3\xa4 \xe2\x9c\x93", 2, 7, 2},
        {"broken UTF-8", "bad \xff\xfe end", 1, 1, -1},
        {"empty, large and negative numbers", "", 2147483647, -5, -2147483647 - 1},
    };
    std::vector<std::pair<std::string, PlayerProgress>> batch;
    // Two parallel arrays: entry i of the keys belongs to entry i of the values, so both are
    // filled in the same pass and in the batch's order.
    JsonValue keys = JsonValue::MakeArray(), values = JsonValue::MakeArray();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Case);
        PlayerProgress record;
        record.stepName = step.Name;
        record.stepCount = step.Count;
        record.stepDuration = step.Duration;
        record.status = step.Status;
        // A batch of one step, so that a difference is reported under its own case name before the
        // whole batch is compared.
        const std::vector<std::pair<std::string, PlayerProgress>> one = {{record.Key(), record}};
        JsonValue list = JsonValue::MakeArray();
        list.Push(JsonSerializer::ToValue(record));
        EXPECT_EQ(QorGmPlayerProgress::ProgressArray(one), Json::Write(list));
        batch.emplace_back(record.Key(), record);
        keys.Push(JsonValue(record.Key()));
        values.Push(JsonSerializer::ToValue(record));
    }
    JsonValue stored = JsonValue::MakeObject();
    stored.Set("m_keys", std::move(keys));
    stored.Set("m_values", std::move(values));
    EXPECT_EQ(QorGmPlayerProgress::SerializeBatch(batch), Json::Write(stored));
    std::vector<std::pair<std::string, PlayerProgress>> read;
    ASSERT_TRUE(QorGmPlayerProgress::DeserializeBatch(QorGmPlayerProgress::SerializeBatch(batch), read));
    ASSERT_EQ(read.size(), batch.size());
    // Index 1 is the name with the quote, backslash and control characters, the one that needs
    // escaping on the way out and unescaping on the way back.
    EXPECT_EQ(read[1].second.stepName, batch[1].second.stepName);
    // An empty batch still spells out both arrays instead of giving an empty text.
    EXPECT_EQ(QorGmPlayerProgress::SerializeBatch({}), R"({"m_keys":[],"m_values":[]})");
}

}  // namespace
